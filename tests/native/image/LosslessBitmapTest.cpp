// DefineBitsLossless (version 1) and DefineBitsLossless2 (version 2).
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "PixelAssertions.h"
#include "swf/image/BitmapDecoding.h"

namespace {

using namespace image_fixtures;

struct LosslessCase {
    const char* name;
    int version;
    uint8_t format;
    int width, height, tableSize;
    Bytes raw;  // colour table and rows, padding included, before compression
    std::vector<uint32_t> expected;
};

class LosslessFormats : public testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessFormats, DecodeRowsAndColours) {
    const LosslessCase& c = GetParam();
    auto image = swf::decodeDefineBitsLossless(
        losslessBody(c.format, c.width, c.height, zlibCompress(c.raw), c.tableSize), c.version);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    EXPECT_EQ(image->pixels, c.expected);
}

// Padding bytes hold 0xEE so a decoder that reads them as pixels shows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LosslessFormats,
    testing::Values(
        // 3 x 2 indices into an RGB table; rows padded from 3 to 4 bytes.
        LosslessCase{"ColorMappedV1",
                     1,
                     3,
                     3,
                     2,
                     3,
                     {255, 0, 0, 0, 255, 0, 0, 0, 255,  //
                      0, 1, 2, 0xEE, 2, 1, 0, 0xEE},
                     {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}},
        // RGBA table, premultiplied already; a colour above its alpha is clamped to it,
        // an index past the table is transparent. 5 wide: rows padded to 8 bytes.
        LosslessCase{"ColorMappedV2",
                     2,
                     3,
                     5,
                     1,
                     2,
                     {128, 64, 0, 128, 255, 200, 100, 50,  //
                      0, 1, 0, 7, 1, 0xEE, 0xEE, 0xEE},
                     {0x80804000, 0x32323232, 0x80804000, 0x00000000, 0x32323232}},
        // 15-bit big-endian 0RRRRRGGGGGBBBBB, 3 wide: rows of 6 bytes padded to 8.
        LosslessCase{"Rgb15V1",
                     1,
                     4,
                     3,
                     2,
                     0,
                     {0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0xEE, 0xEE,  //
                      0x7F, 0xFF, 0x00, 0x00, 0x42, 0x10, 0xEE, 0xEE},
                     {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF848484}},
        // XRGB: the first byte is ignored.
        LosslessCase{"Rgb32V1",
                     1,
                     5,
                     2,
                     1,
                     0,
                     {0x00, 1, 2, 3, 0x7F, 250, 251, 252},
                     {0xFF010203, 0xFFFAFBFC}},
        // Premultiplied ARGB; colour above alpha clamped.
        LosslessCase{"Argb32V2",
                     2,
                     5,
                     3,
                     1,
                     0,
                     {0xFF, 1, 2, 3, 0x80, 0x40, 0x20, 0x10, 0x10, 0xFF, 0x08, 0x20},
                     {0xFF010203, 0x80402010, 0x10100810}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefineBitsLossless, LastRowPaddingMayBeMissing) {
    Bytes raw{255,  255,  255,  0,
              0xEE, 0xEE, 0xEE, 0};  // one colour, two 1-pixel rows, last unpadded
    auto image = swf::decodeDefineBitsLossless(losslessBody(3, 1, 2, zlibCompress(raw), 1), 1);
    ASSERT_TRUE(image);
    EXPECT_TRUE(allPixelsNear(*image, 0xFFFFFFFF));
}

TEST(DefineBitsLossless, BrokenOrHostileBodiesGiveNothing) {
    Bytes rows(4 * 2, 0);
    Bytes good = zlibCompress(Bytes(8 * 8 * 4, 0x55));
    Bytes cut(good.begin(), good.end() - 10);
    Bytes notZlib(40, 0xAB);
    // Tiny stream of a huge, legal-looking bitmap: must be refused before allocating.
    Bytes hugeStream = zlibCompress(Bytes(1000, 0));
    struct Case {
        const char* name;
        Bytes body;
        int version;
    } cases[] = {
        {"short header", {5, 8, 0, 8}, 1},
        {"format 3 without table size", {3, 1, 0, 1, 0}, 1},
        {"unknown format", losslessBody(6, 8, 8, good), 1},
        {"15-bit in version 2", losslessBody(4, 8, 8, good), 2},
        {"unknown version", losslessBody(5, 8, 8, good), 3},
        {"zero width", losslessBody(5, 0, 8, good), 1},
        {"zero height", losslessBody(5, 8, 0, good), 2},
        {"stream cut", losslessBody(5, 8, 8, cut), 2},
        {"not zlib", losslessBody(5, 8, 8, notZlib), 1},
        {"no data", losslessBody(5, 8, 8, {}), 1},
        {"data too short", losslessBody(5, 8, 9, good), 1},
        {"65535 x 65535", losslessBody(5, 65535, 65535, hugeStream), 2},
        {"65535 x 65535 mapped", losslessBody(3, 65535, 65535, hugeStream, 256), 1},
        {"8193 x 8192", losslessBody(5, 8193, 8192, hugeStream), 1},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(swf::decodeDefineBitsLossless(c.body, c.version)) << c.name;
}

}  // namespace
