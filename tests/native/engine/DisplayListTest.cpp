// Display lists: handles that outlive their objects, what timeline jumps do
// to children the timeline placed and to those a script placed, and the
// execution order of clips.
#include <gtest/gtest.h>

#include "EngineFixtures.h"
#include "swf/display/Stage.h"
#include "swf/movie/Movie.h"

using namespace engine_tests;
using testing_support::SwfWriter;
using testing_support::TagList;

namespace {

// Shape 1 (a square) and sprite 2 (two frames of it, so it has a timeline
// state of its own).
void defineParts(SwfWriter& w) {
    w.defineShape(1, square(0, 0, 400, kRed), 3);
    TagList body;
    body.placeObject2({.depth = 1, .character = 1});
    body.showFrame();
    body.showFrame();
    w.defineSprite(2, body, 2);
}

struct Running {
    std::shared_ptr<const swf::Movie> movie;
    swf::Stage stage;
    explicit Running(const SwfWriter& w) : movie(load(w)), stage(movie, nullptr) {}
    swf::DisplayObject* at(int depth) {
        auto it = stage.root().children.find(depth);
        return it == stage.root().children.end() ? nullptr : it->second.get();
    }
};

TEST(DisplayList, AHandleAnswersNullOnceItsObjectIsRemoved) {
    SwfWriter w = stage100();
    defineParts(w);
    w.placeObject2({.depth = 1, .character = 2});
    w.showFrame();
    w.removeObject2(1);
    w.showFrame();
    Running r(w);
    swf::DisplayHandle clip = r.at(1)->handle();
    swf::DisplayHandle inner = r.at(1)->asContainer()->children.at(1)->handle();
    ASSERT_TRUE(clip);
    r.stage.tick();
    EXPECT_FALSE(clip);
    EXPECT_FALSE(inner) << "the removed clip's children are gone with it";
}

TEST(DisplayList, TimelineJumpsLeaveScriptPlacedChildrenAlone) {
    SwfWriter w = stage100();
    defineParts(w);
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    w.removeObject2(1);
    w.showFrame();
    Running r(w);
    const int scriptDepth = swf::kFirstScriptDepth + 1000;
    swf::DisplayObject* attached = r.stage.attach(r.stage.root(), 2, scriptDepth, "made");
    ASSERT_NE(attached, nullptr);
    swf::DisplayHandle handle = attached->handle();
    // One a script put among the timeline's depths goes when the timeline
    // goes back.
    swf::DisplayObject* low = r.stage.attach(r.stage.root(), 2, 1000, "low");
    ASSERT_NE(low, nullptr);
    r.stage.gotoFrame(r.stage.root(), 1);
    r.stage.gotoFrame(r.stage.root(), 0);
    EXPECT_TRUE(handle);
    EXPECT_EQ(r.at(scriptDepth), handle.get());
    EXPECT_NE(r.at(1), nullptr) << "the timeline's own child is back";
    EXPECT_EQ(r.at(1000), nullptr);
}

TEST(DisplayList, GoingBackKeepsTheSameInstanceAndRemakesLaterOnes) {
    SwfWriter w = stage100();
    defineParts(w);
    // Depth 1: one instance from frame 1 on. Depth 2: an instance on frame 1,
    // removed on frame 2, and a new instance of the same sprite on frame 3.
    w.placeObject2({.depth = 1, .character = 2});
    w.placeObject2({.depth = 2, .character = 2});
    w.showFrame();
    w.removeObject2(2);
    w.showFrame();
    w.placeObject2({.depth = 2, .character = 2});
    w.showFrame();
    Running r(w);
    r.stage.gotoFrame(r.stage.root(), 2);
    swf::DisplayHandle kept = r.at(1)->handle();
    swf::DisplayHandle later = r.at(2)->handle();
    r.at(1)->asClip()->frame = 1;  // its own timeline has moved on
    r.stage.gotoFrame(r.stage.root(), 0);
    EXPECT_TRUE(kept);
    EXPECT_EQ(r.at(1)->asClip()->frame, 1) << "the same instance keeps its state";
    EXPECT_FALSE(later) << "the frame-3 instance is not the frame-1 one";
    ASSERT_NE(r.at(2), nullptr);
    EXPECT_EQ(r.at(2)->asClip()->frame, 0);
}

TEST(DisplayList, ClipsRunNewestFirst) {
    SwfWriter w = stage100();
    defineParts(w);
    w.placeObject2({.depth = 5, .character = 2, .name = "first"});
    w.placeObject2({.depth = 1, .character = 2, .name = "second"});
    w.showFrame();
    Running r(w);
    r.stage.attach(r.stage.root(), 2, 300, "third");
    std::vector<std::string> order;
    r.stage.forEachClipNewestFirst([&](swf::MovieClip& clip) {
        order.push_back(&clip == &r.stage.root() ? "root" : clip.name);
    });
    EXPECT_EQ(order, (std::vector<std::string>{"third", "second", "first", "root"}));
}

}  // namespace
