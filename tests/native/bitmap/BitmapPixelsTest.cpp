// The pixel rules of script-made bitmaps: premultiplied storage read back,
// clipping of fills and copies, threshold tests, flood fills, hit tests and
// the noise generator's sequence.
#include <gtest/gtest.h>

#include "swf/bitmap/BitmapPixels.h"

namespace {

using swf::bitmap::BitmapPixels;
using swf::bitmap::PixelRect;
namespace bitmap = swf::bitmap;

TEST(BitmapPixels, ColourReadsBackThroughPremultipliedStorage) {
    struct Case {
        bool transparent;
        uint32_t written, read;
    } cases[] = {
        {true, 0xAABBCCDD, 0xAABBCCDC},  // blue loses a step at alpha 0xAA
        {true, 0x12345678, 0x12395571},  // low alpha: each channel moves its own way
        {true, 0x98765432, 0x98755432},
        {true, 0x80FFFFFF, 0x80FFFFFF},  // white survives any alpha
        {true, 0x01FFFFFF, 0x01FFFFFF},
        {true, 0x01808080, 0x01FFFFFF},  // alpha 1 keeps only full or nothing
        {true, 0x00FFFFFF, 0x00000000},  // no alpha, no colour
        {true, 0xFF123456, 0xFF123456},
        {false, 0x80FFFFFF, 0xFFFFFFFF},  // opaque bitmaps drop alpha
        {false, 0x00123456, 0xFF123456},
    };
    for (const Case& c : cases) {
        BitmapPixels p(2, 2, c.transparent, 0);
        p.setPixel32(1, 1, c.written);
        EXPECT_EQ(p.getPixel32(1, 1), c.read) << std::hex << c.written;
    }
}

TEST(BitmapPixels, SetPixelKeepsAlphaAndOutsideReadsZero) {
    BitmapPixels p(2, 2, true, 0x80FFFFFF);
    p.setPixel(0, 0, 0x12BBBBBB);
    EXPECT_EQ(p.getPixel32(0, 0), 0x80BBBBBBu);
    p.setPixel32(-1, 0, 0xFF000000);  // ignored
    p.setPixel32(2, 0, 0xFF000000);
    EXPECT_EQ(p.getPixel32(-1, 0), 0u);
    EXPECT_EQ(p.getPixel32(0, 2), 0u);
    EXPECT_EQ(p.getPixel32(1, 0), 0x80FFFFFFu);
}

// Which of a 3x3 bitmap's pixels a fill reaches, row by row.
std::string filled(const BitmapPixels& p, uint32_t colour) {
    std::string out;
    for (int y = 0; y < p.height(); ++y) {
        if (y) out += '/';
        for (int x = 0; x < p.width(); ++x) out += p.getPixel32(x, y) == colour ? '#' : '.';
    }
    return out;
}

// A negative side reaches back from the corner (as the player fills it).
TEST(BitmapPixels, FillRectIsClippedToTheBitmap) {
    struct Case {
        PixelRect r;
        const char* expected;
    } cases[] = {
        {{0, 0, 2, 2}, "##./##./..."},     {{-10, 1, 1, 1}, ".../.../..."},
        {{0, 1, 100, 100}, ".../###/###"}, {{-1, -1, 2, 2}, "#../.../..."},
        {{1, 1, 0, 5}, ".../.../..."},     {{2, 0, -1, 3}, ".#./.#./.#."},
        {{3, 3, -2, -8}, ".##/.##/.##"},
    };
    for (const Case& c : cases) {
        BitmapPixels p(3, 3, false, 0);
        p.fillRect(c.r, 0xFF00FF00);
        EXPECT_EQ(filled(p, 0xFF00FF00), c.expected)
            << c.r.x << "," << c.r.y << " " << c.r.width << "x" << c.r.height;
    }
}

TEST(BitmapPixels, CopyPixelsClipsBothSourceAndDestination) {
    struct Case {
        PixelRect from;
        int atX, atY;
        const char* expected;
    } cases[] = {
        {{0, 0, 3, 3}, 0, 0, "###/###/###"},
        {{0, 0, 3, 3}, 2, 2, ".../.../..#"},
        {{0, 0, 3, 3}, -2, -1, "#../#../..."},
        {{-1, -1, 2, 2}, 0, 0, ".../.#./..."},  // the part before the source's edge is skipped
        {{1, 1, 5, 5}, 0, 0, "##./##./..."},
    };
    for (const Case& c : cases) {
        BitmapPixels source(3, 3, true, 0xFFFF0000);
        BitmapPixels dest(3, 3, true, 0);
        dest.copyPixels(source, c.from, c.atX, c.atY, nullptr, 0, 0, false);
        EXPECT_EQ(filled(dest, 0xFFFF0000), c.expected) << c.from.x << "," << c.from.y;
    }
}

TEST(BitmapPixels, MergedCopiesBlendWithTruncation) {
    BitmapPixels source(1, 1, true, 0x22445566);
    BitmapPixels dest(1, 1, true, 0x45112233);
    dest.copyPixels(source, {0, 0, 1, 1}, 0, 0, nullptr, 0, 0, true);
    EXPECT_EQ(dest.getPixel32(0, 0), 0x5D243147u);
    // Into an opaque bitmap a copy is always drawn over what is there.
    BitmapPixels opaque(1, 1, false, 0);
    BitmapPixels faint(1, 1, true, 0xF00E0E0E);
    opaque.copyPixels(faint, {0, 0, 1, 1}, 0, 0, nullptr, 0, 0, false);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF0D0D0Du);
}

TEST(BitmapPixels, CopyPixelsMergesOnlyWhenAsked) {
    BitmapPixels source(1, 1, true, 0x00000000);
    BitmapPixels dest(1, 1, true, 0xFF0000FF);
    dest.copyPixels(source, {0, 0, 1, 1}, 0, 0, nullptr, 0, 0, true);
    EXPECT_EQ(dest.getPixel32(0, 0), 0xFF0000FFu);
    dest.copyPixels(source, {0, 0, 1, 1}, 0, 0, nullptr, 0, 0, false);
    EXPECT_EQ(dest.getPixel32(0, 0), 0u);
}

TEST(BitmapPixels, AlphaBitmapScalesAndLimitsTheCopy) {
    struct Case {
        bool alphaTransparent, merge;
        uint32_t inside, outside;  // read back at x 0 (under the alpha bitmap) and x 1
    } cases[] = {
        {true, false, 0x80FF0000, 0xFF0000FF},   // scaled, replacing; nothing past its edge
        {true, true, 0xFF80007F, 0xFF0000FF},    // scaled and drawn over
        {false, false, 0xFFFF0000, 0xFFFF0000},  // an opaque alpha bitmap is left out
    };
    for (const Case& c : cases) {
        BitmapPixels source(2, 1, true, 0xFFFF0000);
        BitmapPixels alpha(1, 1, c.alphaTransparent, 0x80000000);
        BitmapPixels dest(2, 1, true, 0xFF0000FF);
        dest.copyPixels(source, {0, 0, 2, 1}, 0, 0, &alpha, 0, 0, c.merge);
        EXPECT_EQ(dest.getPixel32(0, 0), c.inside) << c.alphaTransparent << c.merge;
        EXPECT_EQ(dest.getPixel32(1, 0), c.outside) << c.alphaTransparent << c.merge;
    }
}

TEST(BitmapPixels, ThresholdCountsAndReplacesPassingPixels) {
    struct Case {
        const char* op;
        uint32_t threshold, mask;
        int passed;
    } cases[] = {
        {"==", 0xFF000000, 0xFF000000, 4},  // every pixel is opaque
        {"!=", 0xFF000000, 0xFF000000, 0},
        {"<", 0xFF800000, 0xFFFF0000, 2},  // the two with red 0x10
        {">=", 0xFF800000, 0xFFFF0000, 2},
        {"<=", 0xFF100000, 0x00FF0000, 2},
        {">", 0, 0xFFFFFFFF, 4},
        {"equals", 0xFF800000, 0xFFFF0000, 2},  // any other string compares as "<"
    };
    for (const Case& c : cases) {
        BitmapPixels source(2, 2, false, 0xFF101010);
        source.fillRect({1, 0, 1, 2}, 0xFFF0F0F0);
        BitmapPixels dest(2, 2, true, 0);
        EXPECT_EQ(dest.threshold(source, {0, 0, 2, 2}, 0, 0, c.op, c.threshold, 0xFF00FF00, c.mask,
                                 false),
                  c.passed)
            << c.op << " " << std::hex << c.threshold;
    }
}

TEST(BitmapPixels, ThresholdCopiesTheOthersWhenAsked) {
    BitmapPixels source(2, 1, false, 0xFF101010);
    source.setPixel32(1, 0, 0xFFF0F0F0);
    BitmapPixels dest(2, 1, true, 0);
    EXPECT_EQ(
        dest.threshold(source, {0, 0, 2, 1}, 0, 0, ">", 0xFF800000, 0xFF00FF00, 0xFFFF0000, true),
        1);
    EXPECT_EQ(dest.getPixel32(0, 0), 0xFF101010u);
    EXPECT_EQ(dest.getPixel32(1, 0), 0xFF00FF00u);
}

TEST(BitmapPixels, FloodFillFollowsEdgesNotCorners) {
    BitmapPixels p(3, 3, false, 0xFF000000);
    p.setPixel32(1, 0, 0xFFFFFFFF);
    p.setPixel32(1, 1, 0xFFFFFFFF);
    p.setPixel32(0, 1, 0xFFFFFFFF);
    p.floodFill(0, 0, 0xFF00FF00);  // (0,0) is walled in: the rest stays
    EXPECT_EQ(filled(p, 0xFF00FF00), "#../.../...");
    p.floodFill(2, 2, 0xFF00FF00);
    EXPECT_EQ(filled(p, 0xFF00FF00), "#.#/..#/###");
}

TEST(BitmapPixels, ThresholdComparesAndWritesStoredPixels) {
    BitmapPixels source(1, 1, true, 0x12345678);  // stored 0x12040608
    BitmapPixels dest(2, 1, false, 0xFFBBCCDD);
    EXPECT_EQ(dest.threshold(source, {0, 0, 1, 1}, 0, 0, "<", 0x00330000, 0, 0x00FF0000, false), 1);
    EXPECT_EQ(dest.threshold(source, {0, 0, 1, 1}, 1, 0, "==", 0, 0, 0xFF000000, true), 0);
    // Premultiplied colour and copied pixels keep their alpha even in an opaque bitmap.
    EXPECT_EQ(dest.getPixel32(0, 0), 0u);
    EXPECT_EQ(dest.getPixel32(1, 0), 0x12040608u);
}

TEST(BitmapPixels, WalkOfPixelDissolveVisitsEveryPixelOnce) {
    // Every register length a bitmap of up to 16777215 pixels uses.
    std::vector<uint32_t> counts{1, 3, 100};
    for (int bits = 1; bits <= 24; ++bits) counts.push_back(uint32_t(1) << bits);
    for (uint32_t count : counts) {
        const swf::bitmap::DissolveWalk walk(count);
        const uint32_t states = (uint32_t(1) << walk.bits()) - 1;
        // Index 0 is copied apart from the walk, which covers 1 .. count - 1
        // with no spare bit (a spare bit changes the seeds a script reads back).
        ASSERT_GE(states, count - 1) << count;
        ASSERT_LT(states / 2, std::max(count - 1, 1u)) << count;
        std::vector<bool> seen(states + 1);
        uint32_t state = 1, visited = 0;
        do {
            ASSERT_FALSE(seen[state]) << count;
            seen[state] = true;
            ++visited;
            state = walk.next(state);
        } while (state != 1);
        EXPECT_EQ(visited, states) << count;
    }
}

TEST(BitmapPixels, PixelDissolveOfAFourPixelAreaReturnsToItsSeedAfterAFullWalk) {
    BitmapPixels p(3, 3, true, 0);
    const uint32_t red = 0xFFFF0000;
    // Seed 100 starts the three-state walk at 1; three steps bring it back.
    EXPECT_EQ(p.pixelDissolve(p, {0, 0, 2, 2}, 1, 1, 100, 40, &red), 1);
    EXPECT_EQ(p.getPixel32(2, 2), red);
    EXPECT_EQ(p.getPixel32(0, 0), 0u);
}

TEST(BitmapPixels, PixelDissolveAddsTheAskedNumberOfPixelsEachTime) {
    BitmapPixels p(10, 10, false, 0xFF000000);
    const uint32_t red = 0xFFFF0000;
    int32_t seed = 0;
    for (int round = 1; round <= 100; ++round) {
        seed = p.pixelDissolve(p, {0, 0, 10, 10}, 0, 0, seed, 1, &red);
        int reds = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) reds += p.getPixel32(x, y) == red;
        // The first pixel is written every time, besides the asked ones.
        ASSERT_EQ(reds, std::min(round + 1, 100)) << round;
    }
}

TEST(BitmapPixels, ColorBoundsFindsOrAvoidsTheMaskedColour) {
    BitmapPixels p(4, 4, true, 0xAA000000);
    p.setPixel32(1, 2, 0xFFFF0000);
    p.setPixel32(2, 1, 0xFFFF0000);
    const PixelRect found = p.colorBounds(0xFFFFFFFF, 0xFFFF0000, true);
    EXPECT_EQ(found.x, 1);
    EXPECT_EQ(found.y, 1);
    EXPECT_EQ(found.width, 2);
    EXPECT_EQ(found.height, 2);
    const PixelRect none = p.colorBounds(0, 0, false);  // every pixel matches a zero mask
    EXPECT_EQ(none.width, 0);
    const PixelRect others = p.colorBounds(0xFF000000, 0xFF000000, false);
    EXPECT_EQ(others.width, 4);
    // A match at the top left pixel alone reads as none, as in the player.
    BitmapPixels corner(3, 3, false, 0xFFFFFFFF);
    corner.setPixel32(0, 0, 0xFF00FF00);
    EXPECT_EQ(corner.colorBounds(0xFFFFFFFF, 0xFFFFFFFF, false).width, 0);
    corner.setPixel32(1, 1, 0xFF00FF00);
    EXPECT_EQ(corner.colorBounds(0xFFFFFFFF, 0xFFFFFFFF, false).width, 2);
}

TEST(BitmapPixels, ScrollMovesAndLeavesUncoveredPixels) {
    BitmapPixels p(3, 1, false, 0xFF000000);
    p.setPixel32(0, 0, 0xFFFF0000);
    p.scroll(1, 0);
    EXPECT_EQ(p.getPixel32(0, 0), 0xFFFF0000u);  // nothing scrolls in: the old pixel stays
    EXPECT_EQ(p.getPixel32(1, 0), 0xFFFF0000u);
    EXPECT_EQ(p.getPixel32(2, 0), 0xFF000000u);
}

TEST(BitmapPixels, HitTestsUseAlphaThresholds) {
    BitmapPixels a(3, 3, true, 0);
    a.setPixel32(1, 1, 0xA0FFFFFF);
    BitmapPixels b(2, 2, true, 0xFFFFFFFF);
    EXPECT_TRUE(a.hitsRect({0, 0, 3, 3}, 0xA0));
    EXPECT_FALSE(a.hitsRect({0, 0, 3, 3}, 0xA1));
    EXPECT_FALSE(a.hitsRect({5, 5, 1, 1}, 0));  // outside hits nothing, even at threshold 0
    EXPECT_TRUE(a.hitsBitmap(0xA0, b, 1, 1, 0xFF));
    EXPECT_FALSE(a.hitsBitmap(0xA0, b, 2, 2, 0xFF));
    EXPECT_TRUE(a.hitsBitmap(0, b, 2, 2, 0xFF));
}

TEST(BitmapPixels, NoiseFollowsTheMinimalStandardSequence) {
    // 16807, 16807^2 mod (2^31 - 1), ...: their low bytes are the channels.
    BitmapPixels p(2, 1, false, 0);
    p.noise(1, 0, 255, swf::bitmap::Red | swf::bitmap::Green | swf::bitmap::Blue, false);
    EXPECT_EQ(p.getPixel32(0, 0), 0xFFA7F1D9u);
    p.noise(0, 0, 255, swf::bitmap::Red, false);  // seed 0 runs as 1
    EXPECT_EQ(p.getPixel32(0, 0), 0xFFA70000u);
    p.noise(1, 10, 11, swf::bitmap::Blue, true);  // grey: one value for all three
    EXPECT_EQ(p.getPixel32(0, 0), 0xFF0B0B0Bu);
    p.noise(1, 0, 0xFFFFFFFF, swf::bitmap::Red, false);  // the widest range
    EXPECT_EQ(p.getPixel32(0, 0), 0xFFA70000u);
}

TEST(BitmapPixels, ComparingGivesColourDifferencesElseAlphaDifferences) {
    BitmapPixels a(3, 1, true, 0xFFFFFFFF), b(3, 1, true, 0xFFFFFFFF);
    bool equal = false;
    bitmap::differences(a, b, equal);
    EXPECT_TRUE(equal);
    a.setPixel32(0, 0, 0xFF336699);
    b.setPixel32(0, 0, 0xFF1133AA);
    b.setPixel32(1, 0, 0xFEFFFFFF);
    const BitmapPixels d = bitmap::differences(a, b, equal);
    EXPECT_FALSE(equal);
    EXPECT_EQ(d.getPixel32(0, 0), 0xFF2233EFu);  // per channel, wrapping below zero
    EXPECT_EQ(d.getPixel32(1, 0), 0x01FFFFFFu);
    EXPECT_EQ(d.getPixel32(2, 0), 0u);
}

}  // namespace
