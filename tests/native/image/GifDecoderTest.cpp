// The engine's own GIF decoder: first frame, colour tables, transparency, interlace, LZW.
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "PixelAssertions.h"
#include "swf/image/GifDecoder.h"

namespace {

using namespace image_fixtures;

// 256 distinct colours: entry i = (i, 255 - i, i / 2).
Bytes rampPalette(int entries) {
    // Red rises while green falls, so a swapped channel or a neighbouring entry gives another
    // colour. Entry 1 is (1, 254, 0).
    Bytes p;
    for (int i = 0; i < entries; ++i)
        p.insert(p.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    return p;
}
uint32_t rampColor(int i) {
    // The same ramp as a packed pixel with alpha on top: entry 1 is 0xFF01FE00. With alpha 0xFF no
    // entry can equal 0, the value that stands for transparent.
    return 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i / 2);
}

// Indices that repeat and vary enough to fill the LZW table, widen codes to 12 bits and clear it.
Bytes busyIndices(int width, int height, int colors) {
    Bytes out;
    // A fixed seed makes the indices the same on each run. The unsigned multiplication below may
    // wrap, which is well defined.
    uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1103515245u + 12345u;
        // Every seventh index is pseudo-random and the others form runs of up to three equal
        // values. The remainder keeps each index below colors, so it has a palette entry.
        out.push_back(uint8_t((i % 7 == 0 ? state >> 16 : uint32_t(i / 3)) % uint32_t(colors)));
    }
    return out;
}

void expectFrame(const swf::Image& image, const GifFrame& f, int colors) {
    // Compares only the frame's own rectangle, shifted by its place on the screen; pixels outside
    // are left to the caller. A transparentIndex of -1 matches no index, so each pixel then has to
    // be opaque.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            int index = f.indices[size_t(y * f.width + x)];
            uint32_t want = index == f.transparentIndex ? 0 : rampColor(index % colors);
            ASSERT_EQ(image.at(f.left + x, f.top + y), want) << x << "," << y;
        }
}

// A transparent value of -1 means none. With local set, the ramp goes into the frame's own table.
struct GifCase {
    const char* name;
    int width, height, colors;
    bool interlaced, local;
    int transparent;
};

class GifRoundTrip : public testing::TestWithParam<GifCase> {};

TEST_P(GifRoundTrip, DecodesTheFirstFrame) {
    const GifCase& c = GetParam();
    // For a local table the global one is filled with two black entries, so a decoder that picks
    // the wrong table gives black instead of ramp colours.
    GifSpec gif{c.width, c.height, c.local ? Bytes(6, 0) : rampPalette(c.colors), {}};
    gif.frame = {0,
                 0,
                 c.width,
                 c.height,
                 c.local ? rampPalette(c.colors) : Bytes{},
                 c.interlaced,
                 c.transparent,
                 busyIndices(c.width, c.height, c.colors)};
    auto image = swf::decodeGif(encodeGif(gif));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    expectFrame(*image, gif.frame, c.colors);
}

// Two colours still need a minimum code size of 2. Heights 11 and 37 are not multiples of 8, so
// the interlace passes end unevenly. The last case has 60,000 indices. The names become part of
// the test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, GifRoundTrip,
                         testing::Values(GifCase{"TwoColours", 5, 3, 2, false, false, -1},
                                         GifCase{"Transparent", 16, 16, 4, false, false, 2},
                                         GifCase{"InterlacedSmall", 3, 11, 16, true, false, -1},
                                         GifCase{"InterlacedTall", 13, 37, 8, true, true, 5},
                                         GifCase{"LocalTable", 20, 10, 64, false, true, -1},
                                         // Long enough to fill the 4096-entry table several times.
                                         GifCase{"FullTable", 300, 200, 256, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifDecoder, FramePlacedOnTheLogicalScreen) {
    GifSpec gif{6, 5, rampPalette(4), {}};
    // The frame covers columns 2 to 4 and rows 1 to 2 of the 6 x 5 screen, which leaves a border
    // on every side.
    gif.frame = {2, 1, 3, 2, {}, false, -1, {1, 2, 3, 3, 2, 1}};
    auto image = swf::decodeGif(encodeGif(gif));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 6);
    EXPECT_EQ(image->height, 5);
    EXPECT_EQ(image->at(0, 0), 0u);  // outside the frame: transparent
    EXPECT_EQ(image->at(5, 4), 0u);
    expectFrame(*image, gif.frame, 4);
}

TEST(GifDecoder, ScreenTooSmallGrowsToTheFrame) {
    GifSpec gif{1, 1, rampPalette(4), {}};
    // The frame ends at column 1 + 2 = 3 and row 0 + 2 = 2, so the image must become 3 x 2
    // although the screen says 1 x 1.
    gif.frame = {1, 0, 2, 2, {}, false, -1, {0, 1, 2, 3}};
    auto image = swf::decodeGif(encodeGif(gif));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    expectFrame(*image, gif.frame, 4);
}

TEST(GifDecoder, IndexWithoutColourIsTransparent) {
    GifSpec gif{2, 1, rampPalette(2), {}};
    // With the usual size of 2, code 4 is clear and code 5 is end, so index 5 would stop the
    // stream. Size 3 moves these to 8 and 9 and lets 5 through as a pixel value.
    gif.minCodeSize = 3;  // room for index 5 in a two-colour file
    gif.frame = {0, 0, 2, 1, {}, false, -1, {1, 5}};
    auto image = swf::decodeGif(encodeGif(gif));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->at(0, 0), rampColor(1));
    EXPECT_EQ(image->at(1, 0), 0u);
}

TEST(GifDecoder, ImageDataBeyondTheFrameIsIgnored) {
    GifSpec gif{3, 2, rampPalette(4), {}};
    gif.frame = {0, 0, 3, 2, {}, false, -1, busyIndices(50, 1, 4)};  // 50 indices for 6 pixels
    auto image = swf::decodeGif(encodeGif(gif));
    ASSERT_TRUE(image);
    expectFrame(*image, gif.frame, 4);
}

// Byte layout of encodeGif's files with a four-entry global table and no transparency:
// header and screen 13, table 12, comment extension 7, frame descriptor 10, then the
// minimum code size at 42 and the first data sub-block from 43.
constexpr size_t kMinCodeSizeAt = 42, kFirstSubBlockAt = 43;

TEST(GifDecoder, ImageDataEndingEarlyLeavesTheRestTransparent) {
    GifSpec gif{64, 64, rampPalette(4), {}};
    gif.frame = {0, 0, 64, 64, {}, false, -1, busyIndices(64, 64, 4)};
    Bytes file = encodeGif(gif);
    // Confirms that the fixed offsets still fit the file. If encodeGif changes its layout, this
    // stops the test before it cuts in the wrong place.
    ASSERT_EQ(file[kMinCodeSizeAt], 2);
    // Keeps the length byte of the first sub-block and 40 data bytes, so the length promises more
    // than is left. The pixels decoded up to there must survive.
    Bytes cut(file.begin(), file.begin() + kFirstSubBlockAt + 1 + 40);  // mid-stream
    auto image = swf::decodeGif(cut);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->at(0, 0), rampColor(gif.frame.indices[0]));
    EXPECT_EQ(image->at(63, 63), 0u);
}

TEST(GifDecoder, CorruptLzwCodesStopWithoutHarm) {
    GifSpec gif{4, 4, rampPalette(4), {}};
    gif.frame = {0, 0, 4, 4, {}, false, -1, Bytes(16, 1)};
    Bytes file = encodeGif(gif);
    ASSERT_EQ(file[kMinCodeSizeAt], 2);
    // 3-bit codes: clear (4), then 7, beyond anything the table holds.
    Bytes bad =
        concat({Bytes(file.begin(), file.begin() + kFirstSubBlockAt), {2, 0x3C, 0x7F, 0, 0x3B}});
    auto image = swf::decodeGif(bad);
    ASSERT_TRUE(image);
    EXPECT_TRUE(allPixelsNear(*image, 0));
}

// These files fail before any pixel can be decoded, so the result is empty. Damage within the
// image data, as in the two tests above, still gives an image.
TEST(GifDecoder, BrokenFilesGiveNothing) {
    GifSpec gif{4, 4, rampPalette(4), {}};
    gif.frame = {0, 0, 4, 4, {}, false, -1, Bytes(16, 1)};
    Bytes good = encodeGif(gif);
    Bytes huge = good;
    // Bytes 6 to 9 are the screen width and height. Together they ask for over four billion
    // pixels, which must be refused.
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;  // 65535 x 65535 screen
    Bytes badCodeSize = good;
    // The first codes are one bit wider than this value, and GIF codes stop at 12 bits, so 12
    // would need 13.
    badCodeSize[kMinCodeSizeAt] = 12;
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"signature only", {'G', 'I', 'F', '8', '9', 'a'}},
        {"wrong version", {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"trailer before any frame", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}},
        {"colour table cut", Bytes(good.begin(), good.begin() + 15)},
        {"cut before the frame", Bytes(good.begin(), good.begin() + 30)},
        {"descriptor cut", Bytes(good.begin(), good.begin() + 38)},
        {"minimum code size 12", badCodeSize},
        {"huge screen", huge},
    };
    for (const Case& c : cases) EXPECT_FALSE(swf::decodeGif(c.data)) << c.name;
}

}  // namespace
