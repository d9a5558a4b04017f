#pragma once
// The outline vocabulary shared by the movie model and the rasteriser: edges
// with a fill style on each side, stroke paths, their caps and joins, and the
// winding rule a fill follows.
#include <cstdint>
#include <vector>

#include "Geometry.h"

namespace swf {

// One edge: a straight line (ctrl ignored) or a quadratic curve. `fill0` and
// `fill1` are 1-based fill style indices, 0 meaning no fill on that side;
// they follow the movie's FillStyle0 / FillStyle1 meaning exactly.
struct Edge {
    Point from, ctrl, to;
    bool curve = false;
    uint16_t fill0 = 0, fill1 = 0;
};

enum class LineCap : uint8_t { Round, None, Square };
enum class LineJoin : uint8_t { Round, Bevel, Miter };

// A connected run of segments to be stroked.
struct StrokeSegment {
    Point from, ctrl, to;
    bool curve = false;
};
using Polyline = std::vector<StrokeSegment>;

// Which points a fill style covers when its outline winds around them more
// than once: any non-zero winding, or odd windings only (crossings of a
// self-intersecting outline, and holes drawn in the same direction as their
// outer boundary, then stay empty).
enum class FillRule : uint8_t { NonZero, EvenOdd };

}  // namespace swf
