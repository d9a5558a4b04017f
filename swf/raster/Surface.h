#pragma once
#include <cstddef>
#include <cstdint>

namespace swf {

// A caller's pixel buffer: premultiplied 0xAARRGGBB, `stride` in pixels.
struct Surface {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    uint32_t* row(int y) const { return pixels + std::ptrdiff_t(y) * stride; }
};

// An 8-bit coverage mask the size of a surface (0 = hidden, 255 = shown),
// used for clip layers.
struct Mask {
    const uint8_t* coverage = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

}  // namespace swf
