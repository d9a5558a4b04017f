#pragma once
// Packing decoded colours into the engine's premultiplied 0xAARRGGBB pixels.
#include <algorithm>
#include <cstdint>

#include "swf/Color.h"

namespace swf {

inline uint32_t opaquePixel(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Colour that a file says is already premultiplied. A channel above alpha cannot
// be valid premultiplied colour; clamping it keeps every later blend in range.
inline uint32_t premultipliedPixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | std::min(r, a) << 16 | std::min(g, a) << 8 | std::min(b, a);
}

// Straight colour with alpha `a`.
inline uint32_t straightPixel(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return premultiply(Rgba{r, g, b, a});
}

// Scales an opaque (or already premultiplied) pixel by a further alpha.
inline uint32_t applyAlpha(uint32_t pixel, uint32_t alpha) {
    auto mul = [alpha](uint32_t v) { return (v * alpha + 127) / 255; };
    return mul(pixel >> 24) << 24 | mul(pixel >> 16 & 0xFF) << 16 | mul(pixel >> 8 & 0xFF) << 8 |
           mul(pixel & 0xFF);
}

}  // namespace swf
