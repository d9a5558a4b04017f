#pragma once
// The fill vocabulary shared by the movie model and the rasteriser: what kind
// of fill a style is, and gradients with their colour tables.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Color.h"

namespace swf {

enum class FillKind : uint8_t { Solid, Linear, Radial, Focal, Bitmap };

enum class SpreadMode : uint8_t { Pad, Reflect, Repeat };
enum class InterpolationMode : uint8_t { Normal, Linear };  // sRGB or linear RGB

struct GradientStop {
    uint8_t ratio = 0;
    Rgba color;
};

struct Gradient {
    std::vector<GradientStop> stops;
    SpreadMode spread = SpreadMode::Pad;
    InterpolationMode interpolation = InterpolationMode::Normal;
    float focalPoint = 0;  // -1..1, focal gradients only
};

// A gradient's colour table, prepared once per character: 256 straight-alpha
// colours sampled over ratios 0..255. build() lives with the rasteriser.
struct GradientRamp {
    std::array<Rgba, 256> colors;
    std::array<uint32_t, 256> premultiplied{};  // the same colours, ready to draw (set by build)
    static std::shared_ptr<const GradientRamp> build(const Gradient& g);
};

}  // namespace swf
