// The libjpeg and libpng codecs: colour spaces, bit depths, and data that must
// fail cleanly instead of aborting the process.
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "PixelAssertions.h"
#include "native/NativeImageDecoder.h"

namespace {

using namespace image_fixtures;

const native::NativeImageDecoder kCodecs;

// ---- JPEG ----

// Left half one colour, right half another, so both the colour conversion and the
// orientation are checked. Width and height are multiples of 16 so blocks never mix them.
Raster twoHalves(int channels, Bytes left, Bytes right) {
    Raster r{32, 16, channels, {}};
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const Bytes& c = x < 16 ? left : right;
            r.samples.insert(r.samples.end(), c.begin(), c.end());
        }
    return r;
}

struct JpegCase {
    const char* name;
    Raster raster;
    JpegKind kind;
    uint32_t left, right;
};

class JpegColourSpaces : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegColourSpaces, DecodeToOpaqueRgb) {
    const JpegCase& c = GetParam();
    auto image = kCodecs.decodeJpeg(encodeJpeg(c.raster, c.kind, 100));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 32);
    ASSERT_EQ(image->height, 16);
    EXPECT_TRUE(pixelNear(image->at(4, 4), c.left, 4));
    EXPECT_TRUE(pixelNear(image->at(27, 11), c.right, 4));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegColourSpaces,
    testing::Values(JpegCase{"Rgb", twoHalves(3, {255, 0, 0}, {0, 0, 255}), JpegKind::Baseline,
                             0xFFFF0000, 0xFF0000FF},
                    JpegCase{"Progressive", twoHalves(3, {0, 255, 0}, {255, 255, 0}),
                             JpegKind::Progressive, 0xFF00FF00, 0xFFFFFF00},
                    JpegCase{"Grey", twoHalves(1, {40}, {220}), JpegKind::Baseline, 0xFF282828,
                             0xFFDCDCDC},
                    // Adobe CMYK stores 255 - ink: (255, 255, 255, 255) is no ink, white; K = 0 is
                    // black; C full and K none is cyan.
                    JpegCase{"AdobeCmyk", twoHalves(4, {0, 255, 255, 255}, {255, 255, 255, 0}),
                             JpegKind::Baseline, 0xFF00FFFF, 0xFF000000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NativeJpeg, BrokenDataFailsCleanly) {
    Bytes good = encodeJpeg(twoHalves(3, {1, 2, 3}, {4, 5, 6}));
    Bytes noQuantTables = good;  // every DQT marker turned into an unknown APP marker
    for (size_t i = 0; i + 1 < noQuantTables.size(); ++i)
        if (noQuantTables[i] == 0xFF && noQuantTables[i + 1] == 0xDB) noQuantTables[i + 1] = 0xE5;
    // A header that declares 65500 x 65500 pixels.
    Bytes huge = good;
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 7] = 0xFF;
            huge[i + 6] = huge[i + 8] = 0xDC;
            break;
        }
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"not a JPEG", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"SOI only", {0xFF, 0xD8}},
        {"header cut", Bytes(good.begin(), good.begin() + 100)},
        {"no quantisation tables", noQuantTables},
        {"65500 x 65500", huge},
    };
    for (const Case& c : cases) EXPECT_FALSE(kCodecs.decodeJpeg(c.data)) << c.name;
}

TEST(NativeJpeg, ScanCutShortStillGivesThePicture) {
    // Red on top, noise below so the scan data is long; cut into the noise, the top stays.
    Raster raster = solidRgb(64, 64, 255, 0, 0);
    uint32_t state = 1;
    for (size_t i = raster.samples.size() / 2; i < raster.samples.size(); ++i)
        raster.samples[i] = uint8_t((state = state * 1103515245u + 12345u) >> 24);
    Bytes good = encodeJpeg(raster);
    auto image = kCodecs.decodeJpeg(Bytes(good.begin(), good.end() - 300));
    ASSERT_TRUE(image);  // libjpeg fills what is missing, as browsers show partial files
    EXPECT_EQ(image->height, 64);
    EXPECT_TRUE(pixelNear(image->at(5, 5), 0xFFFF0000, 4));
}

// ---- PNG ----

struct PngCase {
    const char* name;
    PngSpec spec;
    std::vector<uint32_t> expected;
};

class PngFormats : public testing::TestWithParam<PngCase> {};

TEST_P(PngFormats, DecodeToPremultipliedRgba) {
    const PngCase& c = GetParam();
    auto image = kCodecs.decodePng(encodePng(c.spec));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, c.spec.width);
    ASSERT_EQ(image->height, c.spec.height);
    EXPECT_EQ(image->pixels, c.expected);
}

// Interlaced: 3 x 3 so Adam7 spreads the pixels over several passes.
PngSpec interlacedRgb() {
    PngSpec s{3, 3, 2, 8, true, {}};
    for (int i = 0; i < 9; ++i) s.rows.insert(s.rows.end(), {uint8_t(i * 20), uint8_t(i), 7});
    return s;
}
std::vector<uint32_t> interlacedRgbPixels() {
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < 9; ++i) p.push_back(0xFF000000u | (i * 20) << 16 | i << 8 | 7);
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngFormats,
    testing::Values(
        PngCase{"Rgba8",
                {2, 1, 6, 8, false, {255, 128, 0, 255, 200, 100, 50, 51}},
                {0xFFFF8000, 0x3328140A}},
        PngCase{"Rgb16", {1, 1, 2, 16, false, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF}}, {0xFF12ABFF}},
        PngCase{"Grey2Bit",
                {4, 1, 0, 2, false, {0b00011011}},
                {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        PngCase{"GreyTransparentValue",
                {2, 1, 0, 8, false, {9, 10}, {}, {}, 10},
                {0xFF090909, 0x00000000}},
        PngCase{"GreyAlpha16", {1, 1, 4, 16, false, {0xFF, 0xFF, 0x80, 0x00}}, {0x80808080}},
        PngCase{"Palette4BitWithTrns",
                {3, 1, 3, 4, false, {0x01, 0x20}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 0}},
                {0xFFFF0000, 0x00000000, 0xFF0000FF}},
        PngCase{"InterlacedRgb", interlacedRgb(), interlacedRgbPixels()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NativePng, BrokenDataFailsCleanly) {
    Bytes good = encodePng({2, 2, 2, 8, false, Bytes(12, 77)});
    Bytes badCrc = good;
    badCrc[29] ^= 0x01;       // IHDR's CRC
    Bytes hugeHeader = good;  // IHDR width and height bytes (16..23) -> 65535 x 65535
    hugeHeader[18] = hugeHeader[19] = hugeHeader[22] = hugeHeader[23] = 0xFF;
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the data", Bytes(good.begin(), good.end() - 20)},
        {"bad CRC", badCrc},
        {"65535 x 65535", hugeHeader},
    };
    for (const Case& c : cases) EXPECT_FALSE(kCodecs.decodePng(c.data)) << c.name;
}

TEST(NativeImageDecoder, SharedInstance) {
    auto codecs = native::nativeImageDecoder();
    ASSERT_TRUE(codecs);
    EXPECT_TRUE(codecs->decodePng(encodePng({1, 1, 6, 8, false, {1, 2, 3, 255}})));
}

}  // namespace
