// The player on its host's clock: frames come due at the movie's rate,
// input reaches it in the pixels it last drew, and trace lines reach the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "native/NativeHost.h"

using namespace engine_tests;
using testing_support::ActionBuilder;
using testing_support::SwfWriter;

namespace {

// A 100 x 100 stage at `rate` frames a second whose frame n traces "n".
SwfWriter countingMovie(double rate, int frames) {
    SwfWriter w(8, 2000, 2000, rate);
    for (int i = 1; i <= frames; ++i) {
        w.doAction(ActionBuilder().pushString(std::to_string(i)).trace());
        w.showFrame();
    }
    return w;
}

struct Traced {
    std::vector<std::string> lines;
    std::shared_ptr<native::NativeHost> host = std::make_shared<native::NativeHost>(
        [this](std::string_view line) { lines.emplace_back(line); });
};

TEST(PlayerClock, FramesComeDueAtTheMoviesRate) {
    Traced t;
    swf::Player p(load(countingMovie(10, 100)), t.host);
    EXPECT_EQ(p.frameMicroseconds(), 100'000);
    EXPECT_EQ(t.lines, std::vector<std::string>{"1"}) << "the first frame runs at once";
    EXPECT_EQ(p.advance(40'000), 0);
    EXPECT_EQ(p.advance(60'000), 1) << "the clock reached the second frame";
    EXPECT_EQ(p.advance(300'000), 3);
    EXPECT_EQ(p.currentFrame(), 5);
    EXPECT_EQ(p.time(), 400'000);
    EXPECT_EQ(t.lines.back(), "5");
}

TEST(PlayerClock, AClockFarBehindSkipsInsteadOfRacing) {
    swf::Player p(load(countingMovie(10, 100)));
    EXPECT_EQ(p.advance(60'000'000), swf::kMaxFramesPerAdvance);
    EXPECT_EQ(p.advance(50'000), 0) << "the backlog was let go";
    EXPECT_EQ(p.advance(50'000), 1);
}

TEST(PlayerClock, ABrokenFrameRatePlaysAFrameASecond) {
    swf::Player p(load(countingMovie(0, 3)));
    EXPECT_EQ(p.frameMicroseconds(), 1'000'000);
}

TEST(PlayerInput, MouseIsMappedThroughTheLastRender) {
    swf::Player p(load(countingMovie(10, 1)));
    p.mouseMove(30, 40);
    EXPECT_DOUBLE_EQ(p.input().mouseX, 600) << "stage pixels before any render";
    EXPECT_DOUBLE_EQ(p.input().mouseY, 800);
    draw(p, 200, 400);  // shown twice as large, centred with 100 px above and below
    p.mouseDown(100, 200, swf::MouseButton::Left);
    EXPECT_DOUBLE_EQ(p.input().mouseX, 1000);
    EXPECT_DOUBLE_EQ(p.input().mouseY, 1000);
    EXPECT_TRUE(p.input().buttons[size_t(swf::MouseButton::Left)]);
    p.mouseUp(100, 200, swf::MouseButton::Left);
    EXPECT_FALSE(p.input().buttons[size_t(swf::MouseButton::Left)]);
    p.keyDown(65, U'a');
    EXPECT_TRUE(p.input().keys[65]);
    p.keyUp(65, U'a');
    EXPECT_FALSE(p.input().keys[65]);
    p.keyDown(100000);  // out of range: no crash, nothing held
    EXPECT_EQ(p.input().lastKey, 100000);
}

TEST(PlayerTrace, ValuesPrintAsScriptsPrintThem) {
    struct Case {
        ActionBuilder push;
        const char* printed;
    };
    const Case cases[] = {
        {ActionBuilder().pushString("hello"), "hello"},
        {ActionBuilder().pushInt(-42), "-42"},
        {ActionBuilder().pushDouble(0.5), "0.5"},
        {ActionBuilder().pushDouble(1.0 / 3), "0.333333333333333"},
        {ActionBuilder().raw(0x96, {5, 1}), "true"},  // push true
        {ActionBuilder().raw(0x96, {3}), "undefined"},
    };
    for (const Case& c : cases) {
        SwfWriter w = stage100();
        ActionBuilder a = c.push;
        w.doAction(a.trace());
        w.showFrame();
        Traced t;
        swf::Player p(load(w), t.host);
        EXPECT_EQ(t.lines, std::vector<std::string>{c.printed}) << c.printed;
    }
}

}  // namespace
