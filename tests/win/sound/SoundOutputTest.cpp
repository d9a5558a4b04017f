// Sound that really comes out: the screen saver plays a movie with a 440 Hz
// tone under Wine, whose sound driver plays into a PulseAudio null sink (the
// Wine session starts one); the sink's monitor is recorded with parec. With
// the sound lock on, the recording is silent.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SaverDriver.h"
#include "UnixCommand.h"
#include "audio/Signals.h"
#include "audio/SoundTags.h"
#include "support/SwfWriter.h"
#include "ui/SoundVolume.h"

using namespace sound_test;

namespace {

constexpr int kRate = 44100;

// A 640 x 400 stage that starts a second of 440 Hz (16-bit mono, 44.1 kHz),
// looped for a minute, in its only frame.
std::vector<uint8_t> ToneMovie() {
    testing_support::SwfWriter w(8, 640 * 20, 400 * 20, 12);
    w.backgroundColor({0x00, 0x00, 0x80, 255});
    std::vector<int16_t> tone = audio_tests::sine(kRate, kRate, {440});
    audio_tests::defineSound(w, 1, 3, kRate, true, false, uint32_t(tone.size()),
                             audio_tests::pcm16(tone));
    audio_tests::StartInfo start;
    start.loops = 60;
    audio_tests::startSound(w, 1, start);
    w.showFrame();
    return w.bytes();
}

// What the null sink played during `seconds`, as mono 44.1 kHz samples.
std::vector<double> Record(int seconds) {
    std::string file = UnixScratchFolder() + "/recording.raw";
    std::string command =
        "timeout " + std::to_string(seconds) +
        " parec -d @DEFAULT_MONITOR@ --format=s16le --rate=" + std::to_string(kRate) +
        " --channels=1 --raw > " + file;
    RunUnixCommand(command, unsigned(seconds) * 1000 + 10000);
    std::vector<uint8_t> bytes = wintest::ReadFileBytes(WindowsPathOf(file));
    std::vector<double> samples;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8)));
    return samples;
}

// The longest stretch of `x` without a gap (10 ms blocks that all sound).
// A loaded machine may leave gaps where the output ran dry; the pitch is
// measured between them.
std::vector<double> LongestSoundingStretch(const std::vector<double>& x) {
    const size_t block = kRate / 100;
    size_t bestStart = 0, bestLength = 0, start = 0;
    for (size_t b = 0; b + block <= x.size(); b += block) {
        std::vector<double> part(x.begin() + long(b), x.begin() + long(b + block));
        if (audio_tests::rms(part) < 1000) {
            start = b + block;
        } else if (b + block - start > bestLength) {
            bestStart = start;
            bestLength = b + block - start;
        }
    }
    return std::vector<double>(x.begin() + long(bestStart),
                               x.begin() + long(bestStart + bestLength));
}

class SoundOut : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<int> server = RunUnixCommand("pactl info >/dev/null 2>&1", 10000);
        if (!server || *server != 0)
            GTEST_SKIP() << "no PulseAudio server in this Wine session (scripts/wine-session "
                            "starts one when pulseaudio is installed)";
        saver_test::DeleteSettingsKey();
        saver_test::SetSettingDword(L"IsDate", 0);
    }
    void TearDown() override { saver_test::DeleteSettingsKey(); }

    // Runs the screen saver on the tone movie while three seconds are recorded
    // (parec's own start takes some of them on a loaded machine).
    std::vector<double> RecordSaver(const std::wstring& name) {
        saver_test::Program program(saver_test::MakeScreenSaver(name, ToneMovie()), L"/s");
        HWND window = program.WaitUntilReady(20000);
        EXPECT_NE(window, nullptr);
        if (!window) return {};
        Sleep(500);  // the device's start
        std::vector<double> recording = Record(3);
        // Closed, not ended: the saver puts back the levels it changed.
        EXPECT_TRUE(program.CloseAndWait(window, 10000));
        return recording;
    }
};

TEST_F(SoundOut, TheSaverPlaysTheMoviesTone) {
    std::vector<double> heard = RecordSaver(L"tone");
    ASSERT_GT(heard.size(), size_t(kRate)) << "parec recorded less than a second";
    std::vector<double> tone = LongestSoundingStretch(heard);
    ASSERT_GT(tone.size(), size_t(kRate / 5)) << "no fifth of a second of sound";
    // A glitch where a late buffer joins on may cost a part of a cycle; a
    // wrong rate anywhere on the way would be off by far more.
    EXPECT_NEAR(audio_tests::frequency(tone, kRate), 440, 440 * 0.02);
    // The movie's level (12000 at the top, RMS 8485) at full volume.
    EXPECT_NEAR(audio_tests::rms(tone), 12000 / std::sqrt(2.0), 12000 * 0.1);
}

TEST_F(SoundOut, TheSoundLockSilencesIt) {
    // The saver's lock sets the wave level (by device number, or through the
    // device's mixer where the system takes no level by number); a system
    // that takes neither leaves the lock without effect.
    if (!ui::SystemSoundVolume().Volume(ui::SoundDevice::Wave))
        GTEST_SKIP() << "this system sets no wave level, so the sound lock cannot act here";
    saver_test::SetSettingDword(L"IsNoSound", 1);
    std::vector<double> heard = RecordSaver(L"tone-locked");
    ASSERT_GT(heard.size(), size_t(kRate)) << "parec recorded less than a second";
    EXPECT_LT(audio_tests::rms(heard), 50);
}

}  // namespace
