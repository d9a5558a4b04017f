// Event sounds on the mix: started when their frame is entered, with loops,
// in and out points, envelopes, sync stop and no-multiple, resampled to
// 44.1 kHz and clipped without wrapping around.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayingSounds.h"
#include "Signals.h"
#include "SoundTags.h"
#include "support/SwfWriter.h"
#include "swf/audio/Mixer.h"
#include "swf/audio/SoundPlayer.h"
#include "swf/display/Stage.h"

namespace audio_tests {
namespace {

using testing_support::ActionBuilder;
using testing_support::SwfWriter;

constexpr double kFps = 10;  // 4410 sound frames a frame

// 44.1 kHz mono 16-bit samples of one value.
std::vector<int16_t> flat(size_t frames, int16_t value) {
    return std::vector<int16_t>(frames, value);
}

std::vector<int16_t> left(const std::vector<int16_t>& mix) {
    std::vector<int16_t> out;
    for (size_t i = 0; i < mix.size(); i += 2) out.push_back(mix[i]);
    return out;
}
std::vector<int16_t> right(const std::vector<int16_t>& mix) {
    std::vector<int16_t> out;
    for (size_t i = 1; i < mix.size(); i += 2) out.push_back(mix[i]);
    return out;
}

size_t nonZero(const std::vector<int16_t>& x) {
    return size_t(std::count_if(x.begin(), x.end(), [](int16_t v) { return v != 0; }));
}

// A movie whose first frame starts sound 1 (`samples`, mono 16-bit) with `info`.
std::vector<uint8_t> oneSoundMovie(const std::vector<int16_t>& samples, int rate,
                                   const StartInfo& info) {
    SwfWriter w(8, 400, 400, kFps);
    defineSound(w, 1, 3, rate, true, false, uint32_t(samples.size()), pcm16(samples));
    startSound(w, 1, info);
    w.showFrame();
    w.showFrame();
    return w.bytes();
}

TEST(EventSounds, PlayOnceFromTheFirstFrameOnBothSides) {
    auto player = playerOf(oneSoundMovie(flat(500, 1000), 44100, {}));
    std::vector<int16_t> mix = pull(*player, 2000);
    EXPECT_EQ(nonZero(left(mix)), 500u);
    EXPECT_EQ(left(mix), right(mix));
    EXPECT_EQ(mix[0], 1000);
    EXPECT_EQ(mix[2 * 499], 1000);
}

TEST(EventSounds, LoopCountPlaysTheSoundThatManyTimes) {
    for (uint16_t loops : {0, 1, 3}) {
        auto player = playerOf(oneSoundMovie(flat(500, 1000), 44100, {.loops = loops}));
        std::vector<int16_t> mix = pull(*player, 3000);
        EXPECT_EQ(nonZero(left(mix)), 500u * std::max<uint16_t>(loops, 1)) << loops << " loops";
    }
}

TEST(EventSounds, InAndOutPointsInFortyFourKilohertzSamplesCutTheSound) {
    struct Case {
        int rate;
        uint32_t in44, out44;
        size_t heard;  // mixed frames
    };
    // A ramp: sound frame i is 30 i, so the first value heard tells where it began.
    std::vector<int16_t> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(30 * i + 30);
    for (const Case& c : {Case{44100, 200, 700, 500}, Case{22050, 400, 1400, 1000}}) {
        SCOPED_TRACE(c.rate);
        auto player = playerOf(
            oneSoundMovie(ramp, c.rate, {.inPoint = c.in44, .outPoint = c.out44, .loops = 2}));
        std::vector<int16_t> mix = left(pull(*player, 4000));
        EXPECT_EQ(mix[0], 30 * 200 + 30);
        EXPECT_NEAR(nonZero(mix), 2 * c.heard, 2);
        EXPECT_NEAR(mix[c.heard - 2], 30 * 699 + 30, 30);  // the last frame before the out point
        EXPECT_EQ(mix[c.heard], 30 * 200 + 30);            // the second loop starts over
    }
}

TEST(EventSounds, EnvelopePansAndFades) {
    // Left fades out while right fades in over 4410 samples.
    StartInfo info{.envelope = std::vector<Envelope>{{0, 32768, 0}, {4410, 0, 32768}}};
    auto player = playerOf(oneSoundMovie(flat(8820, 16000), 44100, info));
    std::vector<int16_t> mix = pull(*player, 8820);
    auto at = [&](size_t i, int side) { return double(mix[2 * i + size_t(side)]); };
    const double tolerance = 16000.0 * 64 / 4410 + 10;  // gains step every 64 samples
    EXPECT_NEAR(at(0, 0), 16000, tolerance);
    EXPECT_NEAR(at(0, 1), 0, tolerance);
    EXPECT_NEAR(at(2205, 0), 8000, tolerance);
    EXPECT_NEAR(at(2205, 1), 8000, tolerance);
    // Past the last point its levels hold.
    EXPECT_NEAR(at(6000, 0), 0, 1);
    EXPECT_NEAR(at(6000, 1), 16000, 1);
}

TEST(EventSounds, ASlowerSoundIsResampledToTheMixRate) {
    std::vector<int16_t> tone = sine(11025, 11025, {441});
    auto player = playerOf(oneSoundMovie(tone, 11025, {}));
    std::vector<int16_t> mix = pull(*player, 50000);
    std::vector<double> l = channel(mix, 2, 0);
    std::vector<int16_t> l16 = left(mix);
    auto lastHeard = std::find_if(l16.rbegin(), l16.rend(), [](int16_t v) { return v != 0; });
    EXPECT_NEAR(double(l16.rend() - lastHeard), 44100, 8) << "four mix samples a sound sample";
    l.resize(44000);
    EXPECT_NEAR(frequency(l, 44100), 441, 441 * 0.002);
    EXPECT_NEAR(rms(l), 12000 / std::sqrt(2.0), 12000 * 0.02);
}

TEST(EventSounds, LoudSoundsClipAtTheEndsRatherThanWrapAround) {
    for (int16_t value : {30000, -30000}) {
        SwfWriter w(8, 400, 400, kFps);
        defineSound(w, 1, 3, 44100, true, false, 100, pcm16(flat(100, value)));
        startSound(w, 1);
        startSound(w, 1);
        w.showFrame();
        auto player = playerOf(w.bytes());
        std::vector<int16_t> mix = pull(*player, 10);
        EXPECT_EQ(mix[0], value > 0 ? 32767 : -32768);
        EXPECT_EQ(mix[1], value > 0 ? 32767 : -32768);
    }
}

TEST(EventSounds, NoMultipleStartsNoSecondCopyAndSyncStopSilencesIt) {
    SwfWriter w(8, 400, 400, kFps);
    defineSound(w, 1, 3, 44100, true, false, 44100, pcm16(flat(44100, 1000)));
    startSound(w, 1);
    startSound(w, 1, {.syncNoMultiple = true});
    w.showFrame();
    w.showFrame();
    startSound(w, 1, {.syncStop = true});
    w.showFrame();
    w.showFrame();
    auto player = playerOf(w.bytes());
    std::vector<int16_t> mix = left(playFrames(*player, 4));
    EXPECT_EQ(mix[0], 1000);     // one copy in frame 1
    EXPECT_EQ(mix[4410], 1000);  // still playing in frame 2
    EXPECT_EQ(nonZero(std::vector<int16_t>(mix.begin() + 2 * 4410, mix.end())), 0u)
        << "sync stop in frame 3 silences it";
}

TEST(EventSounds, StartSound2FindsTheSoundByItsExportedName) {
    SwfWriter w(8, 400, 400, kFps);
    defineSound(w, 7, 3, 44100, true, false, 100, pcm16(flat(100, 500)));
    testing_support::ByteWriter exports;
    exports.u16(1);
    exports.u16(7);
    exports.string("Beep");
    w.rawTag(56, exports.data());  // ExportAssets
    startSound2(w, "Beep");
    startSound2(w, "NoSuchSound");
    w.showFrame();
    auto player = playerOf(w.bytes());
    std::vector<int16_t> mix = pull(*player, 200);
    EXPECT_EQ(mix[0], 500);
    EXPECT_EQ(nonZero(mix), 200u);
}

TEST(EventSounds, StopAllSoundsSilencesEverySoundAtOnce) {
    SwfWriter w(8, 400, 400, kFps);
    defineSound(w, 1, 3, 44100, true, false, 44100, pcm16(flat(44100, 1000)));
    startSound(w, 1);
    w.showFrame();
    auto movie = swf::loadMovie(w.bytes(), nullptr);
    swf::audio::SoundPlayer sound(*movie, nullptr);
    swf::Stage stage(movie, nullptr, &sound);
    std::vector<int16_t> mix(200);
    sound.mix(mix);
    EXPECT_EQ(mix[0], 1000);
    stage.stopAllSounds();
    sound.mix(mix);
    EXPECT_EQ(nonZero(mix), 0u);
}

// Nellymoser and Speex are not decoded: their sounds, event or stream, play
// as silence beside a sound that plays as usual.
TEST(EventSounds, SoundsOfFormatsNotDecodedPlaySilence) {
    std::vector<uint8_t> noise(3000);
    uint32_t seed = 7;
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245 + 12345) >> 24);
    const struct {
        const char* name;
        int format, rate;
    } cases[] = {{"nellymoser 16 kHz", 4, 5512},
                 {"nellymoser 8 kHz", 5, 5512},
                 {"nellymoser", 6, 22050},
                 {"speex", 11, 5512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SwfWriter w(8, 400, 400, kFps);
        soundStreamHead(w, c.format, c.rate, true, false, 512);
        defineSound(w, 1, c.format, c.rate, true, false, 44100, noise);
        defineSound(w, 2, 3, 44100, true, false, 1000, pcm16(flat(1000, 1000)));
        startSound(w, 1);
        startSound(w, 2);
        for (int f = 0; f < 3; ++f) {
            soundStreamBlock(w, noise);
            w.showFrame();
        }
        auto player = playerOf(w.bytes());
        std::vector<int16_t> mix = playFrames(*player, 3);
        EXPECT_EQ(nonZero(left(mix)), 1000u);
        EXPECT_EQ(left(mix)[500], 1000);
        EXPECT_EQ(left(mix), right(mix));
    }
}

TEST(Mixer, HoldsThirtyTwoVoicesAndDropsTheOldestForANewOne) {
    swf::audio::Mixer mixer;
    for (int i = 1; i <= 33; ++i) {
        auto sound = std::make_shared<swf::DecodedSound>();
        sound->channels = 1;
        sound->samples = flat(100, int16_t(i));
        mixer.start(sound, {}, {swf::audio::VoiceOwner::Kind::Event, uint16_t(i), nullptr});
    }
    EXPECT_EQ(mixer.voiceCount(), swf::audio::kMaxVoices);
    EXPECT_FALSE(mixer.playing({swf::audio::VoiceOwner::Kind::Event, 1, nullptr}));
    std::vector<int16_t> mix(2);
    mixer.mix(mix);
    EXPECT_EQ(mix[0], 33 * 34 / 2 - 1);  // every voice but the first
}

}  // namespace
}  // namespace audio_tests
