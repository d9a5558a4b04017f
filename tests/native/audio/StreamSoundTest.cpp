// Stream sounds: the blocks of each frame played in order as one sound,
// started and stopped with their timeline, restarted where a jump lands.
#include <gtest/gtest.h>

#include <map>

#include "AdpcmEncoder.h"
#include "Mp3Maker.h"
#include "PlayingSounds.h"
#include "Signals.h"
#include "SoundTags.h"
#include "support/SwfWriter.h"

namespace audio_tests {
namespace {

using testing_support::ActionBuilder;
using testing_support::PlaceParams;
using testing_support::SwfWriter;
using testing_support::TagList;

constexpr double kFps = 10;
constexpr size_t kPerFrame = 4410;  // sound frames a frame at 44.1 kHz

// The block of frame `f`: a level of its own, 1000 (f + 1), so what plays
// tells which frame's block it came from.
std::vector<uint8_t> levelBlock(int f) {
    return pcm16(std::vector<int16_t>(kPerFrame, int16_t(1000 * (f + 1))));
}

// The level of the left side in each frame's share of `mix` (its middle
// sample), 0 when silent.
std::vector<int> levels(const std::vector<int16_t>& mix) {
    std::vector<int> out;
    for (size_t f = 0; (f + 1) * kPerFrame * 2 <= mix.size(); ++f)
        out.push_back(mix[(f * kPerFrame + kPerFrame / 2) * 2]);
    return out;
}

// A timeline of `frames` frames with a 44.1 kHz mono stream, a level block
// in each; `actions` maps a frame to the actions it runs.
void streamTimeline(TagList& t, int frames, const std::map<int, ActionBuilder>& actions = {}) {
    soundStreamHead(t, 3, 44100, true, false, uint16_t(kPerFrame));
    for (int f = 0; f < frames; ++f) {
        soundStreamBlock(t, levelBlock(f));
        if (auto it = actions.find(f); it != actions.end()) t.doAction(it->second);
        t.showFrame();
    }
}

TEST(StreamSounds, EachFramePlaysItsBlockInOrder) {
    SwfWriter w(8, 400, 400, kFps);
    streamTimeline(w, 4);
    auto player = playerOf(w.bytes());
    EXPECT_EQ(levels(playFrames(*player, 4)), (std::vector<int>{1000, 2000, 3000, 4000}));
}

TEST(StreamSounds, StopWithTheirTimelineAndGoOnWhenItPlaysAgain) {
    SwfWriter w(8, 400, 400, kFps);
    streamTimeline(w, 5, {{1, ActionBuilder().stop()}});
    auto player = playerOf(w.bytes());
    std::vector<int> heard = levels(playFrames(*player, 3));
    EXPECT_EQ(heard, (std::vector<int>{1000, 0, 0}));
    player->play();
    player->advance(player->frameMicroseconds());  // on to frame 3
    std::vector<int16_t> mix = pull(*player, kPerFrame);
    EXPECT_EQ(levels(mix), std::vector<int>{3000});
}

TEST(StreamSounds, AJumpRestartsTheStreamWhereItLands) {
    SwfWriter w(8, 400, 400, kFps);
    // Frame 3 jumps back to frame 1 (0-based 0) and plays on.
    streamTimeline(w, 4, {{2, ActionBuilder().gotoFrame(0).play()}});
    auto player = playerOf(w.bytes());
    EXPECT_EQ(levels(playFrames(*player, 5)), (std::vector<int>{1000, 2000, 1000, 2000, 1000}));
}

// The host pulls the whole stream's sound at once, so the sound ends while
// the timeline is still at its first frame; the next advance runs the frames
// the sound passed, undrawn. What plays after that: nothing until the
// timeline comes round to the stream's first frame again.
TEST(StreamSounds, AStreamThatEndedBeforeItsFramesRanIsNotPlayedAgainByThem) {
    struct Case {
        const char* name;
        bool loop;
        std::vector<int> after;  // levels of the frames after the catch-up
    };
    const Case cases[] = {
        {"stopping at the end", false, {0, 0, 0, 0}},
        {"looping", true, {0, 0, 0, 1000, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwfWriter w(8, 400, 400, kFps);
        streamTimeline(w, 4);
        w.showFrame();
        w.showFrame();
        auto player = playerOf(w.bytes());
        player->setLoop(c.loop);
        EXPECT_EQ(levels(pull(*player, 4 * kPerFrame)), (std::vector<int>{1000, 2000, 3000, 4000}));
        EXPECT_EQ(player->advance(player->frameMicroseconds()), 3);
        EXPECT_EQ(player->currentFrame(), 4);
        EXPECT_EQ(levels(playFrames(*player, int(c.after.size()))), c.after);
    }
}

TEST(StreamSounds, AClipsStreamPlaysWhileTheClipIsThere) {
    TagList sprite;
    streamTimeline(sprite, 6);
    SwfWriter w(8, 400, 400, kFps);
    w.defineSprite(5, sprite, 6);
    w.showFrame();
    w.placeObject2({.depth = 1, .character = 5});
    w.showFrame();
    w.showFrame();
    w.showFrame();
    w.removeObject2(1);
    w.showFrame();
    w.showFrame();
    auto player = playerOf(w.bytes());
    player->setLoop(false);
    EXPECT_EQ(levels(playFrames(*player, 6)), (std::vector<int>{0, 1000, 2000, 3000, 0, 0}));
}

TEST(StreamSounds, AdpcmBlocksJoinIntoOneSound) {
    SwfWriter w(8, 400, 400, kFps);
    std::vector<int16_t> tone = sine(22050, 2205 * 6, {441});
    soundStreamHead(w, 1, 22050, true, false, 2205, 2);
    for (int f = 0; f < 6; ++f) {
        std::vector<int16_t> part(tone.begin() + f * 2205, tone.begin() + (f + 1) * 2205);
        soundStreamBlock(w, encodeAdpcm(part, 1, 4));
        w.showFrame();
    }
    auto player = playerOf(w.bytes());
    std::vector<double> l = channel(playFrames(*player, 6), 2, 0);
    EXPECT_NEAR(frequency(l, 44100), 441, 441 * 0.002);
    EXPECT_NEAR(rms(l), 12000 / std::sqrt(2.0), 12000 * 0.05);
}

TEST(StreamSounds, Mp3BlocksJoinIntoOneBitStreamAndAJumpLandsOnItsFrame) {
    ASSERT_TRUE(haveLame()) << "the MP3 tests need Debian's lame (scripts/deps installs it)";
    // Two tones, a second each: 440 Hz, then 660 Hz.
    std::vector<int16_t> tone = sine(44100, 44100, {440});
    std::vector<int16_t> second = sine(44100, 44100, {660});
    tone.insert(tone.end(), second.begin(), second.end());
    std::vector<uint8_t> mp3 = makeMp3(tone, 44100, 1, 128);
    std::vector<std::span<const uint8_t>> frames = mpeg1Frames(mp3);
    ASSERT_GT(frames.size(), 70u);

    // Whole MP3 frames in each block, as many as keep the stream up with the
    // timeline (4410 samples a frame, 1152 in an MP3 frame); frame 10 (the
    // second tone) jumps back to frame 2.
    SwfWriter w(8, 400, 400, kFps);
    soundStreamHead(w, 2, 44100, true, false, uint16_t(kPerFrame));
    size_t used = 0;
    for (int f = 0; f < 20; ++f) {
        testing_support::ByteWriter block;
        size_t until = std::min(frames.size(), (size_t(f + 1) * kPerFrame + 1151) / 1152);
        block.u16(uint16_t((until - used) * 1152));
        block.s16(0);
        for (; used < until; ++used)
            block.bytes(std::vector<uint8_t>(frames[used].begin(), frames[used].end()));
        soundStreamBlock(w, block.data());
        if (f == 14) w.doAction(ActionBuilder().gotoFrame(1).play());
        w.showFrame();
    }
    auto player = playerOf(w.bytes());
    std::vector<int16_t> mix = playFrames(*player, 20);
    std::vector<double> left = channel(mix, 2, 0);
    // Whole frames of the mix.
    auto part = [&](int from, int to) {
        return std::vector<double>(left.begin() + long(size_t(from) * kPerFrame),
                                   left.begin() + long(size_t(to) * kPerFrame));
    };
    EXPECT_NEAR(frequency(part(1, 9), 44100), 440, 1);
    EXPECT_NEAR(rms(part(1, 9)), 12000 / std::sqrt(2.0), 12000 * 0.05);
    EXPECT_NEAR(frequency(part(11, 14), 44100), 660, 1.5);
    // The jump in frame 15 lands on frame 2: the first tone again.
    EXPECT_NEAR(frequency(part(15, 19), 44100), 440, 1);
}

TEST(StreamSounds, BlocksOfNothingOrOfBrokenDataPlayNoSound) {
    SwfWriter w(8, 400, 400, kFps);
    soundStreamHead(w, 2, 44100, true, true, 1152);  // MP3 whose blocks are too short
    soundStreamBlock(w, {1, 0});
    w.showFrame();
    soundStreamBlock(w, {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3});
    w.showFrame();
    auto player = playerOf(w.bytes());
    std::vector<int16_t> mix = playFrames(*player, 3);
    EXPECT_TRUE(std::all_of(mix.begin(), mix.end(), [](int16_t v) { return v == 0; }));
}

}  // namespace
}  // namespace audio_tests
