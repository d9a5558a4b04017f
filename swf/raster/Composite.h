#pragma once
// Puts a drawn layer onto the surface below it.
#include <cstdint>

#include "../BlendMode.h"
#include "Surface.h"

namespace swf {

struct CompositeOp {
    BlendMode mode = BlendMode::Normal;
    uint8_t alpha = 255;  // the whole layer's opacity
};

// Combines `source` onto `destination`, pixel (x, y) onto pixel (x, y); both
// are views of the same size (the caller offsets the destination to where
// the layer lies). The layer's opacity scales the source first. With `mask`
// (of that size too), each pixel moves from the destination towards the
// blended result as far as the mask covers it (normal and layer scale the
// source by the coverage instead, which comes to the same). Alpha and erase
// change the destination's alpha: the caller draws them only onto a layer.
void composite(const Surface& source, const Surface& destination, const CompositeOp& op,
               const Mask* mask = nullptr);

// One premultiplied pixel `s` blended onto `d` with `mode` (the portable
// arithmetic `composite` follows pixel for pixel). Every mode but alpha
// leaves `d` as it is under a fully transparent `s`. Inputs are valid
// premultiplied pixels (no channel above its alpha).
uint32_t blendPixel(BlendMode mode, uint32_t s, uint32_t d);

}  // namespace swf
