#pragma once
// The convolution filter: each straight (not premultiplied) channel becomes
// the weighted sum of the pixels around it, divided, plus a bias.
#include <vector>

#include "../Color.h"
#include "Surface.h"

namespace swf {

// Larger matrices are not applied (each pixel would read thousands).
inline constexpr int kMaxConvolutionSide = 15;

struct Convolution {
    int columns = 0, rows = 0;
    std::vector<float> matrix;  // columns * rows weights, row by row
    float divisor = 1, bias = 0;
    Rgba outside;        // what lies beyond the edges, unless `clamp`
    bool clamp = false;  // beyond the edges, the nearest edge pixel
    bool preserveAlpha = false;
};

// Centred on each pixel (the matrix's middle at columns / 2, rows / 2).
// A zero or non-finite divisor counts as 1; non-finite weights as 0.
void applyConvolution(const Surface& surface, const Convolution& c);

}  // namespace swf
