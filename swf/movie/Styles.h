#pragma once
// Fill and line styles of shapes, as read from the file and prepared for
// drawing: gradient ramps are built and bitmaps looked up once, at load.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../Color.h"
#include "../Geometry.h"
#include "../Gradient.h"
#include "../Outline.h"
#include "../image/Image.h"
#include "../io/ByteReader.h"

namespace swf {

struct FillStyle {
    FillKind kind = FillKind::Solid;
    Rgba color;
    // Gradient square or bitmap pixels to shape space (twips).
    Transform matrix;
    Gradient gradient;                         // kept for morphing
    std::shared_ptr<const GradientRamp> ramp;  // built from `gradient`
    uint16_t bitmapId = 0;
    std::shared_ptr<const Image> image;  // null when the bitmap is missing or broken
    bool repeat = true, smooth = true;
};

struct LineStyle {
    float width = 20;  // twips; 0 is a hairline
    Rgba color;
    LineCap startCap = LineCap::Round, endCap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    float miterLimit = 3;
    bool noClose = false;
    std::optional<FillStyle> fill;  // LineStyle2 with a fill instead of a colour
};

// Finds a bitmap character's image by id (null when there is none).
using BitmapLookup = std::function<std::shared_ptr<const Image>(uint16_t)>;

// `shapeVersion` is 1-4 (DefineShape..DefineShape4); it decides colour sizes,
// extended counts and LineStyle2.
std::vector<FillStyle> readFillStyles(ByteReader& in, int shapeVersion,
                                      const BitmapLookup& bitmaps);
std::vector<LineStyle> readLineStyles(ByteReader& in, int shapeVersion,
                                      const BitmapLookup& bitmaps);

// Morph shapes: each style is read as a start and an end.
struct MorphFillStyle {
    FillStyle start, end;
};
struct MorphLineStyle {
    LineStyle start, end;
};
std::vector<MorphFillStyle> readMorphFillStyles(ByteReader& in, const BitmapLookup& bitmaps);
std::vector<MorphLineStyle> readMorphLineStyles(ByteReader& in, int morphVersion,
                                                const BitmapLookup& bitmaps);

// The styles of a morph at `t` (0 = start, 1 = end).
FillStyle interpolate(const MorphFillStyle& m, float t);
LineStyle interpolate(const MorphLineStyle& m, float t);

}  // namespace swf
