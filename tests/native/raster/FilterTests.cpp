// The filters' pixel work: box blurs (the SSE2 rows and columns against a
// plain sliding-free reference), colour matrices, convolutions, and the
// shadow and glow pictures put behind, on or in place of a layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "swf/raster/Blur.h"
#include "swf/raster/ColorMatrix.h"
#include "swf/raster/Convolution.h"
#include "swf/raster/FilterShade.h"
#include "swf/raster/PixelOps.h"

namespace {

using swf::BoxBlur;
using swf::Surface;

std::vector<uint32_t> randomPremultiplied(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> out(n);
    for (uint32_t& p : out) {
        uint32_t a = rng() % 3 == 0 ? 0 : rng() % 256;
        p = a << 24;
        for (int shift : {16, 8, 0}) p |= (a ? rng() % (a + 1) : 0) << shift;
    }
    return out;
}

// One channel of a w x h image blurred the slow way: each output the
// rounded mean of the 2r + 1 values around it (zero beyond the edges),
// across then down, `passes` times.
std::vector<int> referenceBlur(std::vector<int> v, int w, int h, int rx, int ry, int passes) {
    auto box = [](int sum, int r) { return int(float(sum) * (1.0f / float(2 * r + 1)) + 0.5f); };
    for (int p = 0; p < passes; ++p) {
        std::vector<int> across(v.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int i = x - rx; i <= x + rx; ++i)
                    if (i >= 0 && i < w) sum += v[size_t(y * w + i)];
                across[size_t(y * w + x)] = rx ? box(sum, rx) : v[size_t(y * w + x)];
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int j = y - ry; j <= y + ry; ++j)
                    if (j >= 0 && j < h) sum += across[size_t(j * w + x)];
                v[size_t(y * w + x)] = ry ? box(sum, ry) : across[size_t(y * w + x)];
            }
    }
    return v;
}

struct BlurCase {
    int w, h;
    BoxBlur blur;
};
constexpr BlurCase kBlurCases[] = {
    {23, 17, {1, 1, 1}}, {23, 17, {3, 0, 2}}, {23, 17, {0, 4, 3}},
    {31, 29, {5, 2, 3}}, {5, 4, {9, 7, 2}},  // boxes wider than the image
};

TEST(Blur, PixelsMatchThePlainReferenceExactly) {
    for (const BlurCase& c : kBlurCases) {
        std::vector<uint32_t> pixels = randomPremultiplied(size_t(c.w * c.h), 7);
        std::vector<uint32_t> original = pixels;
        swf::blurPixels({pixels.data(), c.w, c.h, c.w}, c.blur);
        for (int shift : {24, 16, 8, 0}) {
            std::vector<int> channel;
            for (uint32_t p : original) channel.push_back(int((p >> shift) & 255));
            std::vector<int> want =
                referenceBlur(channel, c.w, c.h, c.blur.radiusX, c.blur.radiusY, c.blur.passes);
            for (size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(int((pixels[i] >> shift) & 255), want[i])
                    << c.w << "x" << c.h << " r " << c.blur.radiusX << "," << c.blur.radiusY
                    << " passes " << c.blur.passes << " pixel " << i << " shift " << shift;
        }
    }
}

TEST(Blur, PlanesMatchThePlainReferenceExactly) {
    for (const BlurCase& c : kBlurCases) {
        std::mt19937 rng(3);
        int stride = c.w + 3;  // rows with padding the blur leaves alone
        std::vector<uint8_t> plane(size_t(stride * c.h));
        for (uint8_t& v : plane) v = uint8_t(rng());
        std::vector<int> channel;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) channel.push_back(plane[size_t(y * stride + x)]);
        uint8_t padding = plane[size_t(c.w)];
        swf::blurPlane(plane.data(), c.w, c.h, stride, c.blur);
        std::vector<int> want =
            referenceBlur(channel, c.w, c.h, c.blur.radiusX, c.blur.radiusY, c.blur.passes);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(plane[size_t(y * stride + x)], want[size_t(y * c.w + x)])
                    << c.w << "x" << c.h << " at " << x << "," << y;
        EXPECT_EQ(plane[size_t(c.w)], padding);
    }
}

TEST(Blur, APointSpreadsExactlyAsFarAsTheReach) {
    const int size = 41, centre = 20;
    BoxBlur blur{3, 2, 2};
    std::vector<uint32_t> pixels(size * size, 0);
    pixels[centre * size + centre] = 0xFFFFFFFF;
    swf::blurPixels({pixels.data(), size, size, size}, blur);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool inside = std::abs(x - centre) <= swf::blurReachX(blur) &&
                          std::abs(y - centre) <= swf::blurReachY(blur);
            if (!inside) EXPECT_EQ(pixels[size_t(y * size + x)], 0u) << x << "," << y;
        }
    EXPECT_NE(pixels[size_t(centre * size + centre)], 0u);
}

TEST(Blur, AmountsBecomeBoundedRadii) {
    // Odd boxes never wider than the amount, as the player's pictures show:
    // 2 pixels leave a square sharp, 4 give a box of 3, 20 a box of 19.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double amount;
        int radius;
    } cases[] = {{0, 0},     {1.9, 0}, {2, 0},     {3, 1},           {4, 1},
                 {5, 2},     {20, 9},  {255, 127}, {256, 127},       {1e12, 127},
                 {inf, 127}, {-4, 0},  {-inf, 0},  {std::nan(""), 0}};
    for (const Case& c : cases) EXPECT_EQ(swf::blurRadius(c.amount), c.radius) << c.amount;
}

TEST(Blur, OutOfRangeBoxesAndPassesAreBounded) {
    // A box wider than allowed blurs like the widest one; more passes than
    // three like three.
    std::vector<uint32_t> a = randomPremultiplied(40 * 6, 5), b = a;
    swf::blurPixels({a.data(), 40, 6, 40}, {100000, 1, 50});
    swf::blurPixels({b.data(), 40, 6, 40}, {swf::kMaxBlurRadius, 1, swf::kMaxBlurPasses});
    EXPECT_EQ(a, b);
    std::vector<uint32_t> empty;
    swf::blurPixels({empty.data(), 0, 0, 0}, {5, 5, 3});  // a zero-size layer
}

TEST(ColorMatrix, WeighsStraightChannelsAndAddsOffsets) {
    // Red and blue swapped, green halved, alpha kept, 10 added to blue.
    const float swap[20] = {0, 0, 1, 0, 0, 0, 0.5f, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 1, 0};
    struct Case {
        uint32_t in, out;
    } cases[] = {
        {0xFF204080, 0xFF80202A},  // opaque
        {0x80402000, 0x80001045},  // half: straight (128, 64, 0) becomes (0, 32, 138)
        {0x00000000, 0x00000000},  // nothing covers it, nothing comes
    };
    for (const Case& c : cases) {
        uint32_t p = c.in;
        swf::applyColorMatrix({&p, 1, 1, 1}, swap);
        EXPECT_EQ(p, c.out) << std::hex << c.in;
    }
    const float showAll[20] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 255};
    uint32_t clear[3] = {0, 0, 0};
    swf::applyColorMatrix({clear, 3, 1, 3}, showAll);
    for (uint32_t p : clear) EXPECT_EQ(p, 0xFF000000u) << "an alpha offset shows clear pixels";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float broken[20] = {nan, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    uint32_t p = 0xFFFFFFFF;
    swf::applyColorMatrix({&p, 1, 1, 1}, broken);
    EXPECT_EQ(p, 0xFF00FFFFu) << "a NaN sum comes to 0";
}

// The slow convolution: straight colours, every weight, rounded and clamped.
std::vector<uint32_t> referenceConvolution(const std::vector<uint32_t>& in, int w, int h,
                                           const swf::Convolution& c) {
    std::vector<uint32_t> out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum[4] = {};
            for (int j = 0; j < c.rows; ++j)
                for (int i = 0; i < c.columns; ++i) {
                    int sx = x + i - c.columns / 2, sy = y + j - c.rows / 2;
                    swf::Rgba p = c.outside;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                        p = swf::pixel::unpremultiply(in[size_t(sy * w + sx)]);
                    else if (c.clamp)
                        p = swf::pixel::unpremultiply(
                            in[size_t(std::clamp(sy, 0, h - 1) * w + std::clamp(sx, 0, w - 1))]);
                    float k = c.matrix[size_t(j * c.columns + i)];
                    sum[0] += k * p.r;
                    sum[1] += k * p.g;
                    sum[2] += k * p.b;
                    sum[3] += k * p.a;
                }
            auto byte = [&](float s) {
                float v = s / (c.divisor == 0 ? 1 : c.divisor) + c.bias;
                return uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f);
            };
            swf::Rgba o{byte(sum[0]), byte(sum[1]), byte(sum[2]), byte(sum[3])};
            if (c.preserveAlpha) o.a = uint8_t(in[size_t(y * w + x)] >> 24);
            out[size_t(y * w + x)] = swf::premultiply(o);
        }
    return out;
}

TEST(Convolution, MatchesThePlainReference) {
    const int w = 7, h = 5;
    std::vector<uint32_t> image = randomPremultiplied(w * h, 11);
    swf::Convolution sharpen;
    sharpen.columns = sharpen.rows = 3;
    sharpen.matrix = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    sharpen.divisor = 1;
    swf::Convolution wide = sharpen;  // 5 x 3, off-centre weights, bias and a divisor
    wide.columns = 5;
    wide.matrix = {1, 0, 2, 0, 1, 0, 0, 3, 0, 0, 1, 0, 2, 0, 1};
    wide.divisor = 12;
    wide.bias = 9;
    wide.outside = {10, 200, 30, 255};
    struct Case {
        const char* name;
        swf::Convolution c;
    } cases[] = {{"edges transparent", sharpen}, {"edges a colour", wide}};
    cases[0].c.outside = {0, 0, 0, 0};
    std::vector<Case> all(std::begin(cases), std::end(cases));
    Case clamped = all[1];
    clamped.name = "edges clamped, alpha kept, no divisor";
    clamped.c.clamp = true;
    clamped.c.preserveAlpha = true;
    clamped.c.divisor = 0;
    all.push_back(clamped);
    for (const Case& c : all) {
        std::vector<uint32_t> out = image;
        swf::applyConvolution({out.data(), w, h, w}, c.c);
        EXPECT_EQ(out, referenceConvolution(image, w, h, c.c)) << c.name;
    }
}

TEST(Convolution, HugeOrShortMatricesAreNotApplied) {
    std::vector<uint32_t> image = randomPremultiplied(16, 2), out = image;
    swf::Convolution huge;
    huge.columns = huge.rows = 255;
    huge.matrix.assign(255 * 255, 1);
    swf::applyConvolution({out.data(), 4, 4, 4}, huge);
    EXPECT_EQ(out, image);
    swf::Convolution shortOne;
    shortOne.columns = shortOne.rows = 3;
    shortOne.matrix = {1, 2};
    swf::applyConvolution({out.data(), 4, 4, 4}, shortOne);
    EXPECT_EQ(out, image);
}

TEST(FilterShade, ShiftedAlphaMovesAndInverts) {
    // A 4 x 3 layer with one opaque pixel at (1, 1) and one half at (2, 1).
    std::vector<uint32_t> layer(12, 0);
    layer[5] = 0xFF000000;
    layer[6] = 0x80000000;
    std::vector<uint8_t> out(12);
    swf::shiftedAlpha({layer.data(), 4, 3, 4}, 1, 1, false, out.data());
    std::vector<uint8_t> moved(12, 0);
    moved[10] = 255;  // (2, 2)
    moved[11] = 128;  // (3, 2)
    EXPECT_EQ(out, moved);
    swf::shiftedAlpha({layer.data(), 4, 3, 4}, -1, 0, true, out.data());
    std::vector<uint8_t> inverted(12, 255);
    inverted[4] = 0;    // (0, 1)
    inverted[5] = 127;  // (1, 1)
    EXPECT_EQ(out, inverted);
}

TEST(FilterShade, StrengthScalesAndClamps) {
    struct Case {
        float strength;
        uint8_t in, out;
    } cases[] = {{2, 100, 200},
                 {2, 200, 255},
                 {0.5f, 101, 50},
                 {0, 200, 0},
                 {1e30f, 1, 255},
                 {-3, 200, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 200, 0}};
    for (const Case& c : cases) {
        uint8_t v = c.in;
        swf::strengthen(&v, 1, c.strength);
        EXPECT_EQ(v, c.out) << c.strength << " x " << int(c.in);
    }
}

TEST(FilterShade, PicturesGoBehindOnOrInPlaceOfTheLayer) {
    // Three pixels: outside the object, at its half-covered edge, inside it;
    // the picture is red at the level given.
    const uint32_t own[3] = {0x00000000, 0x80008000, 0xFF00FF00};
    const uint8_t levels[3] = {255, 255, 128};
    uint32_t table[256];
    swf::solidTable({255, 0, 0, 255}, table);
    EXPECT_EQ(table[255], 0xFFFF0000u);
    EXPECT_EQ(table[0], 0u);
    auto shade = [&](int i) { return table[levels[i]]; };
    struct Case {
        const char* name;
        swf::ShadeMode mode;
        uint32_t (*expect)(uint32_t own, uint32_t shade);
    } cases[] = {
        {"outer: behind", {}, [](uint32_t o, uint32_t s) { return swf::pixel::over(o, s); }},
        {"outer knockout: outside only",
         {.knockout = true},
         [](uint32_t o, uint32_t s) {
             return swf::pixel::scale(s, swf::pixel::toScale(255 - (o >> 24)));
         }},
        {"hidden object: the picture alone",
         {.hideObject = true},
         [](uint32_t, uint32_t s) { return s; }},
        {"inner: on it, inside only",
         {.inner = true},
         [](uint32_t o, uint32_t s) {
             return swf::pixel::over(swf::pixel::scale(s, swf::pixel::toScale(o >> 24)), o);
         }},
        {"inner knockout: inside only, alone",
         {.inner = true, .knockout = true},
         [](uint32_t o, uint32_t s) { return swf::pixel::scale(s, swf::pixel::toScale(o >> 24)); }},
        {"on top: over it everywhere",
         {.onTop = true},
         [](uint32_t o, uint32_t s) { return swf::pixel::over(s, o); }},
    };
    for (const Case& c : cases) {
        uint32_t layer[3] = {own[0], own[1], own[2]};
        swf::compositeShade({layer, 3, 1, 3}, levels, table, c.mode);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(layer[i], c.expect(own[i], shade(i))) << c.name << " " << i;
    }
}

TEST(FilterShade, BevelLevelsLightOneSideAndShadeTheOther) {
    // A 5 x 1 plane, bright in the middle, the offset along +x: the pixel
    // left of it is highlight, the one right of it shadow.
    const uint8_t plane[5] = {0, 0, 255, 0, 0};
    uint8_t out[5];
    swf::bevelLevels(plane, 5, 1, 1, 0, 1, out);
    // Level 128 + (alpha at x + 1 - alpha at x - 1) / 2.
    const uint8_t want[5] = {128, 255, 128, 0, 128};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], want[i]) << i;
    uint32_t table[256];
    swf::bevelTable({0, 0, 0, 255}, {255, 255, 255, 255}, table);
    EXPECT_EQ(table[128], 0x00000000u) << "neither";
    EXPECT_EQ(table[255], 0xFFFFFFFFu) << "all highlight";
    EXPECT_EQ(table[0], 0xFF000000u) << "all shadow";
}

}  // namespace
