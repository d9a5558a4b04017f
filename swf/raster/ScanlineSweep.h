#pragma once
// Walks one row of sorted cells left to right, keeping every fill style's
// winding, and reports coverage to a sink as
//   run(style, x, len, alpha[])        one style, coverage per pixel
//   span(style, x, len, alpha)         one style, constant coverage
//   multi(x, len, StyleCoverage[], n)  several styles on the same pixels
// Alpha is 0..255; multi uses 16-bit coverage (65536 = full) so that fills
// meeting at a shared edge add up to exactly full coverage.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "CellBuffer.h"
#include "FillRule.h"
#include "FixedPoint.h"

namespace swf {

struct StyleCoverage {
    uint32_t style;
    uint32_t coverage;  // 0..65536
};

class ScanlineSweep {
public:
    void reset(uint32_t styleCount, FillRule rule = FillRule::NonZero) {
        evenOdd_ = rule == FillRule::EvenOdd;
        if (cover_.size() < styleCount + 1) {
            cover_.assign(styleCount + 1, 0);
            active_.assign(styleCount + 1, 0);
        }
    }

    // The common case of a row whose cells all belong to one style: a single
    // winding, no per-style bookkeeping.
    template <class Sink>
    void rowOneStyle(std::span<const Cell> cells, int width, uint32_t style, Sink& sink) {
        // The rule as a constant of each loop, not a member read per pixel.
        if (evenOdd_)
            rowOneStyle<true>(cells, width, style, sink);
        else
            rowOneStyle<false>(cells, width, style, sink);
    }

    // How coverage sums become alpha (shared with BandCoverage).
    // Coverage capped at 255, written so that it compiles without a branch:
    // edge pixels reach the cap in no pattern a branch could predict.
    static uint32_t toAlpha(uint64_t v) { return v > 255 ? 255 : uint32_t(v); }

    // A pixel's coverage from its signed area (131072 = one full winding).
    static uint64_t areaCoverage(int64_t v, bool evenOdd) {
        uint64_t a = uint64_t(v < 0 ? -v : v);
        if (!evenOdd) return a;
        a &= 2 * 131072 - 1;  // odd windings fill, even ones leave empty
        return a > 131072 ? 2 * 131072 - a : a;
    }

    // Coverage of whole pixels from the winding alone (256 = one winding).
    static uint32_t windingCoverage(int32_t cover, bool evenOdd) {
        uint32_t a = uint32_t(cover < 0 ? -cover : cover);
        if (!evenOdd) return a;
        a &= 511;
        return a > 256 ? 512 - a : a;
    }

private:
    template <bool kEvenOdd, class Sink>
    void rowOneStyle(std::span<const Cell> cells, int width, uint32_t style, Sink& sink) {
        if (alphas_.size() < size_t(width)) alphas_.resize(size_t(width));
        uint8_t* alphas = alphas_.data();
        const Cell* c = cells.data();
        const Cell* end = c + cells.size();
        int32_t cover = 0;
        int runX = 0, runLen = 0;
        while (c != end && c->x() < width) {
            int x = c->x();
            int32_t area = 0;
            do {
                cover = fixed::wrappingAdd(cover, c->cover());
                area = fixed::wrappingAdd(area, c->area());
                ++c;
            } while (c != end && c->x() == x);
            uint32_t alpha =
                toAlpha((areaCoverage(int64_t(cover) * 512 - area, kEvenOdd) + 256) >> 9);
            if (alpha) {
                if (runLen && runX + runLen != x) {
                    sink.run(style, runX, runLen, alphas);
                    runLen = 0;
                }
                if (!runLen) runX = x;
                alphas[runLen++] = uint8_t(alpha);
            }
            int next = c != end && c->x() < width ? c->x() : width;
            uint32_t a = next > x + 1 ? toAlpha(windingCoverage(cover, kEvenOdd)) : 0;
            if (a) {
                if (runLen) {
                    sink.run(style, runX, runLen, alphas);
                    runLen = 0;
                }
                sink.span(style, x + 1, next - x - 1, uint8_t(a));
            }
        }
        if (runLen) sink.run(style, runX, runLen, alphas);
    }

public:
    template <class Sink>
    void row(std::span<const Cell> cells, int width, Sink& sink) {
        if (alphas_.size() < size_t(width)) alphas_.resize(size_t(width));
        const Cell* c = cells.data();
        const Cell* end = c + cells.size();
        // Pixels with one style are gathered into a run before they go out.
        uint32_t runStyle = 0;
        int runX = 0, runLen = 0;
        auto flushRun = [&] {
            if (runLen) sink.run(runStyle, runX, runLen, alphas_.data());
            runLen = 0;
        };
        while (c != end && c->x() < width) {
            int x = c->x();
            // Cells of this pixel, grouped by style (they are sorted by style).
            group_.clear();
            do {
                uint32_t s = c->style();
                if (!group_.empty() && group_.back().style == s) {
                    group_.back().area = fixed::wrappingAdd(group_.back().area, c->area());
                } else {
                    group_.push_back({s, c->area()});
                }
                if (!active_[s]) {
                    active_[s] = 1;
                    activeList_.push_back(s);
                }
                cover_[s] = fixed::wrappingAdd(cover_[s], c->cover());
                ++c;
            } while (c != end && c->x() == x);

            // The pixel itself: exact area for styles with cells here, full
            // height winding for the others.
            found_.clear();
            for (uint32_t s : activeList_) {
                int64_t v = int64_t(cover_[s]) * 512;
                for (const GroupEntry& g : group_)
                    if (g.style == s) v -= g.area;
                uint64_t a = areaCoverage(v);
                if (a) found_.push_back({s, uint32_t(std::min<uint64_t>(a, 131072))});
            }
            if (found_.size() == 1) {
                uint32_t alpha = std::min<uint32_t>(255, (found_[0].coverage + 256) >> 9);
                if (alpha) {
                    if (runLen && (runStyle != found_[0].style || runX + runLen != x)) flushRun();
                    if (!runLen) {
                        runStyle = found_[0].style;
                        runX = x;
                    }
                    alphas_[runLen++] = uint8_t(alpha);
                }
            } else if (found_.size() > 1) {
                flushRun();
                for (StyleCoverage& f : found_) f.coverage >>= 1;
                sink.multi(x, 1, found_.data(), int(found_.size()));
            }

            // The pixels up to the next cell: winding alone.
            int next = c != end ? std::min(c->x(), width) : width;
            if (next > x + 1) {
                found_.clear();
                size_t keep = 0;
                for (uint32_t s : activeList_) {
                    int32_t v = cover_[s];
                    if (v == 0) {
                        active_[s] = 0;
                        continue;
                    }
                    activeList_[keep++] = s;
                    uint32_t a = std::min<uint32_t>(windingCoverage(v), 256);
                    if (a) found_.push_back({s, a << 8});
                }
                activeList_.resize(keep);
                if (found_.size() == 1) {
                    uint32_t alpha = std::min<uint32_t>(255, found_[0].coverage >> 8);
                    flushRun();
                    sink.span(found_[0].style, x + 1, next - x - 1, uint8_t(alpha));
                } else if (found_.size() > 1) {
                    flushRun();
                    sink.multi(x + 1, next - x - 1, found_.data(), int(found_.size()));
                }
            }
        }
        flushRun();
        for (uint32_t s : activeList_) {
            cover_[s] = 0;
            active_[s] = 0;
        }
        activeList_.clear();
    }

private:
    uint64_t areaCoverage(int64_t v) const { return areaCoverage(v, evenOdd_); }
    uint32_t windingCoverage(int32_t cover) const { return windingCoverage(cover, evenOdd_); }

    bool evenOdd_ = false;
    struct GroupEntry {
        uint32_t style;
        int32_t area;
    };
    std::vector<int32_t> cover_;
    std::vector<uint8_t> active_;
    std::vector<uint32_t> activeList_;
    std::vector<GroupEntry> group_;
    std::vector<StyleCoverage> found_;
    std::vector<uint8_t> alphas_;
};

}  // namespace swf
