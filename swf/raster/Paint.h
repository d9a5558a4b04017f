#pragma once
// What fills an area: a solid colour, a gradient or a bitmap.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "../Color.h"
#include "../Geometry.h"
#include "../Gradient.h"
#include "../image/Image.h"

namespace swf {

struct Paint {
    using Kind = FillKind;
    Kind kind = Kind::Solid;

    Rgba color;  // Solid

    // Gradients: the gradient square (-16384..16384 in both axes) is mapped to
    // device pixels by `toDevice`. Bitmaps: image pixels to device pixels.
    Transform toDevice;

    std::shared_ptr<const GradientRamp> ramp;  // Linear, Radial, Focal
    SpreadMode spread = SpreadMode::Pad;
    float focalPoint = 0;  // Focal

    std::shared_ptr<const Image> image;  // Bitmap
    bool repeat = true;                  // tiled, or edge pixels clamped
    bool smooth = false;                 // bilinear, or nearest

    // Applied to every colour the paint produces (the placement's colour
    // transform). Identity in the common case, which must stay fast.
    ColorTransform cxform;
};

}  // namespace swf
