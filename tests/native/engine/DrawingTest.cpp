// The drawing API: what scripts draw into a clip shows under its children,
// through the shapes' fill and line path, and counts in its bounds.
#include <gtest/gtest.h>

#include "EngineFixtures.h"
#include "swf/display/Drawing.h"
#include "swf/display/HitTest.h"

using namespace engine_tests;
using testing_support::ActionBuilder;

namespace {

// `target.method(args)`, the result dropped.
void callOn(ActionBuilder& a, const std::string& target, const std::string& method,
            const std::vector<double>& args) {
    // The arguments go on in reverse, so the first ends up on top, under the count, the object and
    // the method name. An empty list pushes just a count of 0.
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.pushDouble(*it);
    a.pushInt(int32_t(args.size())).pushString(target).getVariable().pushString(method);
    a.callMethod().pop();
}

swf::Rgba pixel(const std::vector<uint8_t>& movie, int x, int y) {
    // Each call plays the movie afresh, so one sample can't affect the next.
    swf::Player player(load(movie));
    return draw(player, 100, 100).at(x, y);
}

}  // namespace

TEST(DrawingApi, FillsAndLinesShowAtTheirPixels) {
    auto w = stage100();
    w.backgroundColor(kWhite);
    ActionBuilder a;
    // Calls _root.createEmptyMovieClip("d", 1), with the depth pushed before the name.
    a.pushDouble(1).pushString("d").pushInt(2).pushString("_root").getVariable();
    a.pushString("createEmptyMovieClip").callMethod().pop();
    // Script coordinates are in pixels, unlike the shape builder's 20 units to the pixel, so this
    // square covers 10 to 60 on both axes.
    callOn(a, "d", "beginFill", {0xFF0000, 100});
    callOn(a, "d", "moveTo", {10, 10});
    callOn(a, "d", "lineTo", {60, 10});
    callOn(a, "d", "lineTo", {60, 60});
    callOn(a, "d", "lineTo", {10, 60});
    // The path stops at (10, 60). Ending the fill supplies the missing left edge.
    callOn(a, "d", "endFill", {});
    // A 6 px line along y = 80 reaches from 77 to 83, so row 80 is blue and row 85 stays white.
    callOn(a, "d", "lineStyle", {6, 0x0000FF, 100});
    callOn(a, "d", "moveTo", {70, 80});
    callOn(a, "d", "lineTo", {95, 80});
    callOn(a, "d", "lineStyle", {});
    callOn(a, "d", "moveTo", {70, 90});
    callOn(a, "d", "lineTo", {95, 90});  // no line style: nothing drawn
    w.doAction(a);
    w.showFrame();
    auto movie = w.bytes();
    struct Case {
        int x, y;
        swf::Rgba expected;
    } cases[] = {
        {30, 30, kRed},  {5, 5, kWhite},   {65, 30, kWhite},
        {80, 80, kBlue}, {80, 85, kWhite}, {80, 90, kWhite},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(pixel(movie, c.x, c.y), c.expected)) << c.x << "," << c.y;
}

TEST(DrawingApi, DrawnContentIsUnderTheChildrenAndClearRemovesIt) {
    for (bool cleared : {false, true}) {
        auto w = stage100();
        w.backgroundColor(kWhite);
        // The child covers the top left 20 px. Pixel (10, 10) lies under both it and the drawing
        // and must stay green, while (50, 50) shows the drawing alone.
        w.defineShape(1, square(0, 0, 400, kGreen));
        w.placeObject2({.depth = 1, .character = 1});
        ActionBuilder a;
        callOn(a, "_root", "beginFill", {0xFF0000, 100});
        callOn(a, "_root", "moveTo", {0, 0});
        callOn(a, "_root", "lineTo", {100, 0});
        callOn(a, "_root", "lineTo", {100, 100});
        callOn(a, "_root", "lineTo", {0, 100});
        // The fill is never ended here, and it still has to show when the drawing is not cleared.
        if (cleared) callOn(a, "_root", "clear", {});
        w.doAction(a);
        w.showFrame();
        auto movie = w.bytes();
        EXPECT_TRUE(near(pixel(movie, 10, 10), kGreen));
        EXPECT_TRUE(near(pixel(movie, 50, 50), cleared ? kWhite : kRed)) << cleared;
    }
}

TEST(DrawingApi, OutlinesCloseAndFillByOddWindings) {
    swf::Drawing d;
    swf::FillStyle fill;
    fill.color = kRed;
    d.beginFill(fill);
    // An outer square left open (endFill closes it), then an inner one: a hole.
    d.moveTo({0, 0});
    d.lineTo({1000, 0});
    d.lineTo({1000, 1000});
    d.lineTo({0, 1000});
    // A moveTo within a fill starts a second outline of the same fill. Both outlines run the same
    // way round, so counting by direction would fill the middle. Counting crossings gives two at
    // (500, 500), which is outside, and one at (500, 150), which is inside.
    d.moveTo({300, 300});
    d.lineTo({700, 300});
    d.lineTo({700, 700});
    d.lineTo({300, 700});
    d.endFill();
    struct Case {
        swf::Point p;
        bool inside;
    } cases[] = {{{100, 500}, true},
                 {{500, 500}, false},
                 {{900, 900}, true},
                 {{1100, 500}, false},
                 {{500, 150}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(swf::geometryContains(d.geometry(), c.p), c.inside) << c.p.x << "," << c.p.y;
    // No line style is set, so the bounds are those of the points themselves.
    swf::Rect b = d.bounds();
    EXPECT_EQ(b.xMin, 0);
    EXPECT_EQ(b.yMax, 1000);
}

TEST(DrawingApi, BoundsGrowByHalfTheLineWidth) {
    swf::Drawing d;
    swf::LineStyle line;
    line.width = 200;
    d.setLineStyle(line);
    d.moveTo({0, 0});
    d.lineTo({1000, 0});
    swf::Rect b = d.bounds();
    // Half of 200 is added on every side, also past the ends of the line, so a flat line from 0 to
    // 1000 gets a box from -100 to 1100 by -100 to 100.
    EXPECT_EQ(b.xMin, -100);
    EXPECT_EQ(b.xMax, 1100);
    EXPECT_EQ(b.yMin, -100);
    EXPECT_EQ(b.yMax, 100);
    d.clear();
    EXPECT_TRUE(d.empty());
    EXPECT_TRUE(d.bounds().empty());
}
