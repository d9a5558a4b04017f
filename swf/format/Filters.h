#pragma once
// Filter lists of placements and button parts, and blend modes: every field
// as the file stores it. Nothing here draws them.
#include <cstdint>
#include <variant>
#include <vector>

#include "../BlendMode.h"
#include "../Color.h"
#include "../Gradient.h"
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

using Filter =
    std::variant<DropShadowFilter, BlurFilter, GlowFilter, BevelFilter, GradientGlowFilter,
                 ConvolutionFilter, ColorMatrixFilter, GradientBevelFilter>;

// FILTERLIST: a count byte, then the filters (the variant's index is the
// filter's type byte). An unknown type throws: its length is unknown.
std::vector<Filter> readFilterList(ByteReader& in);

}  // namespace swf
