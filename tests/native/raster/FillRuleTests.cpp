// Even-odd and nonzero filling of outlines that wind around a point twice.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Canvas.h"

using namespace swf;
using namespace raster_test;

namespace {

// A five-pointed star drawn in one stroke: its centre pentagon is wound twice.
void addStar(std::vector<Edge>& out, float cx, float cy, float r, uint16_t fill) {
    std::vector<Point> pts;
    for (int i = 0; i < 5; ++i) {
        double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        pts.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
    }
    for (size_t i = 0; i < pts.size(); ++i)
        out.push_back({pts[i], {}, pts[(i + 1) % pts.size()], false, fill, 0});
}

struct RuleCase {
    FillRule rule;
    bool antialias;
    uint32_t centreAlpha;  // where the outline winds twice
};

const RuleCase kRuleCases[] = {
    {FillRule::NonZero, true, 255},
    {FillRule::EvenOdd, true, 0},
    {FillRule::NonZero, false, 255},
    {FillRule::EvenOdd, false, 0},
};

TEST(FillRule, SelfCrossingStarLeavesItsCentreEmptyOnlyUnderEvenOdd) {
    for (const RuleCase& k : kRuleCases) {
        Canvas c(40, 40);
        std::vector<Edge> edges;
        addStar(edges, 20, 20, 18, 1);
        Paint p = solid(255, 255, 255);
        Rasterizer r;
        r.setAntialiasing(k.antialias);
        r.fill(c.surface(), edges, {&p, 1}, nullptr, k.rule);
        SCOPED_TRACE(testing::Message() << "rule " << int(k.rule) << " aa " << k.antialias);
        EXPECT_EQ(c.alpha(20, 20), k.centreAlpha);
        EXPECT_EQ(c.alpha(20, 5), 255u);  // the top point, wound once
        EXPECT_EQ(c.alpha(1, 38), 0u);    // outside
    }
}

TEST(FillRule, NestedSquaresOfOneDirectionMakeAHoleUnderEvenOdd) {
    for (const RuleCase& k : kRuleCases) {
        Canvas c(20, 20);
        std::vector<Edge> edges;
        addRect(edges, 2, 2, 18, 18, 1);
        addRect(edges, 6.5f, 6, 14, 14, 1);  // same direction as the outer square
        Paint p = solid(255, 0, 0);
        Rasterizer r;
        r.setAntialiasing(k.antialias);
        r.fill(c.surface(), edges, {&p, 1}, nullptr, k.rule);
        SCOPED_TRACE(testing::Message() << "rule " << int(k.rule) << " aa " << k.antialias);
        EXPECT_EQ(c.alpha(10, 10), k.centreAlpha);
        EXPECT_EQ(c.alpha(4, 10), 255u);
        if (k.antialias)
            EXPECT_NEAR(c.alpha(6, 10), k.centreAlpha ? 255 : 128, 1);  // half-pixel edge
    }
}

// Three windings: still odd, so filled.
TEST(FillRule, TripleWindingIsFilledUnderEvenOdd) {
    Canvas c(12, 12);
    std::vector<Edge> edges;
    for (int i = 0; i < 3; ++i) addRect(edges, 1, 1, 11, 11, 1);
    Paint p = solid(0, 0, 255);
    Rasterizer().fill(c.surface(), edges, {&p, 1}, nullptr, FillRule::EvenOdd);
    EXPECT_EQ(c.alpha(5, 5), 255u);
}

// Even-odd keeps the two fills of a shared edge complementary, so no seam.
TEST(FillRule, EvenOddSharedEdgeHasNoSeam) {
    const Point tops[] = {{8.3f, 0}, {3.2f, 0}, {15.9f, 0}};
    const Point bottoms[] = {{8.3f, 16}, {12.7f, 16}, {0.2f, 16}};
    for (int i = 0; i < 3; ++i) {
        Canvas c(16, 16, 0xFF00FF00u);
        Point a = tops[i], b = bottoms[i];
        std::vector<Edge> edges = {
            {{0, 0}, {}, a, false, 0, 1},   {a, {}, b, false, 2, 1},
            {b, {}, {0, 16}, false, 0, 1},  {{0, 16}, {}, {0, 0}, false, 0, 1},
            {a, {}, {16, 0}, false, 2, 0},  {{16, 0}, {}, {16, 16}, false, 2, 0},
            {{16, 16}, {}, b, false, 2, 0},
        };
        Paint paints[] = {solid(255, 0, 0), solid(0, 0, 255)};
        Rasterizer().fill(c.surface(), edges, paints, nullptr, FillRule::EvenOdd);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_LE(c.green(x, y), 1u) << i << " " << x << "," << y;
    }
}

TEST(FillRule, MaskFollowsTheRule) {
    std::vector<Edge> edges;
    addRect(edges, 2, 2, 18, 18, 1);
    addRect(edges, 6, 6, 14, 14, 1);
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        std::vector<uint8_t> mask(20 * 20, 0);
        Rasterizer().fillMask(mask.data(), 20, 20, 20, edges, nullptr, rule);
        EXPECT_EQ(mask[10 * 20 + 10], rule == FillRule::EvenOdd ? 0 : 255);
        EXPECT_EQ(mask[10 * 20 + 4], 255);
    }
}

// An outline repeated many times, each edge back to back, piles up in one
// cell sums larger than a cell holds; the fill rules must still see the true
// sum. The outline covers the upper halves of pixels 3..10 of row 10, so under
// even-odd an odd count draws exactly what one copy draws and a count
// divisible by four draws nothing; under nonzero any count from two up draws
// what two copies draw.
TEST(FillRule, RepeatedOutlineKeepsItsWindingCount) {
    auto draw = [](int copies, FillRule rule) {
        std::vector<Edge> once, edges;
        addRect(once, 3, 10, 11, 10.5f, 1);
        for (const Edge& e : once)
            for (int i = 0; i < copies; ++i) edges.push_back(e);
        Canvas c(16, 16);
        Paint p = solid(255, 255, 255);
        Rasterizer().fill(c.surface(), edges, {&p, 1}, nullptr, rule);
        return c.pixels;
    };
    const std::vector<uint32_t> one = draw(1, FillRule::EvenOdd), none(16 * 16, 0);
    const std::vector<uint32_t> two = draw(2, FillRule::NonZero);
    ASSERT_NE(one, none);
    ASSERT_NE(two, one);
    for (int copies : {3, 41, 4001}) EXPECT_EQ(draw(copies, FillRule::EvenOdd), one) << copies;
    for (int copies : {4, 40, 4000}) EXPECT_EQ(draw(copies, FillRule::EvenOdd), none) << copies;
    for (int copies : {8, 4000}) EXPECT_EQ(draw(copies, FillRule::NonZero), two) << copies;
}

}  // namespace
