// Coverage and compositing of filled shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "Canvas.h"

using namespace swf;
using namespace raster_test;

namespace {

TEST(Fill, SquareInteriorIsSolidAndOutsideUntouched) {
    Canvas c(16, 16);
    std::vector<Edge> edges;
    addRect(edges, 4, 4, 12, 12, 1);
    Paint red = solid(255, 0, 0);
    Rasterizer().fill(c.surface(), edges, {&red, 1});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
            EXPECT_EQ(c.at(x, y), inside ? 0xFFFF0000u : 0u) << x << "," << y;
        }
}

TEST(Fill, RowsFollowTheSurfaceStride) {
    const int width = 8, height = 6, stride = 11;
    std::vector<uint32_t> pixels(size_t(stride) * height, 0x12345678u);
    Surface s{pixels.data(), width, height, stride};
    std::vector<Edge> edges;
    addRect(edges, -2, -2, 20, 20, 1);  // covers the whole surface and more
    Paint p = solid(0, 0, 0);
    Rasterizer().fill(s, edges, {&p, 1});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < stride; ++x)
            ASSERT_EQ(pixels[size_t(y) * stride + x], x < width ? 0xFF000000u : 0x12345678u)
                << x << "," << y;
}

TEST(Fill, EdgesThroughPixelMiddlesGiveHalfCoverage) {
    Canvas c(16, 16);
    std::vector<Edge> edges;
    addRect(edges, 2.5f, 3.5f, 10.5f, 9.5f, 1);
    Paint white = solid(255, 255, 255);
    Rasterizer().fill(c.surface(), edges, {&white, 1});
    EXPECT_NEAR(c.alpha(2, 5), 128, 1);   // left edge
    EXPECT_NEAR(c.alpha(10, 5), 128, 1);  // right edge
    EXPECT_NEAR(c.alpha(5, 3), 128, 1);   // top edge
    EXPECT_NEAR(c.alpha(5, 9), 128, 1);   // bottom edge
    EXPECT_NEAR(c.alpha(2, 3), 64, 1);    // corner: a quarter
    EXPECT_EQ(c.alpha(5, 5), 255u);
    EXPECT_EQ(c.alpha(1, 5), 0u);
}

// Coverage counts 4 x 4 samples per pixel at (k + 1/2) / 4, so an edge moves
// a pixel's coverage in steps of a quarter; a sample on an edge counts as
// lying right of it.
TEST(Fill, EdgeCoverageCountsQuarterSamples) {
    struct Case {
        float right;     // right edge of a square starting at x = 1, within pixel 3
        uint32_t alpha;  // of pixel 3
    } cases[] = {
        {3.1f, 0},    // left of the first sample
        {3.125f, 0},  // on the first sample
        {3.13f, 64}, {3.3f, 64}, {3.45f, 128}, {3.5f, 128}, {3.7f, 192}, {3.95f, 255}, {4.0f, 255},
    };
    for (const Case& k : cases) {
        Canvas c(8, 4);
        std::vector<Edge> edges;
        addRect(edges, 1, 0, k.right, 4, 1);
        Paint white = solid(255, 255, 255);
        Rasterizer().fill(c.surface(), edges, {&white, 1});
        EXPECT_NEAR(c.alpha(3, 1), k.alpha, 1) << "right edge at " << k.right;
        EXPECT_EQ(c.alpha(2, 1), 255u) << "right edge at " << k.right;
    }
    // Rows count the same way: a top edge at 1.3 leaves three of four sample rows.
    Canvas c(4, 4);
    std::vector<Edge> edges;
    addRect(edges, 0, 1.3f, 4, 4, 1);
    Paint white = solid(255, 255, 255);
    Rasterizer().fill(c.surface(), edges, {&white, 1});
    EXPECT_NEAR(c.alpha(1, 1), 192, 1);
}

TEST(Fill, DiagonalEdgeCoversHalfOfEachPixelOnIt) {
    Canvas c(8, 8);
    std::vector<Edge> edges;
    addPolygon(edges, {{0, 0}, {8, 8}, {0, 8}}, 1);
    Paint white = solid(255, 255, 255);
    Rasterizer().fill(c.surface(), edges, {&white, 1});
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(c.alpha(i, i), 128, 1) << i;
    EXPECT_EQ(c.alpha(1, 5), 255u);
    EXPECT_EQ(c.alpha(5, 1), 0u);
}

// Two fills meeting at an edge that is not on pixel borders: along the shared
// edge the two coverages must add up to an opaque pixel.
TEST(Fill, SharedEdgeBetweenTwoFillsHasNoSeam) {
    struct Case {
        const char* name;
        Point a, b;  // the shared edge, from top to bottom
    };
    const Case cases[] = {
        {"vertical", {8.3f, 0}, {8.3f, 16}},
        {"half pixel", {8.5f, 0}, {8.5f, 16}},
        {"slanted", {3.2f, 0}, {12.7f, 16}},
        {"slanted back", {15.9f, 0}, {0.2f, 16}},
    };
    for (const Case& k : cases) {
        Canvas c(16, 16);
        std::vector<Edge> edges;
        // Left region fill 1, right region fill 2, the middle edge has both.
        auto line = [&](Point a, Point b, uint16_t f0, uint16_t f1) {
            edges.push_back({a, {}, b, false, f0, f1});
        };
        line({0, 0}, k.a, 0, 1);
        line(k.a, k.b, 2, 1);
        line(k.b, {0, 16}, 0, 1);
        line({0, 16}, {0, 0}, 0, 1);
        line(k.a, {16, 0}, 2, 0);
        line({16, 0}, {16, 16}, 2, 0);
        line({16, 16}, k.b, 2, 0);
        Paint paints[] = {solid(255, 0, 0), solid(0, 0, 255)};
        Rasterizer().fill(c.surface(), edges, paints);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(c.alpha(x, y), 255u) << k.name << " " << x << "," << y;
    }
}

TEST(Fill, SharedEdgeOverBackdropShowsNoBackdrop) {
    Canvas c(16, 4, 0xFF00FF00u);  // opaque green backdrop
    std::vector<Edge> edges;
    addRect(edges, 0, 0, 7.4f, 4, 1);
    // Right half drawn as its own contour with fill 2 on the same line.
    addRect(edges, 7.4f, 0, 16, 4, 2);
    Paint paints[] = {solid(255, 0, 0), solid(0, 0, 255)};
    Rasterizer().fill(c.surface(), edges, paints);
    EXPECT_LE(c.green(7, 1), 1u);
    EXPECT_NEAR(c.red(7, 1) + c.blue(7, 1), 255, 1);
}

TEST(Fill, OverlappingContoursOfOneFillUseNonzeroWinding) {
    Canvas c(20, 20);
    std::vector<Edge> edges;
    addRect(edges, 2, 2, 12, 12, 1);
    addRect(edges, 8, 8, 18, 18, 1);  // same direction: overlap stays filled
    Paint p = solid(0, 0, 0, 128);
    Rasterizer().fill(c.surface(), edges, {&p, 1});
    EXPECT_EQ(c.alpha(10, 10), c.alpha(4, 4));  // overlap drawn once, not twice
    EXPECT_EQ(c.alpha(4, 4), 128u);
    EXPECT_EQ(c.alpha(15, 15), 128u);
    EXPECT_EQ(c.alpha(15, 4), 0u);
}

TEST(Fill, ReversedInnerContourIsAHole) {
    Canvas c(20, 20);
    std::vector<Edge> edges;
    addRect(edges, 2, 2, 18, 18, 1);
    addPolygon(edges, {{6, 6}, {6, 14}, {14, 14}, {14, 6}}, 1);  // opposite turn
    Paint p = solid(0, 0, 0);
    Rasterizer().fill(c.surface(), edges, {&p, 1});
    EXPECT_EQ(c.alpha(10, 10), 0u);
    EXPECT_EQ(c.alpha(4, 10), 255u);
}

TEST(Fill, EdgeWithSameFillOnBothSidesDrawsNothing) {
    Canvas c(8, 8);
    std::vector<Edge> edges{{{4.5f, 0}, {}, {4.5f, 8}, false, 1, 1}};
    addRect(edges, 0, 0, 8, 8, 1);
    Paint p = solid(0, 0, 0);
    Rasterizer().fill(c.surface(), edges, {&p, 1});
    EXPECT_EQ(c.alpha(4, 4), 255u);
}

// A disc of quadratic curves: the covered area matches pi r^2.
TEST(Fill, CurvedDiscCoversItsArea) {
    Canvas c(64, 64);
    std::vector<Edge> edges;
    const double r = 25, cx = 32, cy = 32;
    const int n = 8;
    const double step = 2 * std::numbers::pi / n;
    for (int i = 0; i < n; ++i) {
        double a0 = i * step, a1 = (i + 1) * step, am = (a0 + a1) / 2;
        double rc = r / std::cos(step / 2);  // control point on the tangents' crossing
        Edge e;
        e.from = {float(cx + r * std::cos(a0)), float(cy + r * std::sin(a0))};
        e.ctrl = {float(cx + rc * std::cos(am)), float(cy + rc * std::sin(am))};
        e.to = {float(cx + r * std::cos(a1)), float(cy + r * std::sin(a1))};
        e.curve = true;
        e.fill1 = 1;
        edges.push_back(e);
    }
    Paint p = solid(0, 0, 0);
    Rasterizer().fill(c.surface(), edges, {&p, 1});
    double sum = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) sum += c.alpha(x, y) / 255.0;
    // Eight quadratic arcs bulge slightly beyond the circle (about 0.03 %).
    EXPECT_NEAR(sum, std::numbers::pi * r * r, 0.01 * std::numbers::pi * r * r);
    EXPECT_EQ(c.alpha(32, 32), 255u);
    EXPECT_EQ(c.alpha(32, 5), 0u);
}

TEST(Fill, ShapesPartlyOutsideTheTargetAreClipped) {
    Canvas c(10, 10);
    std::vector<Edge> edges;
    addRect(edges, -5, -5, 5, 15, 1);  // crosses left, top and bottom
    addRect(edges, 8, 2, 30, 4, 1);    // crosses the right border
    Paint p = solid(0, 0, 0);
    Rasterizer().fill(c.surface(), edges, {&p, 1});
    EXPECT_EQ(c.alpha(0, 0), 255u);
    EXPECT_EQ(c.alpha(4, 9), 255u);
    EXPECT_EQ(c.alpha(5, 0), 0u);
    EXPECT_EQ(c.alpha(9, 3), 255u);
    EXPECT_EQ(c.alpha(9, 5), 0u);
}

TEST(Fill, TranslucentFillBlendsOverBackdrop) {
    Canvas c(4, 4, 0xFF0000FFu);  // opaque blue
    std::vector<Edge> edges;
    addRect(edges, 0, 0, 4, 4, 1);
    Paint p = solid(255, 0, 0, 128);
    Rasterizer().fill(c.surface(), edges, {&p, 1});
    EXPECT_EQ(c.alpha(1, 1), 255u);
    EXPECT_NEAR(c.red(1, 1), 128, 1);
    EXPECT_NEAR(c.blue(1, 1), 127, 1);
}

TEST(Fill, FillIndicesBeyondThePaintListAreIgnored) {
    Canvas c(8, 8);
    std::vector<Edge> edges;
    addRect(edges, 0, 0, 8, 8, 7);
    Paint p = solid(0, 0, 0);
    Rasterizer().fill(c.surface(), edges, {&p, 1});
    EXPECT_EQ(c.alpha(4, 4), 0u);
}

TEST(Fill, HostileCoordinatesFinish) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Canvas c(32, 32);
    std::vector<Edge> edges;
    addPolygon(edges, {{nan, 0}, {10, 10}, {0, 10}}, 1);
    addPolygon(edges, {{-inf, -inf}, {inf, 5}, {3, inf}}, 1);
    addPolygon(edges, {{-1e30f, -1e30f}, {1e30f, 3}, {5, 1e30f}}, 1);
    addPolygon(edges, {{-3e9f, 16}, {3e9f, 16.5f}, {3e9f, 20}}, 1);
    edges.push_back({{1e30f, -1e30f}, {-1e30f, 1e30f}, {1e30f, 1e30f}, true, 1, 0});
    edges.push_back({{0, 0}, {nan, 5}, {5, 5}, true, 1, 0});
    Paint p = solid(0, 0, 0);
    Rasterizer r;
    r.fill(c.surface(), edges, {&p, 1});
    for (uint32_t px : c.pixels) ASSERT_LE(px >> 24, 255u);  // finished, pixels valid
}

TEST(Fill, MillionTinyEdgesFinish) {
    Canvas c(256, 256);
    std::vector<Edge> edges;
    edges.reserve(1000000);
    uint32_t seed = 1;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 250000; ++i) {
        float x = rnd() * 300 - 20, y = rnd() * 300 - 20;
        addRect(edges, x, y, x + rnd() * 3, y + rnd() * 3, 1 + (i & 1));
    }
    Paint paints[] = {solid(255, 0, 0), solid(0, 0, 255, 100)};
    Rasterizer().fill(c.surface(), edges, paints);
    SUCCEED();
}

// Tens of thousands of outlines over the same pixel push its sums past 32
// bits: they must wrap (not overflow, which the sanitizers stop) and leave
// every other pixel alone, whether the shape has one fill (summed in place)
// or two (summed from sorted cells).
TEST(Fill, SumsPastThirtyTwoBitsStayInTheirPixel) {
    for (uint16_t leftFill : {0, 2}) {
        std::vector<Edge> edges;
        for (int i = 0; i < 80000; ++i) {
            const Point a{2.25f, 2.25f}, b{2.75f, 2.25f}, c{2.75f, 2.75f}, d{2.25f, 2.75f};
            for (auto [from, to] :
                 {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}})
                edges.push_back({from, {}, to, false, leftFill, 1});
        }
        Canvas canvas(8, 8);
        Paint paints[2] = {solid(255, 0, 0), solid(0, 0, 255)};
        Rasterizer().fill(canvas.surface(), edges, paints);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (x != 2 || y != 2)
                    EXPECT_EQ(canvas.at(x, y), 0u) << leftFill << ": " << x << "," << y;
    }
}

}  // namespace
