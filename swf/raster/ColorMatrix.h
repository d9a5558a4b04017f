#pragma once
// The colour matrix filter: each straight (not premultiplied) channel
// becomes a weighted sum of the pixel's four channels plus an offset.
#include "Surface.h"

namespace swf {

// `matrix` holds four rows of five: the weights of red, green, blue and
// alpha, then an offset in 0..255 units, for red, green, blue and alpha in
// turn. Results are rounded and kept within 0..255.
void applyColorMatrix(const Surface& surface, const float matrix[20]);

}  // namespace swf
