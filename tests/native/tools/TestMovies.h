#pragma once
// Small movies the tool tests play.
#include <cstdint>
#include <vector>

namespace tools_tests {

// A 40x30 stage in #336699 at 12.5 frames a second, version 8, three frames:
// 1 empty, 2 a red square over the left half (x < 20), 3 empty again.
std::vector<uint8_t> blinkingSquareMovie(bool compressed = false);

inline constexpr int kStageWidth = 40, kStageHeight = 30;

}  // namespace tools_tests
