#pragma once
// Drawing of text fields: a laid-out field (swf/text/TextLayout.h) as solid
// fills in device pixels, the white background and black border of a field
// with a border first, then its glyphs and underlines in their colours. The renderer
// hands the fills to its layer stack; benchmarks hand them to a rasteriser.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../Color.h"
#include "../Geometry.h"
#include "../Outline.h"
#include "../text/TextLayout.h"

namespace swf {

// Receives one fill: edges in device pixels (fill 1 inside, non-zero rule)
// and its colour. The edges may be changed.
using FieldFillSink = std::function<void(std::vector<Edge>& edges, Rgba color)>;

// Turns `layout` under `m` (field twips to device pixels) into fills.
// `scratch` is reused memory.
void paintFieldLayout(const FieldLayout& layout, const Transform& m, std::vector<Edge>& scratch,
                      const FieldFillSink& sink);

// What the renderer keeps for the text fields of one player: the device
// fonts with their glyph caches (each field keeps its own layout).
class TextFieldCache {
public:
    explicit TextFieldCache(const Host* host) : fonts_(host) {}
    DeviceFonts& fonts() { return fonts_; }

private:
    DeviceFonts fonts_;
};

}  // namespace swf
