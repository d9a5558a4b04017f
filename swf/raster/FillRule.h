#pragma once
// Which points a fill style covers when its outline winds around them more
// than once: any non-zero winding, or odd windings only (crossings of a
// self-intersecting outline, and holes drawn in the same direction as their
// outer boundary, then stay empty).
#include <cstdint>

namespace swf {

enum class FillRule : uint8_t { NonZero, EvenOdd };

}  // namespace swf
