#pragma once
// Box blurs: each pass averages every pixel with its neighbours within a
// radius, across then down, and repeated passes come close to a Gaussian.
// Pixels beyond the edges count as transparent, so a layer to be blurred
// needs a margin of `reach` around what it shows.
#include <cstdint>

#include "Surface.h"

namespace swf {

// Boxes are at most 255 pixels wide.
inline constexpr int kMaxBlurRadius = 127;
inline constexpr int kMaxBlurPasses = 3;

struct BoxBlur {
    int radiusX = 0, radiusY = 0;  // a box of 2r + 1 pixels along each axis
    int passes = 1;
};

// The radius of a blur `amount` pixels wide (a movie's blurX or blurY at
// the size drawn): the widest odd box not wider than the amount, within
// 0..kMaxBlurRadius; 0 for NaN.
int blurRadius(double amount);

// How far one blurred pixel spreads along each axis.
inline int blurReachX(const BoxBlur& b) { return b.radiusX * b.passes; }
inline int blurReachY(const BoxBlur& b) { return b.radiusY * b.passes; }

// A box's average: the sum of 2r + 1 values, rounded as the blurs round.
inline int boxAverage(int sum, int radius) {
    float inverse = 1.0f / float(2 * radius + 1);
    return int(float(sum) * inverse + 0.5f);
}

// Blurs every channel of a premultiplied surface in place (SSE2 where built).
void blurPixels(const Surface& surface, const BoxBlur& blur);
// Blurs one 8-bit plane in place (`stride` in bytes).
void blurPlane(uint8_t* plane, int width, int height, int stride, const BoxBlur& blur);

}  // namespace swf
