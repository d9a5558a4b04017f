#include "BandCoverage.h"

#include <algorithm>

#include "FixedPoint.h"

namespace swf {

using namespace fixed;

namespace {

// The rows a line covers with a non-zero height: [first, last].
int firstRow(const FixedLine& l) { return std::min(l.y1, l.y2) >> kShift; }
int lastRow(const FixedLine& l) { return (std::max(l.y1, l.y2) - 1) >> kShift; }

// Bands are as tall as fits in this much memory (the second-level cache of
// most processors holds it), and at least 16 rows.
constexpr size_t kBandBytes = 128 * 1024;
constexpr int kMinBandShift = 4, kMaxBandShift = 16;

}  // namespace

bool BandCoverage::start(std::span<const FixedLine> lines, int width) {
    if (lines.empty() || width <= 0) return false;
    int colMin = lines[0].x1 >> kShift, colMax = colMin;
    rowBegin_ = firstRow(lines[0]);
    int rowLast = lastRow(lines[0]);
    for (const FixedLine& l : lines) {
        colMin = std::min({colMin, l.x1 >> kShift, l.x2 >> kShift});
        colMax = std::max({colMax, l.x1 >> kShift, l.x2 >> kShift});
        rowBegin_ = std::min(rowBegin_, firstRow(l));
        rowLast = std::max(rowLast, lastRow(l));
    }
    colMin_ = colMin;
    stride_ = colMax - colMin + 1;
    words_ = (stride_ + 63) / 64;
    rowEnd_ = rowLast + 1;
    bandShift_ = kMinBandShift;
    while (bandShift_ < kMaxBandShift && (rowEnd_ - rowBegin_) > (1 << bandShift_) &&
           (size_t(2) << bandShift_) * size_t(stride_) * sizeof(Acc) <= kBandBytes)
        ++bandShift_;
    bandRows_ = 1 << bandShift_;
    // Cells are cleared as they are swept, so storage only ever grows here.
    acc_.resize(std::max(acc_.size(), size_t(bandRows_) * size_t(stride_)));
    bits_.resize(std::max(bits_.size(), size_t(bandRows_) * size_t(words_)));
    if (alphas_.size() < size_t(width)) alphas_.resize(size_t(width));
    carry_.clear();
    if (rowEnd_ - rowBegin_ <= bandRows_) return true;  // one band: lines go in their order

    // Lines by the band of their first row (a counting sort of indices).
    const size_t bands = size_t((rowEnd_ - rowBegin_ + bandRows_ - 1) >> bandShift_);
    bandStart_.assign(bands + 1, 0);
    for (const FixedLine& l : lines)
        ++bandStart_[size_t((firstRow(l) - rowBegin_) >> bandShift_) + 1];
    for (size_t b = 0; b < bands; ++b) bandStart_[b + 1] += bandStart_[b];
    order_.resize(lines.size());
    carry_.assign(bandStart_.begin(), bandStart_.end() - 1);  // next free slot of each band
    for (uint32_t i = 0; i < lines.size(); ++i)
        order_[carry_[size_t((firstRow(lines[i]) - rowBegin_) >> bandShift_)]++] = i;
    carry_.clear();
    return true;
}

void BandCoverage::walkBand(std::span<const FixedLine> lines, int top) {
    if (rowEnd_ - rowBegin_ <= bandRows_) {
        for (const FixedLine& l : lines) walk(l, top);
        return;
    }
    const int bottom = top + bandRows_;
    carryNext_.clear();
    for (uint32_t i : carry_) {
        walk(lines[i], top);
        if (lastRow(lines[i]) >= bottom) carryNext_.push_back(i);
    }
    const size_t band = size_t((top - rowBegin_) >> bandShift_);
    for (uint32_t k = bandStart_[band]; k < bandStart_[band + 1]; ++k) {
        const uint32_t i = order_[k];
        walk(lines[i], top);
        if (lastRow(lines[i]) >= bottom) carryNext_.push_back(i);
    }
    carry_.swap(carryNext_);
}

inline void BandCoverage::piece(Acc* row, uint64_t* bits, int colMin, int32_t x1, int32_t fy1,
                                int32_t x2, int32_t fy2, int64_t ySlope, int32_t sign) {
    if (fy1 == fy2) return;
    // Sums wrap rather than overflow: only a hostile shape, with tens of
    // thousands of edges through one pixel, could reach the limits.
    auto add = [&](int32_t ex, int32_t cover, int32_t area) {
        const uint32_t col = uint32_t(ex - colMin);
        row[col].cover = wrappingAdd(row[col].cover, cover * sign);
        row[col].area = wrappingAdd(row[col].area, area * sign);
        bits[col >> 6] |= uint64_t(1) << (col & 63);
    };
    walkRowPiece(x1, fy1, x2, fy2, ySlope, add);
}

// The line's pieces in the band's rows. Each row's piece starts and ends
// where the cell buffer's walk of the whole line puts them (crossings of
// row boundaries from the line's own start and slope), so the sums are the
// same whichever band a row falls in. Everything the loops use is copied
// into locals first: the cell stores could otherwise alias the members, and
// the compiler would load them again for every piece.
void BandCoverage::walk(const FixedLine& l, int top) {
    const int32_t x1 = l.x1, y1 = l.y1, x2 = l.x2, y2 = l.y2, sign = l.sign;
    const int colMin = colMin_;
    const size_t stride = size_t(stride_), words = size_t(words_);
    Acc* const cells = acc_.data();
    uint64_t* const bits = bits_.data();
    const int32_t ey1 = y1 >> kShift, ey2 = y2 >> kShift;
    const int64_t ySlope = (x1 >> kShift) != (x2 >> kShift) ? slope16(y2 - y1, x2 - x1) : 0;
    if (ey1 == ey2) {
        const size_t r = size_t(ey1 - top);
        piece(cells + r * stride, bits + r * words, colMin, x1, y1 & kMask, x2, y2 & kMask, ySlope,
              sign);
        return;
    }
    const int64_t xSlope = slope16(x2 - x1, y2 - y1);
    const int32_t xLo = std::min(x1, x2), xHi = std::max(x1, x2);
    auto xAt = [&](int32_t boundary) {
        return clampFast(x1 + int32_t((int64_t(boundary - y1) * xSlope) >> 16), xLo, xHi);
    };
    const int first = std::max(firstRow(l), top);
    const int last = std::min(lastRow(l), top + bandRows_ - 1);
    if (y2 > y1) {  // downwards: each piece enters at its row's top
        int32_t ax = first == ey1 ? x1 : xAt(first << kShift);
        int32_t afy = first == ey1 ? (y1 & kMask) : 0;
        Acc* row = cells + size_t(first - top) * stride;
        uint64_t* rowBits = bits + size_t(first - top) * words;
        for (int ey = first; ey <= last; ++ey, row += stride, rowBits += words) {
            const bool end = ey == ey2;
            const int32_t bx = end ? x2 : xAt((ey + 1) << kShift);
            piece(row, rowBits, colMin, ax, afy, bx, end ? (y2 & kMask) : kOne, ySlope, sign);
            ax = bx;
            afy = 0;
        }
    } else {  // upwards: each piece enters at its row's bottom
        int32_t ax = last == ey1 ? x1 : xAt((last + 1) << kShift);
        int32_t afy = last == ey1 ? (y1 & kMask) : kOne;
        Acc* row = cells + size_t(last - top) * stride;
        uint64_t* rowBits = bits + size_t(last - top) * words;
        for (int ey = last; ey >= first; --ey, row -= stride, rowBits -= words) {
            const bool end = ey == ey2;
            const int32_t bx = end ? x2 : xAt(ey << kShift);
            piece(row, rowBits, colMin, ax, afy, bx, end ? (y2 & kMask) : 0, ySlope, sign);
            ax = bx;
            afy = kOne;
        }
    }
}

}  // namespace swf
