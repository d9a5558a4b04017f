// perlinNoise: what each option does to the picture, measured on the pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "swf/bitmap/BitmapPixels.h"
#include "swf/bitmap/PerlinNoise.h"

namespace {

using swf::bitmap::BitmapPixels;
using swf::bitmap::PerlinOptions;

// Draws into a fresh transparent bitmap and returns its pixels row by row, so pixel (x, y) is at
// index y * w + x. Tests that write 48 and 32 out as numbers depend on the default size.
std::vector<uint32_t> noise(const PerlinOptions& o, int w = 48, int h = 32) {
    BitmapPixels p(w, h, true, 0);
    swf::bitmap::perlinNoise(p, o);
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(p.getPixel32(x, y));
    return out;
}

// The shift picks the channel: 24 alpha, 16 red, 8 green, 0 blue.
int channel(uint32_t p, int shift) { return int(p >> shift & 0xFF); }

// Common starting options, with a fixed seed so that each run measures the same picture. Tests
// choose the channels and then change what they are about.
PerlinOptions base() {
    PerlinOptions o;
    o.baseX = o.baseY = 16;
    o.octaves = 2;
    o.seed = 7;
    o.fractal = true;
    return o;
}

TEST(PerlinNoise, ChannelsNotNamedAreEmptyAndGreyIsOneNoise) {
    PerlinOptions o = base();
    o.channels = swf::bitmap::Green;
    for (uint32_t p : noise(o)) {
        // The mask leaves out green. What remains must be full alpha with no red or blue, so an
        // unnamed alpha channel means opaque, not empty.
        EXPECT_EQ(p & 0xFFFF00FFu, 0xFF000000u);
    }
    o.channels = swf::bitmap::Red | swf::bitmap::Alpha;
    o.grey = true;
    bool alphaDiffers = false;
    for (uint32_t p : noise(o)) {
        // Only red and alpha were named, yet grey must put the same level in green and blue too.
        ASSERT_EQ(channel(p, 16), channel(p, 8));
        ASSERT_EQ(channel(p, 16), channel(p, 0));
        alphaDiffers |= channel(p, 24) != channel(p, 16);
    }
    EXPECT_TRUE(alphaDiffers);  // alpha has a noise of its own
}

TEST(PerlinNoise, TheSeedPicksThePictureAndNeighboursStayClose) {
    PerlinOptions o = base();
    o.channels = swf::bitmap::Red;
    const std::vector<uint32_t> a = noise(o), again = noise(o);
    EXPECT_EQ(a, again);
    o.seed = 8;
    EXPECT_NE(noise(o), a);
    // Smooth: at a feature size of 16 pixels, a step of one pixel moves
    // the level a little, while the picture as a whole spans far more.
    int lowest = 255, highest = 0, widestStep = 0;
    for (size_t i = 1; i < a.size(); ++i) {
        lowest = std::min(lowest, channel(a[i], 16));
        highest = std::max(highest, channel(a[i], 16));
        // At the start of a row the previous entry is the far end of the row above: index 48 is
        // (0, 1) and index 47 is (47, 0). Those are not neighbours, so the step is skipped.
        if (i % 48)
            widestStep = std::max(widestStep, std::abs(channel(a[i], 16) - channel(a[i - 1], 16)));
    }
    EXPECT_GT(highest - lowest, 80);
    EXPECT_LT(widestStep, 40);
}

TEST(PerlinNoise, FractalNoiseCentresOnTheMiddleAndTurbulenceOnNothing) {
    PerlinOptions o = base();
    o.channels = swf::bitmap::Blue;
    auto mean = [](const std::vector<uint32_t>& px) {
        double sum = 0;
        for (uint32_t p : px) sum += channel(p, 0);
        return sum / double(px.size());
    };
    // The mean must lie between 98 and 158; the second check changes only the fractal flag.
    EXPECT_NEAR(mean(noise(o)), 128, 30);
    o.fractal = false;
    EXPECT_LT(mean(noise(o)), 100);
}

TEST(PerlinNoise, StitchedNoiseRunsOnAcrossTheEdges) {
    PerlinOptions o = base();
    o.baseX = o.baseY = 24;
    o.octaves = 1;
    o.channels = swf::bitmap::Red;
    // The columns either side of the left-right seam, against neighbours
    // inside the picture.
    auto seam = [](const std::vector<uint32_t>& px) {
        // For each row this compares column 0 with column 47, which would touch if the picture
        // were tiled sideways.
        int worst = 0;
        for (int y = 0; y < 32; ++y)
            worst = std::max(worst, std::abs(channel(px[size_t(y * 48)], 16) -
                                             channel(px[size_t(y * 48 + 47)], 16)));
        return worst;
    };
    int worstSeam = 0;
    // The worst seam over five seeds is kept, so a single bad seed fails the test.
    for (int32_t seed = 1; seed <= 5; ++seed) {
        o.seed = seed;
        o.stitch = true;
        worstSeam = std::max(worstSeam, seam(noise(o)));
    }
    EXPECT_LT(worstSeam, 30);
}

}  // namespace
