#pragma once
// BitmapData.perlinNoise: smooth gradient noise summed over octaves, each
// twice as fine and half as strong as the one before, one noise per
// channel.
#include <cstdint>
#include <vector>

#include "BitmapPixels.h"

namespace swf::bitmap {

struct PerlinOptions {
    double baseX = 0, baseY = 0;  // the first octave's feature size, in pixels
    int octaves = 0;
    int32_t seed = 0;
    bool stitch = false;   // periodic across the bitmap's edges
    bool fractal = false;  // signed noise around the middle; else turbulence (its magnitude)
    uint32_t channels = Red | Green | Blue;
    bool grey = false;  // one noise for red, green and blue
    struct Offset {
        double x = 0, y = 0;
    };
    std::vector<Offset> offsets;  // per octave, in pixels; missing ones are 0
};

// Replaces every pixel: channels not named are 0 (alpha 255).
void perlinNoise(BitmapPixels& pixels, const PerlinOptions& options);

}  // namespace swf::bitmap
