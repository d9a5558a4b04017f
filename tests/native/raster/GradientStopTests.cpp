// Gradient stops as movies write them: shared ratios and ratios that fall back.
#include <gtest/gtest.h>

#include "Canvas.h"

using namespace swf;
using namespace raster_test;

namespace {

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kCyan{0, 255, 255, 255},
    kMagenta{255, 0, 255, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};

// Stops whose ratios fall back are not sorted: each only starts the segment
// up to the next stop that lies further on.
TEST(GradientStops, RatiosThatFallBackOnlyStartTheNextSegment) {
    Gradient g;
    g.stops = {{31, kRed},      {80, kGreen}, {50, kCyan},
               {100, kMagenta}, {200, kBlue}, {150, kYellow}};
    auto ramp = GradientRamp::build(g);
    struct Case {
        int k;
        Rgba expected;
    };
    const Case cases[] = {
        {0, kRed},       {31, kRed},
        {80, kGreen},    {90, {204, 51, 255, 255}},  // cyan at 50 to magenta at 100, 0.8 of the way
        {100, kMagenta}, {150, {127, 0, 255, 255}},  // magenta to blue, half way (truncated)
        {200, kBlue},    {201, kYellow},  // past every stop that lies further on: the last stop
        {255, kYellow},
    };
    for (const Case& c : cases) EXPECT_EQ(ramp->colors[c.k], c.expected) << c.k;
}

// Two stops on one ratio: the first ends the segment below it, the last
// starts the one above; past the end the first of the end stops pads.
TEST(GradientStops, SharedRatiosSplitTheSegments) {
    const Rgba a{230, 82, 88, 255}, b{2, 128, 205, 255}, c{252, 77, 77, 255}, d{0, 82, 155, 255};
    Gradient g;
    g.stops = {{0, a}, {0, b}, {255, c}, {255, d}};
    auto ramp = GradientRamp::build(g);
    EXPECT_EQ(ramp->colors[0], a);
    EXPECT_EQ(ramp->colors[255], c);
    EXPECT_NEAR(ramp->colors[128].b, (205 + 77) / 2, 1);  // b to c
    g.stops = {{70, a}, {70, b}, {140, c}, {140, d}};
    ramp = GradientRamp::build(g);
    EXPECT_EQ(ramp->colors[10], a);
    EXPECT_EQ(ramp->colors[70], a);
    EXPECT_EQ(ramp->colors[71].b, 203);  // b to c, one step in
    EXPECT_EQ(ramp->colors[140], c);
    EXPECT_EQ(ramp->colors[141], d);
}

// A radial fill over a square larger than its circle pads with the end
// colour: corners outside the circle must not show the backdrop.
TEST(GradientStops, RadialPadFillsBeyondTheCircle) {
    const Rgba inner{0, 0, 255, 255}, outer{255, 0, 0, 255}, hidden{0, 255, 0, 255};
    Gradient g;
    g.stops = {{0, inner}, {255, outer}, {255, hidden}};
    Paint p;
    p.kind = Paint::Kind::Radial;
    p.ramp = GradientRamp::build(g);
    p.toDevice = Transform::translate(20, 20) * Transform::scale(15.0 / 16384, 15.0 / 16384);
    Canvas c(40, 40, 0xFF000000u);
    std::vector<Edge> edges;
    addRect(edges, 0, 0, 40, 40, 1);
    Rasterizer().fill(c.surface(), edges, {&p, 1});
    EXPECT_GT(c.blue(19, 19), 230u);  // by the centre: inner
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}, {20, 37}})
        EXPECT_EQ(c.at(x, y), 0xFFFF0000u) << x << "," << y;
}

}  // namespace
