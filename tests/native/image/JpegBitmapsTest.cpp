// DefineBits, DefineBitsJPEG2 and DefineBitsJPEG3 through the native codecs.
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "PixelAssertions.h"
#include "swf/image/BitmapDecoding.h"
#include "native/NativeImageDecoder.h"

namespace {

using namespace image_fixtures;
using swf::Image;

const native::NativeImageDecoder kCodecs;
constexpr int kJpegTolerance = 3;  // flat colours survive JPEG almost unchanged
const Bytes kStrayPair{0xFF, 0xD9, 0xFF, 0xD8};

// ---- DefineBits with the movie's JPEGTables ----

TEST(DefineBits, JoinsTheSharedTablesWithTheImage) {
    SplitJpeg jpeg = encodeAbbreviatedJpeg(solidRgb(16, 8, 200, 40, 90));
    auto image = swf::decodeDefineBits(jpeg.image, jpeg.tables, kCodecs);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    EXPECT_TRUE(allPixelsNear(*image, 0xFFC8285A, kJpegTolerance));
}

TEST(DefineBits, ToleratesTheStrayEoiSoiPairOnEitherPart) {
    SplitJpeg jpeg = encodeAbbreviatedJpeg(solidRgb(8, 8, 10, 220, 30));
    auto image = swf::decodeDefineBits(concat({kStrayPair, jpeg.image}),
                                       concat({kStrayPair, jpeg.tables}), kCodecs);
    ASSERT_TRUE(image);
    EXPECT_TRUE(allPixelsNear(*image, 0xFF0ADC1E, kJpegTolerance));
}

TEST(DefineBits, EmptyTablesWithACompleteImage) {
    Bytes complete = encodeJpeg(solidRgb(8, 8, 0, 0, 255));
    auto image = swf::decodeDefineBits(complete, {}, kCodecs);
    ASSERT_TRUE(image);
    EXPECT_TRUE(allPixelsNear(*image, 0xFF0000FF, kJpegTolerance));
}

TEST(DefineBits, ImageWithoutAnyTablesIsBroken) {
    SplitJpeg jpeg = encodeAbbreviatedJpeg(solidRgb(8, 8, 0, 0, 255));
    EXPECT_FALSE(swf::decodeDefineBits(jpeg.image, {}, kCodecs));
}

// ---- DefineBitsJPEG2: JPEG, PNG or GIF ----

TEST(DefineBitsJpeg2, JpegWithAndWithoutTheStrayPair) {
    Bytes jpeg = encodeJpeg(solidRgb(9, 7, 250, 250, 0));
    for (const Bytes& body : {jpeg, concat({kStrayPair, jpeg})}) {
        auto image = swf::decodeDefineBitsJpeg2(body, kCodecs);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 9);
        EXPECT_EQ(image->height, 7);
        EXPECT_TRUE(allPixelsNear(*image, 0xFFFAFA00, kJpegTolerance));
    }
}

TEST(DefineBitsJpeg2, PngKeepsItsAlphaPremultiplied) {
    // RGBA: opaque red, half-transparent white, fully transparent green.
    PngSpec png{3, 1, 6, 8, false, {255, 0, 0, 255, 255, 255, 255, 128, 0, 255, 0, 0}};
    auto image = swf::decodeDefineBitsJpeg2(encodePng(png), kCodecs);
    ASSERT_TRUE(image);
    EXPECT_TRUE(pixelNear(image->at(0, 0), 0xFFFF0000));
    EXPECT_TRUE(pixelNear(image->at(1, 0), 0x80808080));
    EXPECT_TRUE(pixelNear(image->at(2, 0), 0x00000000));
}

TEST(DefineBitsJpeg2, GifWithTransparency) {
    GifSpec gif{2, 2, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, {}};
    gif.frame = {0, 0, 2, 2, {}, false, 3, {1, 2, 3, 1}};
    auto image = swf::decodeDefineBitsJpeg2(encodeGif(gif), kCodecs);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->at(1, 0), 0xFF00FF00u);
    EXPECT_EQ(image->at(0, 1), 0x00000000u);
}

TEST(DefineBitsJpeg2, GarbageIsBroken) {
    EXPECT_FALSE(swf::decodeDefineBitsJpeg2(Bytes{1, 2, 3, 4, 5}, kCodecs));
    EXPECT_FALSE(swf::decodeDefineBitsJpeg2(Bytes{}, kCodecs));
    Bytes png = encodePng({1, 1, 6, 8, false, {1, 2, 3, 4}});
    png.resize(png.size() / 2);
    EXPECT_FALSE(swf::decodeDefineBitsJpeg2(png, kCodecs));
}

// ---- DefineBitsJPEG3: JPEG with a zlib-compressed alpha plane ----

TEST(DefineBitsJpeg3, AlphaIsAppliedPremultiplied) {
    Bytes jpeg = encodeJpeg(solidRgb(8, 2, 255, 255, 255), JpegKind::Baseline, 100);
    Bytes alpha(16, 255);
    for (int x = 0; x < 8; ++x) alpha[8 + x] = uint8_t(x * 32);  // second row fades in
    auto image = swf::decodeDefineBitsJpeg3(
        jpeg3Body(concat({kStrayPair, jpeg}), zlibCompress(alpha)), kCodecs);
    ASSERT_TRUE(image);
    EXPECT_TRUE(pixelNear(image->at(3, 0), 0xFFFFFFFF, kJpegTolerance));
    EXPECT_TRUE(pixelNear(image->at(0, 1), 0x00000000));
    EXPECT_TRUE(pixelNear(image->at(4, 1), 0x80808080, 1));
    EXPECT_TRUE(pixelNear(image->at(7, 1), 0xE0E0E0E0, 1));
    for (uint32_t p : image->pixels) {  // never a channel above its alpha
        uint32_t a = p >> 24;
        EXPECT_LE(p >> 16 & 0xFF, a);
        EXPECT_LE(p & 0xFF, a);
    }
}

TEST(DefineBitsJpeg3, NoAlphaDataLeavesTheImageOpaque) {
    Bytes jpeg = encodeJpeg(solidRgb(4, 4, 0, 128, 255));
    auto image = swf::decodeDefineBitsJpeg3(jpeg3Body(jpeg, {}), kCodecs);
    ASSERT_TRUE(image);
    EXPECT_TRUE(allPixelsNear(*image, 0xFF0080FF, kJpegTolerance));
}

TEST(DefineBitsJpeg3, AlphaIsIgnoredForPng) {
    auto image = swf::decodeDefineBitsJpeg3(
        jpeg3Body(encodePng({1, 1, 2, 8, false, {10, 20, 30}}), zlibCompress(Bytes{0})), kCodecs);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->at(0, 0), 0xFF0A141Eu);
}

TEST(DefineBitsJpeg3, BrokenAlphaOrLayoutGivesNothing) {
    Bytes jpeg = encodeJpeg(solidRgb(4, 4, 0, 128, 255));
    Bytes fullAlpha = zlibCompress(Bytes(16, 200));
    Bytes cutAlpha(fullAlpha.begin(), fullAlpha.end() - 8);
    struct Case {
        const char* name;
        Bytes body;
    } cases[] = {
        {"short alpha", jpeg3Body(jpeg, zlibCompress(Bytes(15, 200)))},
        {"alpha stream cut", jpeg3Body(jpeg, cutAlpha)},
        {"alpha not zlib", jpeg3Body(jpeg, Bytes{1, 2, 3, 4, 5, 6})},
        {"offset past the end", concat({Bytes{0xFF, 0xFF, 0, 0}, jpeg})},
        {"no offset", Bytes{1, 0}},
    };
    for (const Case& c : cases) EXPECT_FALSE(swf::decodeDefineBitsJpeg3(c.body, kCodecs)) << c.name;
}

// A codec that claims a size its pixels do not fill must not reach the engine.
class LyingCodecs : public swf::ImageDecoder {
public:
    std::optional<Image> decodeJpeg(std::span<const uint8_t>) const override {
        return Image{100, 100, std::vector<uint32_t>(10)};
    }
    std::optional<Image> decodePng(std::span<const uint8_t>) const override {
        return Image{70000, 70000, {}};
    }
};

TEST(DefineBitsJpeg3, InconsistentCodecResultsAreRejected) {
    LyingCodecs liar;
    Bytes jpeg = encodeJpeg(solidRgb(4, 4, 0, 0, 0));
    EXPECT_FALSE(swf::decodeDefineBitsJpeg3(jpeg3Body(jpeg, zlibCompress(Bytes(16, 1))), liar));
    EXPECT_FALSE(swf::decodeDefineBitsJpeg2(encodePng({1, 1, 2, 8, false, {1, 2, 3}}), liar));
}

}  // namespace
