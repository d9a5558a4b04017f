#pragma once
// Applies a placement's filter list to the layer its object was drawn
// into, in list order. Sizes in the list (blur amounts, distances) are
// pixels at the movie's own size, scaled by the stage's scale.
#include <vector>

#include "../Geometry.h"
#include "../format/Filters.h"
#include "../raster/Surface.h"

namespace swf {

// Lists past this length are applied in part; a hostile movie can hold 255.
inline constexpr size_t kMaxFiltersApplied = 16;
// How far filters may reach past an object, per side, in pixels.
inline constexpr int kMaxFilterReach = 512;
// Shadows and bevels move at most this far, in pixels.
inline constexpr int kMaxFilterOffset = 255;

struct FilterScale {
    double x = 1, y = 1;  // pixels drawn per pixel of the movie
};

// How far past the object's pixels the list's pictures may reach.
struct FilterReach {
    int x = 0, y = 0;
};
FilterReach filterReach(const std::vector<Filter>& filters, FilterScale scale);

// Runs the list over `layer` (whose margins hold the reach). `origin` is
// where the object's own origin lies in the layer, in pixels (displacement
// maps are placed from it).
void applyFilters(const std::vector<Filter>& filters, const Surface& layer, FilterScale scale,
                  Point origin = {});

}  // namespace swf
