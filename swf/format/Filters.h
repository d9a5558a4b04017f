#pragma once
// Filter lists of placements and button parts, and blend modes: every field
// as the file stores it. Nothing here draws them.
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "../BlendMode.h"
#include "../Color.h"
#include "../Gradient.h"
#include "../image/Image.h"
#include "../io/ByteReader.h"

namespace swf {

struct DropShadowFilter {
    Rgba color;
    double blurX = 0, blurY = 0;  // pixels
    double angle = 0;             // radians
    double distance = 0;          // pixels
    float strength = 0;
    bool inner = false, knockout = false, compositeSource = false;
    uint8_t passes = 0;
};

struct BlurFilter {
    double blurX = 0, blurY = 0;
    uint8_t passes = 0;
};

struct GlowFilter {
    Rgba color;
    double blurX = 0, blurY = 0;
    float strength = 0;
    bool inner = false, knockout = false, compositeSource = false;
    uint8_t passes = 0;
};

struct BevelFilter {
    Rgba shadowColor, highlightColor;
    double blurX = 0, blurY = 0, angle = 0, distance = 0;
    float strength = 0;
    bool inner = false, knockout = false, compositeSource = false, onTop = false;
    uint8_t passes = 0;
};

// Gradient glow and gradient bevel store the same fields.
struct GradientFilterFields {
    std::vector<GradientStop> stops;
    double blurX = 0, blurY = 0, angle = 0, distance = 0;
    float strength = 0;
    bool inner = false, knockout = false, compositeSource = false, onTop = false;
    uint8_t passes = 0;
};
struct GradientGlowFilter : GradientFilterFields {};
struct GradientBevelFilter : GradientFilterFields {};

struct ConvolutionFilter {
    uint8_t matrixX = 0, matrixY = 0;
    float divisor = 0, bias = 0;
    std::vector<float> matrix;  // matrixX * matrixY, row by row
    Rgba defaultColor;
    bool clamp = false, preserveAlpha = false;
};

struct ColorMatrixFilter {
    float matrix[20] = {};
};

// Only scripts make this one: files have no type byte for it.
struct DisplacementMapFilter {
    // What happens where a displaced pixel would come from outside the picture.
    enum class Mode : uint8_t { Wrap, Clamp, Ignore, Color };
    std::shared_ptr<const Image> map;         // premultiplied; null or empty: no displacement
    int mapX = 0, mapY = 0;                   // where the map's corner lies on the picture
    uint32_t componentX = 0, componentY = 0;  // channel bits: 1 red, 2 green, 4 blue, 8 alpha
    double scaleX = 0, scaleY = 0;            // pixels moved at the channel's extremes, times 2
    Mode mode = Mode::Wrap;
    Rgba color;  // for Mode::Color
};

using Filter =
    std::variant<DropShadowFilter, BlurFilter, GlowFilter, BevelFilter, GradientGlowFilter,
                 ConvolutionFilter, ColorMatrixFilter, GradientBevelFilter, DisplacementMapFilter>;

// FILTERLIST: a count byte, then the filters (the variant's index is the
// filter's type byte, up to the gradient bevel). An unknown type throws: its
// length is unknown.
std::vector<Filter> readFilterList(ByteReader& in);

}  // namespace swf
