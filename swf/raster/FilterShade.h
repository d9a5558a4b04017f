#pragma once
// The pictures that drop shadow, glow and bevel filters (and their gradient
// forms) add to a layer: a plane of 8-bit levels worked out from the layer's
// alpha, coloured through a 256-entry table, then put behind, on or in
// place of the layer's own pixels.
#include <cstdint>

#include "../Color.h"
#include "Surface.h"

namespace swf {

// The alpha of `source` moved by (dx, dy) (out at p is the alpha at
// p - (dx, dy); transparent beyond the edges), inverted when `invert`.
// `out` holds width * height levels, row by row.
void shiftedAlpha(const Surface& source, int dx, int dy, bool invert, uint8_t* out);

// Each level times `strength` (0..255; NaN counts as 0), at most 255.
void strengthen(uint8_t* plane, size_t count, float strength);

// A bevel's levels from a blurred alpha: 128 + the difference between the
// alpha at p + (dx, dy) and at p - (dx, dy), times `strength`, halved
// (0: all shadow, 255: all highlight, 128: neither). `out` may not be `blurred`.
void bevelLevels(const uint8_t* blurred, int width, int height, int dx, int dy, float strength,
                 uint8_t* out);

// Colour tables: a solid colour at opacity i / 255 for level i; a bevel's
// shadow below 128 and highlight above it, as strong as the level is far.
void solidTable(Rgba color, uint32_t table[256]);
void bevelTable(Rgba shadow, Rgba highlight, uint32_t table[256]);

struct ShadeMode {
    bool inner = false;       // only inside the layer's own pixels
    bool onTop = false;       // over the layer's pixels, inside and out
    bool knockout = false;    // the layer's own pixels cut out (inner: kept to them)
    bool hideObject = false;  // the picture alone, without the layer's pixels
};

// Replaces each layer pixel with the picture (table[level]) combined with it
// as `mode` says: inner and on-top pictures over the pixel, outer ones
// behind it; knockout and hidden objects leave the picture alone (inner
// and knockout ones limited to where the layer was, outer knockout ones
// to where it was not).
void compositeShade(const Surface& layer, const uint8_t* levels, const uint32_t table[256],
                    const ShadeMode& mode);

}  // namespace swf
