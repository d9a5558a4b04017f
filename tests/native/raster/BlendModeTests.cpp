// Blend modes on premultiplied pixels: every mode on transparent, half and
// opaque colours in both orders, against the modes' formulas written out on
// straight colours; and the SSE2 rows against the portable pixel arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "swf/raster/Composite.h"
#include "swf/raster/PixelMix.h"
#include "swf/raster/PixelOps.h"

namespace {

using swf::BlendMode;

double channelOf(uint32_t p, int shift) { return double((p >> shift) & 255) / 255; }

// The mode's colour for straight colours cs (source) and cd (backdrop).
double separable(BlendMode mode, double cs, double cd) {
    switch (mode) {
        case BlendMode::Multiply:
            return cs * cd;
        case BlendMode::Screen:
            return cs + cd - cs * cd;
        case BlendMode::Lighten:
            return std::max(cs, cd);
        case BlendMode::Darken:
            return std::min(cs, cd);
        case BlendMode::Difference:
            return std::fabs(cs - cd);
        case BlendMode::Add:
            return std::min(1.0, cs + cd);
        case BlendMode::Overlay:
            return cd <= 0.5 ? 2 * cs * cd : 1 - 2 * (1 - cs) * (1 - cd);
        case BlendMode::HardLight:
            return cs <= 0.5 ? 2 * cs * cd : 1 - 2 * (1 - cs) * (1 - cd);
        default:
            return cs;
    }
}

uint32_t toPixel(double a, double r, double g, double b) {
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// What blending `s` onto `d` must give, worked out in real numbers.
uint32_t expected(BlendMode mode, uint32_t s, uint32_t d) {
    double sa = channelOf(s, 24), da = channelOf(d, 24);
    double ps[3] = {channelOf(s, 16), channelOf(s, 8), channelOf(s, 0)};
    double pd[3] = {channelOf(d, 16), channelOf(d, 8), channelOf(d, 0)};
    double out[3];
    switch (mode) {
        case BlendMode::Alpha:  // the backdrop keeps what the source covers
            return toPixel(da * sa, pd[0] * sa, pd[1] * sa, pd[2] * sa);
        case BlendMode::Erase:  // the backdrop loses what the source covers
            return toPixel(da * (1 - sa), pd[0] * (1 - sa), pd[1] * (1 - sa), pd[2] * (1 - sa));
        case BlendMode::Subtract:  // the premultiplied source taken off the backdrop
            for (int i = 0; i < 3; ++i) out[i] = std::max(0.0, pd[i] - ps[i]);
            return toPixel(sa + da - sa * da, out[0], out[1], out[2]);
        case BlendMode::Invert:  // the backdrop inverted as far as the source covers
            for (int i = 0; i < 3; ++i) out[i] = (da - pd[i]) * sa + pd[i] * (1 - sa);
            return toPixel(da, out[0], out[1], out[2]);
        default:
            break;
    }
    // Source alone, backdrop alone, and the mode's colour where both are.
    for (int i = 0; i < 3; ++i) {
        double cs = sa > 0 ? ps[i] / sa : 0, cd = da > 0 ? pd[i] / da : 0;
        out[i] = ps[i] * (1 - da) + pd[i] * (1 - sa) + sa * da * separable(mode, cs, cd);
    }
    return toPixel(sa + da - sa * da, out[0], out[1], out[2]);
}

constexpr BlendMode kBlendModes[] = {
    BlendMode::Multiply,   BlendMode::Screen, BlendMode::Lighten,  BlendMode::Darken,
    BlendMode::Difference, BlendMode::Add,    BlendMode::Subtract, BlendMode::Invert,
    BlendMode::Alpha,      BlendMode::Erase,  BlendMode::Overlay,  BlendMode::HardLight,
};

struct Colour {
    const char* name;
    uint32_t pixel;
};
constexpr Colour kColours[] = {
    {"transparent", 0x00000000},     {"half orange", 0x80804000},  {"half teal", 0x80106070},
    {"opaque blue-ish", 0xFF20A0F0}, {"opaque brown", 0xFFC08040}, {"opaque white", 0xFFFFFFFF},
    {"opaque black", 0xFF000000},
};

TEST(BlendModes, EachModeOnPairsOfColoursInBothOrders) {
    for (BlendMode mode : kBlendModes)
        for (const Colour& s : kColours)
            for (const Colour& d : kColours)
                EXPECT_EQ(swf::blendPixel(mode, s.pixel, d.pixel), expected(mode, s.pixel, d.pixel))
                    << "mode " << int(mode) << ": " << s.name << " onto " << d.name;
}

TEST(BlendModes, OpaqueColoursGiveTheFamiliarResults) {
    const uint32_t s = 0xFF20A0F0, d = 0xFFC08040;
    struct Case {
        BlendMode mode;
        uint32_t result;
    } cases[] = {
        {BlendMode::Lighten, 0xFFC0A0F0},    {BlendMode::Darken, 0xFF208040},
        {BlendMode::Difference, 0xFFA020B0}, {BlendMode::Add, 0xFFE0FFFF},
        {BlendMode::Subtract, 0xFFA00000},   {BlendMode::Invert, 0xFF3F7FBF},
        {BlendMode::Alpha, 0xFFC08040},      {BlendMode::Erase, 0x00000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swf::blendPixel(c.mode, s, d), c.result) << "mode " << int(c.mode);
}

TEST(BlendModes, ATransparentSourceChangesNothingButAlphaClears) {
    for (BlendMode mode : kBlendModes)
        for (const Colour& d : kColours)
            EXPECT_EQ(swf::blendPixel(mode, 0, d.pixel), mode == BlendMode::Alpha ? 0 : d.pixel)
                << "mode " << int(mode) << " onto " << d.name;
}

// Random valid premultiplied pixels (no channel above alpha), some clear or opaque.
std::vector<uint32_t> randomPixels(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> out(n);
    for (uint32_t& p : out) {
        uint32_t a = rng() % 4 == 0 ? 255 : rng() % 256;
        if (rng() % 8 == 0) a = 0;
        p = a << 24;
        for (int shift : {16, 8, 0}) p |= (a ? rng() % (a + 1) : 0) << shift;
    }
    return out;
}

TEST(BlendModes, CompositedRowsMatchThePixelArithmetic) {
    const int w = 39, h = 3;  // odd widths leave a tail after groups of four and pairs
    // Mixed pixels, and mostly opaque ones with clear runs, as drawn shapes
    // over a picture give (rows have short cuts for those).
    for (bool opaque : {false, true})
        for (BlendMode mode : kBlendModes) {
            std::vector<uint32_t> src = randomPixels(w * h, 1), dst = randomPixels(w * h, 2);
            if (opaque)
                for (size_t i = 0; i < src.size(); ++i) {
                    dst[i] |= 0xFF000000u;
                    src[i] = i % 13 < 4 ? 0 : src[i] | 0xFF000000u;
                }
            std::vector<uint32_t> want(dst.size());
            for (size_t i = 0; i < dst.size(); ++i)
                want[i] = swf::blendPixel(mode, src[i], dst[i]);
            swf::composite({src.data(), w, h, w}, {dst.data(), w, h, w}, {mode, 255});
            EXPECT_EQ(dst, want) << "mode " << int(mode) << (opaque ? ", opaque" : "");
        }
}

TEST(BlendModes, OpacityAndMaskMoveTheBackdropTowardsTheResult) {
    const uint32_t s = 0xFF20A0F0, d = 0xFFC08040;
    struct Case {
        const char* name;
        uint8_t alpha, coverage;
    } cases[] = {{"hidden by the mask", 255, 0},
                 {"half covered", 255, 128},
                 {"half opacity", 128, 255},
                 {"no opacity", 0, 255}};
    for (BlendMode mode : {BlendMode::Multiply, BlendMode::Difference, BlendMode::Erase}) {
        for (const Case& c : cases) {
            uint32_t src = s, dst = d;
            uint8_t cover = c.coverage;
            swf::Mask mask{&cover, 1, 1, 1};
            swf::composite({&src, 1, 1, 1}, {&dst, 1, 1, 1}, {mode, c.alpha}, &mask);
            uint32_t scaled = swf::pixel::scale(s, swf::pixel::toScale(c.alpha));
            uint32_t full = c.alpha ? swf::blendPixel(mode, scaled, d) : d;
            EXPECT_EQ(dst, swf::pixel::mix(d, full, swf::pixel::toScale(c.coverage)))
                << c.name << ", mode " << int(mode);
        }
    }
}

TEST(BlendModes, AnAlphaLayerWithNoOpacityHidesWhatItCovers) {
    uint32_t src = 0xFFFFFFFF, dst = 0xFF123456;
    swf::composite({&src, 1, 1, 1}, {&dst, 1, 1, 1}, {BlendMode::Alpha, 0});
    EXPECT_EQ(dst, 0u);
}

}  // namespace
