#pragma once
// The displacement map filter: each pixel of a picture is taken from
// elsewhere in it, as far away as two channels of a map picture say.
#include <cstdint>

#include "Surface.h"

namespace swf {

struct Displacement {
    // What a pixel gets whose displaced place lies outside the picture: the
    // pixel from the other side, the nearest edge pixel, its own pixel, or
    // `outside`.
    enum class Edge : uint8_t { Wrap, Clamp, Ignore, Color };

    const uint32_t* map = nullptr;  // premultiplied, `mapWidth` pixels a row
    int mapWidth = 0, mapHeight = 0;
    float mapX = 0, mapY = 0;  // where the map's corner lies on the picture, in pixels
    // The channel each direction reads (bits: 1 red, 2 green, 4 blue, 8
    // alpha; the first set one counts; none reads as the middle, 128).
    uint32_t componentX = 0, componentY = 0;
    // A channel value c moves the pixel read by (c - 128) * scale / 256.
    float scaleX = 0, scaleY = 0;
    Edge edge = Edge::Wrap;
    uint32_t outside = 0;  // premultiplied, for Edge::Color
};

// Pixel (x, y) under the map becomes the picture's pixel at (x + dx, y + dy),
// where dx and dy come from the map's straight channels at (x, y) less the
// map's corner, rounded down to whole pixels; pixels outside the map stay.
void applyDisplacement(const Surface& surface, const Displacement& d);

}  // namespace swf
