// The banded one-style sweep against the cell buffer and its sorted-cell
// sweep: for the same edges, every pixel must get exactly the same coverage,
// whatever the shape's size, position, winding or number of bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "swf/raster/BandCoverage.h"
#include "swf/raster/CellBuffer.h"
#include "swf/raster/Rasterizer.h"
#include "swf/raster/ScanlineSweep.h"

using namespace swf;

namespace {

// Coverage per pixel, as a sink receives it (-1 where none came).
class RecordingSink {
public:
    RecordingSink(int width, int height)
        : width_(width), alpha(size_t(width) * size_t(height), -1) {}
    int width_;
    std::vector<int> alpha;
    int y = 0;

    void span(uint32_t style, int x, int len, uint8_t a) {
        EXPECT_EQ(style, 1u);
        for (int i = 0; i < len; ++i) put(x + i, a);
    }
    void run(uint32_t style, int x, int len, const uint8_t* a) {
        EXPECT_EQ(style, 1u);
        for (int i = 0; i < len; ++i) put(x + i, a[i]);
    }

private:
    void put(int x, int a) {
        int& slot = alpha[size_t(y) * size_t(width_) + size_t(x)];
        EXPECT_EQ(slot, -1) << "pixel reported twice: " << x << "," << y;
        slot = a;
    }
};

RecordingSink throughCells(const std::vector<Edge>& edges, int width, int height, FillRule rule) {
    CellBuffer cells;
    cells.reset(width, height, 1);
    for (const Edge& e : edges) cells.addEdge(e);
    cells.finish();
    ScanlineSweep sweep;
    sweep.reset(1, rule);
    RecordingSink sink(width, height);
    for (int i = 0; i < cells.rowCount(); ++i) {
        sink.y = cells.firstRow() + i;
        sweep.rowOneStyle(cells.row(sink.y), width, 1, sink);
    }
    return sink;
}

RecordingSink throughBands(BandCoverage& bands, const std::vector<Edge>& edges, int width,
                           int height, FillRule rule) {
    CellBuffer cells;
    cells.resetToLines(width, height, 1);
    for (const Edge& e : edges) cells.addEdge(e);
    RecordingSink sink(width, height);
    static uint32_t pixel;
    bands.fill(
        cells.lines(), width, rule, 1, [&](int y) { sink.y = y; }, [&](int, int) { return &pixel; },
        sink);
    return sink;
}

// A closed outline of `n` random curves and lines around (cx, cy); with
// `mixedSides`, some edges carry the fill on their right, as a movie's
// shapes do where an outline is drawn the other way round.
std::vector<Edge> randomOutline(std::mt19937& rng, double cx, double cy, double radius, int n,
                                bool mixedSides) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) {
        double a = 2 * std::numbers::pi * (i + unit(rng) * 0.8) / n;
        double r = radius * (0.3 + 0.7 * unit(rng));
        pts.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
    }
    std::vector<Edge> edges;
    for (int i = 0; i < n; ++i) {
        Edge e;
        e.from = pts[size_t(i)];
        e.to = pts[size_t((i + 1) % n)];
        e.curve = unit(rng) < 0.6;
        e.ctrl = {float((e.from.x + e.to.x) / 2 + (unit(rng) - 0.5) * radius),
                  float((e.from.y + e.to.y) / 2 + (unit(rng) - 0.5) * radius)};
        if (mixedSides && unit(rng) < 0.5) {
            std::swap(e.from, e.to);
            e.fill0 = 1;  // reversed edge: the inside now lies on its left
        } else {
            e.fill1 = 1;
        }
        edges.push_back(e);
    }
    return edges;
}

struct ShapeCase {
    const char* name;
    int width, height;
    double radius;  // of the random outlines
    int outlines;   // overlapping ones, for windings above one
};

const ShapeCase kShapeCases[] = {
    {"small shapes", 64, 48, 12, 1},
    {"shapes crossing the borders", 80, 60, 50, 2},
    {"tall shapes in many bands", 120, 1200, 500, 1},
    {"wide shapes in bands of sixteen rows", 3000, 200, 1400, 2},
    {"overlapping outlines", 200, 200, 80, 4},
};

TEST(BandCoverage, GivesEveryPixelTheCoverageOfTheSortedCellSweep) {
    std::mt19937 rng(1234);
    BandCoverage bands;  // reused, as the rasteriser does, so leftovers would show
    for (const ShapeCase& k : kShapeCases) {
        for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
            for (int trial = 0; trial < 6; ++trial) {
                std::uniform_real_distribution<double> cx(-0.2 * k.width, 1.2 * k.width);
                std::uniform_real_distribution<double> cy(-0.2 * k.height, 1.2 * k.height);
                std::vector<Edge> edges;
                for (int o = 0; o < k.outlines; ++o) {
                    std::vector<Edge> one =
                        randomOutline(rng, cx(rng), cy(rng), k.radius, 12, trial % 2 == 1);
                    edges.insert(edges.end(), one.begin(), one.end());
                }
                RecordingSink expected = throughCells(edges, k.width, k.height, rule);
                RecordingSink actual = throughBands(bands, edges, k.width, k.height, rule);
                EXPECT_EQ(actual.alpha, expected.alpha)
                    << k.name << ", trial " << trial
                    << (rule == FillRule::EvenOdd ? ", even-odd" : "");
            }
        }
    }
}

// A line's coverage must not depend on which band its rows fall in: a long
// slanted edge crossing many band boundaries, and one that starts exactly on
// a boundary between rows.
TEST(BandCoverage, LinesAcrossBandBoundariesKeepTheirCrossings) {
    BandCoverage bands;
    const std::vector<std::vector<Edge>> shapes = {
        {{{3.3f, 0.6f}, {}, {97.1f, 1190.2f}, false, 0, 1},
         {{97.1f, 1190.2f}, {}, {3.3f, 1190.2f}, false, 0, 1},
         {{3.3f, 1190.2f}, {}, {3.3f, 0.6f}, false, 0, 1}},
        {{{10.f, 16.f}, {}, {50.f, 80.f}, false, 1, 0},
         {{50.f, 80.f}, {}, {10.f, 80.f}, false, 1, 0},
         {{10.f, 80.f}, {}, {10.f, 16.f}, false, 1, 0}},
    };
    for (const std::vector<Edge>& edges : shapes) {
        RecordingSink expected = throughCells(edges, 100, 1200, FillRule::NonZero);
        RecordingSink actual = throughBands(bands, edges, 100, 1200, FillRule::NonZero);
        EXPECT_GT(std::count(expected.alpha.begin(), expected.alpha.end(), 255), 1000);
        EXPECT_EQ(actual.alpha, expected.alpha);
    }
}

}  // namespace
