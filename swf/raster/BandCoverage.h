#pragma once
// Coverage of a fill with one style, summed in place. The rows of a band
// (the whole shape when it is small) are held as dense cells, cover and area
// per pixel (the same sums the cell buffer's walk makes), with one bit per
// touched pixel, so that lines add straight into their pixels and each row's
// cells come out in column order from the bits: nothing is stored per
// crossing and nothing is sorted. The sink sees the same run() and span()
// coverage as ScanlineSweep::rowOneStyle gives for the same lines.
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "CellBuffer.h"
#include "FillRule.h"
#include "FixedPoint.h"
#include "ScanlineSweep.h"

namespace swf {

class BandCoverage {
public:
    // Sweeps the lines (inside a target `width` pixels wide) row by row:
    // beginRow(y), then the sink's run() and span() calls for row y.
    // pixelAt(y, x) gives the address of a target pixel, so that the edge
    // pixels of a row can be fetched two rows ahead of its sweep: they are
    // read for blending, and are often not in cache.
    template <class BeginRow, class PixelAt, class Sink>
    void fill(std::span<const FixedLine> lines, int width, FillRule rule, uint32_t style,
              BeginRow&& beginRow, PixelAt&& pixelAt, Sink& sink) {
        if (!start(lines, width)) return;
        const bool evenOdd = rule == FillRule::EvenOdd;
        for (int top = rowBegin_; top < rowEnd_; top += bandRows_) {
            walkBand(lines, top);
            const int rows = std::min(bandRows_, rowEnd_ - top);
            for (int r = 0; r < rows; ++r) {
                // Written out: as a lambda, GCC 12 made this loop a fifth
                // slower on small shapes.
                int first, last;
                if (r == 0 && rows > 1 && touched(1, width, first, last)) {
                    __builtin_prefetch(pixelAt(top + 1, first), 1);
                    __builtin_prefetch(pixelAt(top + 1, last), 1);
                }
                if (r + 2 < rows && touched(r + 2, width, first, last)) {
                    __builtin_prefetch(pixelAt(top + r + 2, first), 1);
                    __builtin_prefetch(pixelAt(top + r + 2, last), 1);
                }
                beginRow(top + r);
                if (evenOdd)
                    sweepRow<true>(r, width, style, sink);
                else
                    sweepRow<false>(r, width, style, sink);
            }
        }
    }

private:
    struct Acc {
        int32_t cover, area;
    };

    // Bounds, band buckets and cleared storage for the lines; false if
    // there is nothing to draw.
    bool start(std::span<const FixedLine> lines, int width);
    // Adds every line's part within rows [top, top + bandRows_).
    void walkBand(std::span<const FixedLine> lines, int top);
    void walk(const FixedLine& l, int top);
    // One row's piece of a line, from (x1, fy1) to (x2, fy2) with fy in
    // 0..256, added into that row's cells (`row` and `bits` at column
    // colMin, passed in so that the walk keeps them in registers).
    static void piece(Acc* row, uint64_t* bits, int colMin, int32_t x1, int32_t fy1, int32_t x2,
                      int32_t fy2, int64_t ySlope, int32_t sign);

    // The first and last target columns with cells in row r of the band.
    bool touched(int r, int width, int& first, int& last) const {
        const uint64_t* bits = bits_.data() + size_t(r) * size_t(words_);
        int lo = 0, hi = words_ - 1;
        while (lo <= hi && !bits[lo]) ++lo;
        if (lo > hi) return false;
        while (!bits[hi]) --hi;
        first = colMin_ + lo * 64 + std::countr_zero(bits[lo]);
        last = std::min(colMin_ + hi * 64 + 63 - std::countl_zero(bits[hi]), width - 1);
        return true;
    }

    // Row r of the band, left to right; every cell read is cleared again.
    template <bool kEvenOdd, class Sink>
    void sweepRow(int r, int width, uint32_t style, Sink& sink) {
        Acc* row = acc_.data() + size_t(r) * size_t(stride_);
        uint64_t* bits = bits_.data() + size_t(r) * size_t(words_);
        uint8_t* alphas = alphas_.data();
        const int limit = width - colMin_;  // columns from here on are off the target
        int32_t cover = 0;
        int last = -1;  // the previous cell's column; `cover` is the winding after it
        int runX = 0, runLen = 0;
        auto spanTo = [&](int col) {
            uint32_t a = ScanlineSweep::toAlpha(ScanlineSweep::windingCoverage(cover, kEvenOdd));
            if (!a) return;
            if (runLen) {
                sink.run(style, runX, runLen, alphas);
                runLen = 0;
            }
            sink.span(style, colMin_ + last + 1, col - last - 1, uint8_t(a));
        };
        for (int w = 0; w < words_; ++w) {
            uint64_t m = bits[w];
            if (!m) continue;
            bits[w] = 0;
            do {
                const int col = w * 64 + std::countr_zero(m);
                m &= m - 1;
                const Acc a = row[col];
                row[col] = {0, 0};
                if ((a.cover | a.area) == 0 || col >= limit) continue;
                if (last >= 0 && col > last + 1) spanTo(col);
                cover = fixed::wrappingAdd(cover, a.cover);
                const int64_t signedArea = int64_t(cover) * 512 - a.area;
                uint32_t alpha = ScanlineSweep::toAlpha(
                    (ScanlineSweep::areaCoverage(signedArea, kEvenOdd) + 256) >> 9);
                if constexpr (requires { sink.pixel(0, uint8_t(0)); }) {
                    if (alpha) sink.pixel(colMin_ + col, uint8_t(alpha));
                } else if (alpha) {
                    const int x = colMin_ + col;
                    if (runLen && runX + runLen != x) {
                        sink.run(style, runX, runLen, alphas);
                        runLen = 0;
                    }
                    if (!runLen) runX = x;
                    alphas[runLen++] = uint8_t(alpha);
                }
                last = col;
            } while (m);
        }
        if (last >= 0 && last + 1 < limit) spanTo(limit);
        if (runLen) sink.run(style, runX, runLen, alphas);
    }

    int colMin_ = 0, stride_ = 0, words_ = 0;
    int rowBegin_ = 0, rowEnd_ = 0;
    int bandShift_ = 0, bandRows_ = 0;
    std::vector<Acc> acc_;        // bandRows_ x stride_, all zero between rows
    std::vector<uint64_t> bits_;  // bandRows_ x words_, the same
    std::vector<uint8_t> alphas_;
    std::vector<uint32_t> bandStart_, order_;  // lines bucketed by their first band
    std::vector<uint32_t> carry_, carryNext_;  // lines reaching past the band walked
};

}  // namespace swf
