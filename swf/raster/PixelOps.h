#pragma once
// Arithmetic on premultiplied 0xAARRGGBB pixels, two channels at a time.
#include <algorithm>
#include <cstdint>

#include "../Color.h"

namespace swf::pixel {

// Coverage or alpha 0..255 as a multiplier 0..256, so that 255 leaves a pixel
// unchanged and the multiply is a shift.
inline uint32_t toScale(uint32_t alpha8) { return alpha8 + (alpha8 >> 7); }

// Every channel times s/256 (s in 0..256), rounded.
inline uint32_t scale(uint32_t p, uint32_t s) {
    uint32_t rb = (((p & 0x00FF00FFu) * s + 0x00800080u) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((p >> 8) & 0x00FF00FFu) * s + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

// Source-over for a premultiplied source.
inline uint32_t over(uint32_t src, uint32_t dst) {
    return src + scale(dst, toScale(255 - (src >> 24)));
}

// Source-over of `src` weighted by coverage 0..255.
inline uint32_t overWithCoverage(uint32_t src, uint32_t dst, uint32_t alpha8) {
    return over(scale(src, toScale(alpha8)), dst);
}

// The same for an opaque source: its scaled alpha is alpha8 itself, so the
// backdrop's share is known without waiting for the scaled source.
inline uint32_t opaqueOverWithCoverage(uint32_t src, uint32_t dst, uint32_t alpha8) {
    return scale(src, toScale(alpha8)) + scale(dst, toScale(255 - alpha8));
}

// Premultiplied pixel back to straight colour (for colour transforms).
inline Rgba unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 0) return {0, 0, 0, 0};
    auto ch = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    return {ch((p >> 16) & 255), ch((p >> 8) & 255), ch(p & 255), uint8_t(a)};
}

}  // namespace swf::pixel
