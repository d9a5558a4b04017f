#pragma once
// Helpers of the engine tests: load a written movie, draw a frame, read pixels back.
#include <cstdint>
#include <memory>
#include <vector>

#include "support/SwfWriter.h"
#include "swf/Player.h"

namespace engine_tests {

// A drawn frame with straight-colour pixel access.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB

    uint32_t raw(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    swf::Rgba at(int x, int y) const;
};

std::shared_ptr<const swf::Movie> load(const std::vector<uint8_t>& bytes);
std::shared_ptr<const swf::Movie> load(const testing_support::SwfWriter& w);

Frame draw(swf::Player& player, int width, int height,
           swf::ScaleMode mode = swf::ScaleMode::ShowAll);

// Runs the player's next frame: its clock moves on by one frame's length.
inline void nextFrame(swf::Player& player) { player.advance(player.frameMicroseconds()); }

// Colour closeness, channel by channel (anti-aliasing and rounding leave a little).
bool near(swf::Rgba a, swf::Rgba b, int tolerance = 3);

// A stage of 100 x 100 pixels (version 8, 12 frames a second).
testing_support::SwfWriter stage100();

// A square of `size` twips at (x, y) filled with a solid colour.
testing_support::ShapeBuilder square(int x, int y, int size, swf::Rgba color);

inline constexpr swf::Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

}  // namespace engine_tests

// Lets gtest print colours in failure messages.
namespace swf {
void PrintTo(const Rgba& c, std::ostream* os);
}
