// Timelines: frames, looping, play and stop, frame actions, sprites, going back.
#include <gtest/gtest.h>

#include <optional>

#include "EngineFixtures.h"

using namespace engine_tests;
using testing_support::ActionBuilder;
using testing_support::SwfWriter;
using testing_support::TagList;

namespace {

const std::vector<swf::Rgba> kColours = {kRed, kGreen, kBlue, kBlack};

// Shapes 1..4: full-stage squares in kColours.
void defineColourSquares(TagList& w) {
    for (size_t i = 0; i < kColours.size(); ++i)
        w.defineShape(uint16_t(1 + i), square(0, 0, 2000, kColours[i]), 3);
}

// Frame i shows colour `colours[i]` (indices into kColours) at depth 1, with
// `actions[i]` when given.
void colourFrames(TagList& t, const std::vector<int>& colours,
                  const std::map<int, ActionBuilder>& actions = {},
                  const std::map<int, std::string>& labels = {}) {
    for (size_t i = 0; i < colours.size(); ++i) {
        if (auto l = labels.find(int(i)); l != labels.end()) t.frameLabel(l->second);
        t.placeObject2({.depth = 1, .character = uint16_t(1 + colours[i]), .move = i > 0});
        if (auto a = actions.find(int(i)); a != actions.end()) t.doAction(a->second);
        t.showFrame();
    }
}

struct Played {
    std::unique_ptr<swf::Player> player;
    swf::Rgba colour() { return draw(*player, 20, 20).at(10, 10); }
};

Played play(const SwfWriter& w) { return {std::make_unique<swf::Player>(load(w))}; }

SwfWriter colourMovie(const std::vector<int>& colours,
                      const std::map<int, ActionBuilder>& actions = {},
                      const std::map<int, std::string>& labels = {}) {
    SwfWriter w = stage100();
    defineColourSquares(w);
    colourFrames(w, colours, actions, labels);
    return w;
}

TEST(Timeline, StartsPlayingOnFrameOneAndLoops) {
    Played p = play(colourMovie({0, 1, 2}));
    EXPECT_TRUE(p.player->isPlaying());
    EXPECT_EQ(p.player->currentFrame(), 1);
    EXPECT_EQ(p.colour(), kRed);
    nextFrame(*p.player);
    EXPECT_EQ(p.player->currentFrame(), 2);
    EXPECT_EQ(p.colour(), kGreen);
    nextFrame(*p.player);
    EXPECT_EQ(p.colour(), kBlue);
    nextFrame(*p.player);
    EXPECT_EQ(p.player->currentFrame(), 1);
    EXPECT_EQ(p.colour(), kRed) << "looping rebuilds frame 1's display list";
}

TEST(Timeline, WithoutLoopStopsOnTheLastFrame) {
    Played p = play(colourMovie({0, 1, 2}));
    p.player->setLoop(false);
    for (int i = 0; i < 5; ++i) nextFrame(*p.player);
    EXPECT_EQ(p.player->currentFrame(), 3);
    EXPECT_FALSE(p.player->isPlaying());
    EXPECT_EQ(p.colour(), kBlue);
    p.player->play();  // the host plays it again: it starts over, once
    EXPECT_TRUE(p.player->isPlaying());
    nextFrame(*p.player);
    EXPECT_EQ(p.player->currentFrame(), 1);
    EXPECT_EQ(p.colour(), kRed);
    for (int i = 0; i < 5; ++i) nextFrame(*p.player);
    EXPECT_EQ(p.player->currentFrame(), 3);
    EXPECT_FALSE(p.player->isPlaying());
}

TEST(Timeline, PlayAfterAStopActionResumesWhereItStopped) {
    Played p = play(colourMovie({0, 1, 2}, {{1, ActionBuilder().stop()}}));
    p.player->setLoop(false);
    nextFrame(*p.player);
    EXPECT_FALSE(p.player->isPlaying());
    p.player->play();
    nextFrame(*p.player);
    EXPECT_EQ(p.player->currentFrame(), 3);
}

TEST(Timeline, StopAndPlayFromTheHost) {
    Played p = play(colourMovie({0, 1, 2}));
    p.player->stop();
    nextFrame(*p.player);
    EXPECT_EQ(p.player->currentFrame(), 1);
    EXPECT_FALSE(p.player->isPlaying());
    p.player->play();
    nextFrame(*p.player);
    EXPECT_EQ(p.player->currentFrame(), 2);
}

TEST(Timeline, RemoveAndPlaceObjectOne) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    defineColourSquares(w);
    w.placeObject(1, 1, swf::Transform::translate(0, 0));
    w.showFrame();
    w.removeObject(1, 1);
    w.placeObject(3, 2, swf::Transform::translate(1000, 0));
    w.showFrame();
    w.removeObject2(2);
    w.showFrame();
    Played p = play(w);
    Frame f = draw(*p.player, 100, 100);
    EXPECT_EQ(f.at(20, 50), kRed);
    nextFrame(*p.player);
    f = draw(*p.player, 100, 100);
    EXPECT_EQ(f.at(20, 50), kWhite);
    EXPECT_EQ(f.at(70, 50), kBlue);
    nextFrame(*p.player);
    EXPECT_EQ(draw(*p.player, 100, 100).at(70, 50), kWhite);
}

TEST(Timeline, PlaceObjectThreeSkipsWhatIsNotDrawnYet) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    defineColourSquares(w);
    std::vector<uint8_t> blur = {1, 1, 0, 0, 4, 0, 0, 0, 4, 0, 0x20};  // one blur filter
    w.placeObject3({.depth = 1,
                    .character = 3,
                    .matrix = swf::Transform::translate(1000, 0),
                    .className = "Some.Class",
                    .filterList = blur,
                    .blendMode = 3,
                    .cacheAsBitmap = true});
    w.showFrame();
    Frame f = draw(*play(w).player, 100, 100);
    EXPECT_EQ(f.at(75, 50), kBlue);
    EXPECT_EQ(f.at(25, 50), kWhite);
}

// PlaceObject3 with a visibility byte and an opaque background (which the
// test writer has no fields for), placing character 1 at `m`.
std::vector<uint8_t> placeObject3Body(const swf::Transform& m, std::optional<bool> visible,
                                      std::optional<swf::Rgba> background) {
    testing_support::ByteWriter b;
    b.u8(0x06);  // character, matrix
    b.u8((visible ? 0x20 : 0) | (background ? 0x40 : 0));
    b.u16(1);  // depth
    b.u16(1);  // character
    b.matrix(m);
    if (visible) b.u8(*visible ? 1 : 0);
    if (background) b.rgba(*background);
    return b.data();
}

// Two red squares 50 px apart in a sprite placed at 12.5 px: the sprite is
// drawn as a picture moved to whole pixels (13 .. 63), its background filling
// the gap between the squares.
TEST(Timeline, OpaqueBackgroundFillsTheBoundsOnWholePixels) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    w.defineShape(2, square(0, 0, 200, kRed), 3);
    TagList body;
    body.placeObject2({.depth = 1, .character = 2});
    body.placeObject2({.depth = 2, .character = 2, .matrix = swf::Transform::translate(800, 800)});
    body.showFrame();
    w.defineSprite(1, body, 1);
    w.rawTag(70, placeObject3Body(swf::Transform::translate(250, 250), std::nullopt, kGreen));
    w.showFrame();
    Frame f = draw(*play(w).player, 100, 100);
    EXPECT_EQ(f.at(12, 30), kWhite);
    EXPECT_EQ(f.at(13, 13), kRed);
    EXPECT_EQ(f.at(22, 22), kRed);
    EXPECT_EQ(f.at(23, 23), kGreen);
    EXPECT_EQ(f.at(40, 20), kGreen);
    EXPECT_EQ(f.at(62, 62), kRed);
    EXPECT_EQ(f.at(63, 30), kWhite);
}

TEST(Timeline, PlaceObjectThreeCanHideTheObject) {
    for (bool visible : {true, false}) {
        SwfWriter w = stage100();
        w.backgroundColor(kWhite);
        w.defineShape(1, square(0, 0, 2000, kRed), 3);
        w.rawTag(70, placeObject3Body({}, visible, std::nullopt));
        w.showFrame();
        EXPECT_EQ(draw(*play(w).player, 100, 100).at(50, 50), visible ? kRed : kWhite) << visible;
    }
}

TEST(Timeline, PlaceObjectOneColourTransform) {
    SwfWriter w = stage100();
    defineColourSquares(w);
    swf::ColorTransform toBlue;
    toBlue.rMul = 0;
    toBlue.bAdd = 255;
    w.placeObject(1, 1, {}, toBlue);
    w.showFrame();
    EXPECT_EQ(play(w).colour(), kBlue);
}

TEST(Timeline, FrameActionsSteerTheTimeline) {
    struct Case {
        const char* name;
        ActionBuilder actions;  // run in frame 1 of a 4-frame movie with labels
        int frameAfterStart;    // right after construction
        bool playing;
        int frameAfterTick;
    };
    std::vector<Case> cases = {
        {"stop", ActionBuilder().stop(), 1, false, 1},
        {"goto frame stops there", ActionBuilder().gotoFrame(2), 3, false, 3},
        {"goto and play", ActionBuilder().gotoFrame(2).play(), 3, true, 4},
        {"goto label", ActionBuilder().gotoLabel("Last"), 4, false, 4},
        {"labels ignore case", ActionBuilder().gotoLabel("SECOND").play(), 2, true, 3},
        {"unknown label", ActionBuilder().gotoLabel("nowhere"), 1, true, 2},
        {"next frame", ActionBuilder().nextFrame(), 2, false, 2},
        {"goto frame 2 pushed number", ActionBuilder().pushInt(3).gotoFrame2(true), 3, true, 4},
        {"goto frame 2 pushed label", ActionBuilder().pushString("last").gotoFrame2(false), 4,
         false, 4},
        {"goto frame 2 pushed digits", ActionBuilder().pushString("2").gotoFrame2(false), 2, false,
         2},
        {"wait for a loaded frame", ActionBuilder().waitForFrame(3, 1).stop(), 1, false, 1},
        {"wait for a frame past the end", ActionBuilder().waitForFrame(40, 1).stop(), 1, true, 2},
        {"wait for frame 2", ActionBuilder().pushInt(2).waitForFrame2(1).stop(), 1, false, 1},
        {"get url does nothing", ActionBuilder().getUrl("http://example.com", "_blank").stop(), 1,
         false, 1},
        {"unknown actions are skipped", ActionBuilder().raw(0xC7, {1, 2, 3}).raw(0x3F).stop(), 1,
         false, 1},
        {"jump over a stop", ActionBuilder().jump(1).stop(), 1, true, 2},
        {"if true jumps over a stop", ActionBuilder().pushInt(1).raw(0x9D, {1, 0}).stop(), 1, true,
         2},
        {"if false runs the stop", ActionBuilder().pushInt(0).raw(0x9D, {1, 0}).stop(), 1, false,
         1},
        {"constant pool label",
         ActionBuilder()
             .raw(0x88, {1, 0, 'l', 'a', 's', 't', 0})
             .raw(0x96, {8, 0})
             .gotoFrame2(false),
         4, false, 4},
        {"goto past the end clamps", ActionBuilder().gotoFrame(500), 4, false, 4},
    };
    for (Case& c : cases) {
        Played p = play(colourMovie({0, 1, 2, 3}, {{0, c.actions}}, {{1, "second"}, {3, "last"}}));
        EXPECT_EQ(p.player->currentFrame(), c.frameAfterStart) << c.name;
        EXPECT_EQ(p.player->isPlaying(), c.playing) << c.name;
        nextFrame(*p.player);
        EXPECT_EQ(p.player->currentFrame(), c.frameAfterTick) << c.name;
        EXPECT_EQ(p.colour(), kColours[size_t(c.frameAfterTick - 1)]) << c.name;
    }
}

TEST(Timeline, CallRunsAnotherFramesActionsWithoutGoingThere) {
    ActionBuilder callLast, callSelf, stop;
    callLast.pushString("last").raw(0x9E);
    callSelf.pushInt(2).raw(0x9E);
    stop.stop();
    Played p =
        play(colourMovie({0, 1, 2, 3}, {{0, callLast}, {1, callSelf}, {3, stop}}, {{3, "last"}}));
    EXPECT_EQ(p.player->currentFrame(), 1);
    EXPECT_FALSE(p.player->isPlaying());
    p.player->play();
    nextFrame(*p.player);  // frame 2 calls itself: the nesting stops it
    EXPECT_EQ(p.player->currentFrame(), 2);
    EXPECT_TRUE(p.player->isPlaying());
}

TEST(Timeline, GoingBackRunsTheTargetFramesActions) {
    // Frame 3 jumps back to frame 2, whose action stops there.
    Played p = play(colourMovie(
        {0, 1, 2}, {{1, ActionBuilder().stop()}, {2, ActionBuilder().gotoFrame(1).play()}}));
    nextFrame(*p.player);
    EXPECT_FALSE(p.player->isPlaying());
    EXPECT_EQ(p.player->currentFrame(), 2);
    p.player->play();
    nextFrame(*p.player);
    EXPECT_EQ(p.player->currentFrame(), 2);
    EXPECT_EQ(p.colour(), kGreen);
    EXPECT_FALSE(p.player->isPlaying());
}

TEST(Timeline, EndlessGotoLoopsEndTheTick) {
    ActionBuilder toSecond, toFirst;
    toSecond.gotoFrame(1).play();
    toFirst.gotoFrame(0).play();
    Played p = play(colourMovie({0, 1}, {{0, toSecond}, {1, toFirst}}));
    nextFrame(*p.player);
    SUCCEED() << "ended at frame " << p.player->currentFrame();
}

// Sprite 10: its frames show kColours[0..3] at depth 1.
void defineColourSprite(SwfWriter& w, const std::map<int, ActionBuilder>& actions = {}) {
    TagList body;
    colourFrames(body, {0, 1, 2, 3}, actions);
    w.defineSprite(10, body, 4);
}

TEST(Timeline, SpritesPlayOnTheirOwn) {
    SwfWriter w = stage100();
    defineColourSquares(w);
    defineColourSprite(w);
    w.placeObject2({.depth = 1, .character = 10});
    w.doAction(ActionBuilder().stop());
    w.showFrame();
    Played p = play(w);
    std::vector<swf::Rgba> seen;
    for (int i = 0; i < 6; ++i) {
        seen.push_back(p.colour());
        nextFrame(*p.player);
    }
    EXPECT_EQ(seen, (std::vector<swf::Rgba>{kRed, kGreen, kBlue, kBlack, kRed, kGreen}));
    EXPECT_EQ(p.player->currentFrame(), 1);
}

TEST(Timeline, SpritesKeepTheirStateWhenTheMovieLoops) {
    SwfWriter w = stage100();
    defineColourSquares(w);
    defineColourSprite(w);
    w.placeObject2({.depth = 1, .character = 10});
    w.showFrame();
    w.showFrame();  // the movie loops every two frames; the sprite every four
    Played p = play(w);
    std::vector<swf::Rgba> seen;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(p.colour());
        nextFrame(*p.player);
    }
    EXPECT_EQ(seen, (std::vector<swf::Rgba>{kRed, kGreen, kBlue, kBlack, kRed}));
}

TEST(Timeline, DeclaredFramesPastTheLastShowFrameAreEmpty) {
    SwfWriter w = stage100();
    defineColourSquares(w);
    TagList body;
    colourFrames(body, {0, 1});
    w.defineSprite(10, body, 4);  // four frames declared, two written
    w.placeObject2({.depth = 1, .character = 10});
    w.showFrame();
    Played p = play(w);
    std::vector<swf::Rgba> seen;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(p.colour());
        nextFrame(*p.player);
    }
    EXPECT_EQ(seen, (std::vector<swf::Rgba>{kRed, kGreen, kGreen, kGreen, kRed}));
}

TEST(Timeline, AMovieWhoseLoadingStopsEarlyWaitsAtItsLastLoadedFrame) {
    // Three frames declared; the last frame's ShowFrame and the End tag are
    // cut off, either from the bytes or by a shorter length in the header.
    auto setLength = [](std::vector<uint8_t>& b, size_t n) {
        for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(n >> (8 * i));
    };
    struct Case {
        const char* name;
        bool cutBytes;
    };
    for (Case c : {Case{"file ends early", true}, Case{"header length short", false}}) {
        std::vector<uint8_t> bytes = colourMovie({0, 1, 2}).bytes();
        size_t loaded = bytes.size() - 4;  // before the last ShowFrame and End
        if (c.cutBytes) bytes.resize(loaded);
        setLength(bytes, loaded);
        swf::Player p(load(bytes));
        std::vector<swf::Rgba> seen;
        for (int i = 0; i < 4; ++i) {
            seen.push_back(draw(p, 20, 20).at(10, 10));
            nextFrame(p);
        }
        EXPECT_EQ(seen, (std::vector<swf::Rgba>{kRed, kGreen, kGreen, kGreen})) << c.name;
        EXPECT_TRUE(p.isPlaying()) << c.name;
    }
}

TEST(Timeline, ActionsRunAfterTheFramesPlacements) {
    // The action can only reach the sprite if it is placed before the action runs.
    SwfWriter w = stage100();
    defineColourSquares(w);
    defineColourSprite(w);
    w.placeObject2({.depth = 1, .character = 10, .name = "inner"});
    w.doAction(ActionBuilder().setTarget("inner").gotoFrame(2).setTarget("").stop());
    w.showFrame();
    w.showFrame();
    Played p = play(w);
    EXPECT_EQ(p.colour(), kBlue);
    EXPECT_FALSE(p.player->isPlaying());
    nextFrame(*p.player);
    EXPECT_EQ(p.colour(), kBlue) << "the sprite was stopped by its goto";
}

TEST(Timeline, SetTargetPaths) {
    // A sprite inside a sprite, reached by slash and dot paths.
    for (const char* path : {"/outer/inner", "outer.inner", "_root.outer.inner", "OUTER/Inner"}) {
        SwfWriter w = stage100();
        defineColourSquares(w);
        defineColourSprite(w);
        TagList outer;
        outer.placeObject2({.depth = 1, .character = 10, .name = "inner"});
        outer.showFrame();
        w.defineSprite(11, outer, 1);
        w.placeObject2({.depth = 1, .character = 11, .name = "outer"});
        w.doAction(ActionBuilder().setTarget(path).gotoFrame(3).setTarget(""));
        w.showFrame();
        EXPECT_EQ(play(w).colour(), kBlack) << path;
    }
}

TEST(Timeline, SpriteActionsAddressTheSpriteAndItsParent) {
    SwfWriter w = stage100();
    defineColourSquares(w);
    // The sprite stops itself in its frame 2 and sends the movie to frame 3.
    defineColourSprite(w, {{1, ActionBuilder().stop().setTarget("_parent").gotoFrame(2)}});
    w.placeObject2({.depth = 2, .character = 10});
    w.showFrame();
    w.showFrame();
    w.placeObject2({.depth = 1, .character = 3});
    w.showFrame();
    Played p = play(w);
    nextFrame(*p.player);
    EXPECT_EQ(p.player->currentFrame(), 3);
    EXPECT_FALSE(p.player->isPlaying());
    p.player->play();
    nextFrame(*p.player);
    EXPECT_EQ(p.colour(), kGreen) << "the sprite stays stopped on top";
}

TEST(Timeline, MoveChangesOnlyWhatIsGiven) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    defineColourSquares(w);
    swf::ColorTransform half;
    half.aMul = 0.5f;
    w.placeObject2({.depth = 1, .character = 1, .matrix = swf::Transform{0.5, 0, 0, 0.5, 0, 0}});
    w.showFrame();
    w.placeObject2({.depth = 1, .move = true, .cxform = half});
    w.showFrame();
    w.placeObject2({.depth = 1, .character = 3, .move = true});  // replaces the character
    w.showFrame();
    Played p = play(w);
    nextFrame(*p.player);
    Frame f = draw(*p.player, 100, 100);
    EXPECT_TRUE(near(f.at(20, 20), {255, 127, 127, 255}));
    EXPECT_EQ(f.at(70, 70), kWhite) << "the matrix stayed";
    nextFrame(*p.player);
    f = draw(*p.player, 100, 100);
    EXPECT_TRUE(near(f.at(20, 20), {127, 127, 255, 255}))
        << "the new character keeps the placement";
    EXPECT_EQ(f.at(70, 70), kWhite);
}

}  // namespace
