#pragma once
// The 24.8 fixed point in which lines are walked into pixel cells, and the
// arithmetic the walks share.
#include <cstdint>

namespace swf::fixed {

constexpr int kShift = 8;  // 24.8 fixed point
constexpr int32_t kOne = 1 << kShift;
constexpr int32_t kMask = kOne - 1;

// (num << 16) / den, truncated like integer division, for 24.8 values. A
// double divides several times faster than a 64-bit integer, and gives the
// same result: its rounding error stays below num / den * 2^-53, closer than
// any quotient that is not whole comes to a whole number (1 / den).
inline int64_t slope16(int32_t num, int32_t den) {
    return int64_t(double(num) * 65536.0 / double(den));
}

// std::clamp on int32 values, written so that it compiles to conditional moves:
// the walk clamps every crossing, and rarely in a pattern branches predict.
inline int32_t clampFast(int32_t v, int32_t lo, int32_t hi) {
    v = v < lo ? lo : v;
    return v > hi ? hi : v;
}

// a + b, wrapping around as unsigned integers do, for sums of cover and area
// that a hostile shape could push past 32 bits.
inline int32_t wrappingAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// One row's piece of a line, from (x1, fy1) to (x2, fy2) with fy in 0..256
// within the row and ySlope the line's dy/dx in 16.16: calls
// cell(column, cover, area) for each column it passes through, in order from
// x1's, with the height it crosses there and the area it leaves to its right
// (the units of the cell buffer). Crossings of column borders come from the
// slope alone, so every walk that cuts a line the same way sums the same.
template <class CellFn>
inline void walkRowPiece(int32_t x1, int32_t fy1, int32_t x2, int32_t fy2, int64_t ySlope,
                         CellFn&& cell) {
    int32_t ex1 = x1 >> kShift;
    const int32_t ex2 = x2 >> kShift;
    const int32_t fx1 = x1 & kMask, fx2 = x2 & kMask;
    if (ex1 == ex2) {
        const int32_t d = fy2 - fy1;
        cell(ex1, d, (fx1 + fx2) * d);
        return;
    }
    const int32_t yLo = fy1 < fy2 ? fy1 : fy2, yHi = fy1 < fy2 ? fy2 : fy1;
    const bool right = x2 > x1;
    // Each cell the piece crosses: from where it enters to the next border.
    int32_t border = right ? (ex1 + 1) << kShift : ex1 << kShift;
    const int32_t step = right ? kOne : -kOne;
    const int32_t fxEnter = right ? 0 : kOne, fxLeave = kOne - fxEnter;
    int32_t yAt = fy1, fx = fx1;
    while (ex1 != ex2) {
        int32_t yNext = fy1 + int32_t((int64_t(border - x1) * ySlope) >> 16);
        yNext = clampFast(yNext, yLo, yHi);
        const int32_t d = yNext - yAt;
        cell(ex1, d, (fx + fxLeave) * d);
        yAt = yNext;
        fx = fxEnter;
        ex1 += right ? 1 : -1;
        border += step;
    }
    const int32_t d = fy2 - yAt;
    cell(ex1, d, (fx + fx2) * d);
}

}  // namespace swf::fixed
