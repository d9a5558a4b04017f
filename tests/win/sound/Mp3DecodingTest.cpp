// MP3 on Windows: the host decodes through the system's MPEG Layer-3 codec.
// The MP3s are made at test time by Debian's lame from test tones, and
// judged by what they sound like: frequency and level of each channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "UnixCommand.h"
#include "audio/Signals.h"
#include "flash/WindowsHost.h"
#include "support/TestFiles.h"
#include "swf/audio/SoundDecoder.h"

using namespace sound_test;

namespace {

// MP3 of `samples` (interleaved) made by lame at constant bit rate, without a
// tag frame; empty when lame failed.
std::vector<uint8_t> MakeMp3(const std::vector<int16_t>& samples, int rate, int channels,
                             int kbps) {
    static int counter = 0;
    std::string base = UnixScratchFolder() + "/tone-" + std::to_string(++counter);
    std::vector<uint8_t> raw;
    for (int16_t s : samples) {
        raw.push_back(uint8_t(uint16_t(s) & 0xFF));
        raw.push_back(uint8_t(uint16_t(s) >> 8));
    }
    wintest::WriteFileBytes(WindowsPathOf(base + ".raw"), raw);
    char khz[16];
    std::snprintf(khz, sizeof khz, "%g", rate / 1000.0);
    std::string command = "lame --quiet -t -r --signed --little-endian --bitwidth 16 -s " +
                          std::string(khz) + " -b " + std::to_string(kbps) +
                          (channels == 1 ? " -m m " : " -m s ") + base + ".raw " + base + ".mp3";
    std::optional<int> status = RunUnixCommand(command, 60000);
    if (!status || *status != 0) return {};
    return wintest::ReadFileBytes(WindowsPathOf(base + ".mp3"));
}

struct ToneCase {
    const char* name;
    int rate, kbps;
    std::vector<double> hz;  // per channel
};

class Mp3OnWindows : public ::testing::TestWithParam<ToneCase> {};

TEST_P(Mp3OnWindows, DecodesToTheTonesItWasMadeFrom) {
    const ToneCase& c = GetParam();
    const int channels = int(c.hz.size());
    // Three seconds: more data than the decoder converts in one go.
    const size_t frames = size_t(c.rate) * 3;
    std::vector<uint8_t> mp3 =
        MakeMp3(audio_tests::sine(c.rate, frames, c.hz), c.rate, channels, c.kbps);
    ASSERT_FALSE(mp3.empty()) << "lame made no MP3 (scripts/deps installs it)";

    swf::DecodedSound sound;
    ASSERT_TRUE(flash::WindowsHost().decodeMp3(mp3, sound));
    EXPECT_EQ(sound.sampleRate, c.rate);
    ASSERT_EQ(sound.channels, channels);
    // The encoder's delay and padding come out too: at least the tone's
    // length, less than four MP3 frames more.
    size_t decoded = sound.samples.size() / size_t(channels);
    EXPECT_GE(decoded, frames);
    EXPECT_LT(decoded, frames + 4 * 1152);
    for (int ch = 0; ch < channels; ++ch) {
        SCOPED_TRACE("channel " + std::to_string(ch));
        // Past the encoder's delay and the tone's onset.
        std::vector<double> x = audio_tests::channel(sound.samples, channels, ch, 3000);
        x.resize(std::min(x.size(), frames - 4000));
        EXPECT_NEAR(audio_tests::frequency(x, c.rate), c.hz[size_t(ch)], c.hz[size_t(ch)] * 0.003);
        EXPECT_NEAR(audio_tests::rms(x), 12000 / std::sqrt(2.0), 12000 * 0.06);
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, Mp3OnWindows,
                         ::testing::Values(ToneCase{"Mpeg1Mono44k", 44100, 128, {440}},
                                           ToneCase{"Mpeg2Stereo22k", 22050, 64, {440, 660}},
                                           ToneCase{"Mpeg25Mono11k", 11025, 32, {440}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A DefineSound of MP3 played through the engine: the seek in front of the
// frames drops the encoder's delay, and the sound is cut to its stated length.
TEST(Mp3SoundsOnWindows, AreCutToTheirStatedSampleCount) {
    std::vector<uint8_t> mp3 = MakeMp3(audio_tests::sine(44100, 44100, {440}), 44100, 1, 128);
    ASSERT_FALSE(mp3.empty()) << "lame made no MP3 (scripts/deps installs it)";
    flash::WindowsHost host;
    for (uint32_t declared : {44100u, 30000u, 1u}) {
        SCOPED_TRACE(declared);
        std::vector<uint8_t> data = {0x40, 0x02};  // seek 576
        data.insert(data.end(), mp3.begin(), mp3.end());
        swf::DefineSoundTag tag;
        tag.format = uint8_t(swf::SoundFormat::Mp3);
        tag.rate = 3;
        tag.is16Bit = true;
        tag.sampleCount = declared;
        tag.data = data;
        swf::DecodedSound sound = swf::audio::decodeEventSound(tag, &host);
        EXPECT_EQ(sound.samples.size(), size_t(declared));
    }
}

// Data that is no MP3, or a frame cut short: no sound, and no crash.
TEST(Mp3SoundsOnWindows, BrokenDataGivesSilence) {
    std::vector<uint8_t> mp3 = MakeMp3(audio_tests::sine(44100, 4410, {440}), 44100, 1, 128);
    ASSERT_GT(mp3.size(), 600u) << "lame made no MP3 (scripts/deps installs it)";
    std::vector<uint8_t> noise(5000);
    uint32_t seed = 12345;
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245 + 12345) >> 24);
    std::vector<uint8_t> headerThenZeros = {0xFF, 0xFB, 0x90, 0x00};
    headerThenZeros.resize(2000, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"a header only", {0xFF, 0xFB, 0x90, 0x00}},
        {"noise", noise},
        {"a header then zeros", headerThenZeros},
        {"half a frame", std::vector<uint8_t>(mp3.begin(), mp3.begin() + 200)},
    };
    flash::WindowsHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data = {0, 0};
        data.insert(data.end(), c.data.begin(), c.data.end());
        swf::DefineSoundTag tag;
        tag.format = uint8_t(swf::SoundFormat::Mp3);
        tag.rate = 3;
        tag.is16Bit = true;
        tag.sampleCount = 44100;
        tag.data = data;
        swf::DecodedSound sound = swf::audio::decodeEventSound(tag, &host);
        EXPECT_TRUE(std::all_of(sound.samples.begin(), sound.samples.end(),
                                [](int16_t v) { return std::abs(v) < 64; }));
    }
}

}  // namespace
