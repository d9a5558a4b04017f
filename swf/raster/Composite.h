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
// the layer lies). With `mask` (of that size too), each source pixel counts
// as much as its coverage. Normal and layer are source-over; the other modes
// are drawn as source-over until their arithmetic is added.
void composite(const Surface& source, const Surface& destination, const CompositeOp& op,
               const Mask* mask = nullptr);

}  // namespace swf
