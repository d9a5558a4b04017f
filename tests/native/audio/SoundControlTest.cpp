// Sound under a movie's control: a timeline kept in step with its stream
// when the host falls behind, and the Sound object's volume, pan and
// transform heard in the mix.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlayingSounds.h"
#include "Signals.h"
#include "SoundTags.h"
#include "support/SwfWriter.h"

namespace audio_tests {
namespace {

using testing_support::ActionBuilder;
using testing_support::SwfWriter;

constexpr double kFps = 10;
constexpr size_t kPerFrame = 4410;  // sound frames a frame at 44.1 kHz
constexpr int64_t kSecond = 1000000;

// A main timeline of `frames` frames with a 44.1 kHz mono stream of a
// steady level.
std::vector<uint8_t> streamMovie(int frames) {
    SwfWriter w(8, 400, 400, kFps);
    soundStreamHead(w, 3, 44100, true, false, uint16_t(kPerFrame));
    for (int f = 0; f < frames; ++f) {
        soundStreamBlock(w, pcm16(std::vector<int16_t>(kPerFrame, 8000)));
        w.showFrame();
    }
    return w.bytes();
}

TEST(StreamSync, AHostFarBehindSkipsFramesToTheSoundAndTheSoundEndsOnTime) {
    // Four seconds of stream; the host pulls a second of sound, then moves
    // the clock a second, ten frames at once (more than one advance runs).
    auto player = playerOf(streamMovie(40));
    player->setLoop(false);
    for (int second = 1; second <= 3; ++second) {
        std::vector<int16_t> heard = pull(*player, 44100);
        EXPECT_EQ(heard[44100], 8000) << "second " << second;  // the sound never waited
        int ran = player->advance(kSecond);
        EXPECT_GT(ran, swf::kMaxFramesPerAdvance) << "second " << second;
        // The frame the sound has reached is the one shown.
        EXPECT_EQ(player->currentFrame(), 10 * second + 1) << "second " << second;
    }
    std::vector<int16_t> last = pull(*player, 44100);
    EXPECT_EQ(last[44100 - 10], 8000);
    player->advance(kSecond);
    EXPECT_EQ(player->currentFrame(), 40);
}

TEST(StreamSync, AHostThatDoesNotPullSoundRunsFramesByTheClockAlone) {
    auto player = playerOf(streamMovie(40));
    EXPECT_EQ(player->advance(kSecond), swf::kMaxFramesPerAdvance);
    EXPECT_EQ(player->currentFrame(), 1 + swf::kMaxFramesPerAdvance);
}

// Calls `method` of the global `s` with the numbers `args` (pushed last first).
ActionBuilder& callOnS(ActionBuilder& a, const std::string& method, std::vector<double> args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.pushDouble(*it);
    a.pushInt(int32_t(args.size())).pushString("s").getVariable().pushString(method);
    return a.callMethod().pop();
}

// A movie exporting a steady 44.1 kHz mono sound as "tone", whose first
// frame makes `s = new Sound()`, attaches it, runs `setup` and starts it.
std::vector<uint8_t> scriptedToneMovie(const std::function<void(ActionBuilder&)>& setup) {
    SwfWriter w(8, 400, 400, kFps);
    defineSound(w, 1, 3, 44100, true, false, 44100, pcm16(std::vector<int16_t>(44100, 10000)));
    testing_support::ByteWriter exports;
    exports.u16(1);
    exports.u16(1);
    exports.string("tone");
    w.rawTag(56, exports.data());
    ActionBuilder a;
    a.pushString("s").pushInt(0).pushString("Sound").newObject().setVariable();
    a.pushString("tone").pushInt(1).pushString("s").getVariable().pushString("attachSound");
    a.callMethod().pop();
    setup(a);
    callOnS(a, "start", {});
    w.doAction(a);
    w.showFrame();
    w.showFrame();
    return w.bytes();
}

TEST(ScriptSound, VolumePanAndTransformReachTheSpeakers) {
    struct Case {
        const char* name;
        std::function<void(ActionBuilder&)> setup;
        int left, right;
    };
    const std::vector<Case> cases = {
        {"untouched", [](ActionBuilder&) {}, 10000, 10000},
        {"half volume", [](ActionBuilder& a) { callOnS(a, "setVolume", {50}); }, 5000, 5000},
        {"panned left", [](ActionBuilder& a) { callOnS(a, "setPan", {-100}); }, 10000, 0},
        {"panned half right", [](ActionBuilder& a) { callOnS(a, "setPan", {50}); }, 5000, 10000},
        {"right speaker plays the left input at 30 %",
         [](ActionBuilder& a) {
             a.pushString("rr").pushInt(0).pushString("rl").pushInt(30);
             a.pushString("lr").pushInt(0).pushString("ll").pushInt(100);
             a.pushInt(4).initObject().pushInt(1).pushString("s").getVariable();
             a.pushString("setTransform").callMethod().pop();
         },
         10000, 3000},
    };
    for (const Case& c : cases) {
        auto player = playerOf(scriptedToneMovie(c.setup));
        std::vector<int16_t> mix = pull(*player, 4410);
        EXPECT_NEAR(mix[2000], c.left, 2) << c.name;
        EXPECT_NEAR(mix[2001], c.right, 2) << c.name;
    }
}

TEST(ScriptSound, StopSilencesWhatStartPlays) {
    auto player = playerOf(scriptedToneMovie([](ActionBuilder&) {}));
    EXPECT_NE(pull(*player, 100)[50], 0);
    // The global Sound's stop() silences every sound.
    auto stopped = playerOf(scriptedToneMovie([](ActionBuilder& a) {
        callOnS(a, "start", {});
        callOnS(a, "stop", {});
    }));
    std::vector<int16_t> mix = pull(*stopped, 100);
    // Only the start after stop() sounds: one voice, not two.
    EXPECT_NEAR(mix[50], 10000, 2);
}

}  // namespace
}  // namespace audio_tests
