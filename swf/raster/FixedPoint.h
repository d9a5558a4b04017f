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

}  // namespace swf::fixed
