#pragma once
// Shape records (the drawing commands of shapes, glyphs and morphs) and the
// edge lists the renderer draws, built from them.
#include <cstdint>
#include <functional>
#include <vector>

#include "../Geometry.h"
#include "../Outline.h"
#include "../io/ByteReader.h"
#include "Styles.h"

namespace swf {

// One record with absolute coordinates in twips.
struct ShapeRecord {
    enum class Kind : uint8_t { Style, Line, Curve };
    Kind kind = Kind::Style;
    // Style: which parts change. newStyles is the index of the style group
    // that starts here (-1 = none).
    bool hasMove = false, hasFill0 = false, hasFill1 = false, hasLine = false;
    int newStyles = -1;
    uint16_t fill0 = 0, fill1 = 0, line = 0;
    Point ctrl, to;  // move target, line end, or curve control and end
};

struct StyleGroup {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
};

// The most records one shape may hold; the rest of a larger shape is dropped.
inline constexpr size_t kMaxShapeRecords = size_t(1) << 20;

// Reads records up to the end record. `onNewStyles` reads the style arrays of
// a NewStyles record and returns the new group's index with its index widths;
// without it (glyphs, morphs) NewStyles ends the shape.
using NewStylesReader = std::function<int(ByteReader&, int& fillBits, int& lineBits)>;
void readShapeRecords(ByteReader& in, int fillBits, int lineBits,
                      const NewStylesReader& onNewStyles, std::vector<ShapeRecord>& out);

// A run of connected segments drawn with one line style.
struct StrokePath {
    uint16_t style = 0;  // 1-based into the layer's lines
    Polyline segments;   // twips
};

// What one style group draws: fills first, then lines.
struct ShapeLayer {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<Edge> edges;  // twips; fill indices 1-based into `fills`
    std::vector<StrokePath> strokes;
};

struct ShapeGeometry {
    std::vector<ShapeLayer> layers;
    // Each fill style covers odd windings only, unless the shape asks for
    // non-zero winding (DefineShape4's fill winding flag).
    FillRule fillRule = FillRule::EvenOdd;
};

// Turns records into layers, one per style group. Indices beyond a group's
// arrays count as "no style".
ShapeGeometry buildGeometry(const std::vector<ShapeRecord>& records,
                            std::vector<StyleGroup> groups);

// What the records draw, in twips: their points (control points included)
// grown by half the widest line of `lines`, miters included.
Rect drawnBounds(const std::vector<ShapeRecord>& records, const std::vector<LineStyle>& lines);

// The records of a morph at `t`: start and end paired in order, a line
// meeting a curve becomes a curve.
std::vector<ShapeRecord> interpolateRecords(const std::vector<ShapeRecord>& start,
                                            const std::vector<ShapeRecord>& end, float t);

}  // namespace swf
