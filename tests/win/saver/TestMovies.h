// Small movies for the runtime's tests.
#pragma once

#include <cstdint>
#include <vector>

namespace saver_test {

// A 640 x 400 stage: green background, a red square of 200 pixels in the middle.
constexpr std::uint32_t kStageGreen = 0x00A000, kSquareRed = 0xE00000;
std::vector<std::uint8_t> SquareMovie();

}  // namespace saver_test
