// Blend modes and filters of PlaceObject3 placements, drawn through the
// whole engine: modes against the stage and inside layers, filters growing
// the object's picture (and following the stage's scale), and hostile
// filter parameters kept within bounds.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "EngineFixtures.h"

using namespace engine_tests;
using testing_support::ByteWriter;
using testing_support::SwfWriter;
using testing_support::TagList;

namespace {

constexpr uint8_t kLayer = 2, kMultiply = 3, kScreen = 4, kErase = 12;

// FILTERLIST records, written as the file stores them.
struct FilterList {
    ByteWriter out;
    uint8_t count = 0;

    FilterList& blur(double x, double y, int passes) {
        ++count;
        out.u8(1);
        out.fixed16(x);
        out.fixed16(y);
        out.u8(uint8_t(passes << 3));
        return *this;
    }
    FilterList& dropShadow(swf::Rgba color, double blur, double angle, double distance,
                           double strength, uint8_t flags) {
        ++count;
        out.u8(0);
        out.rgba(color);
        out.fixed16(blur);
        out.fixed16(blur);
        out.fixed16(angle);
        out.fixed16(distance);
        out.fixed8(strength);
        out.u8(flags);  // inner 0x80, knockout 0x40, composite source 0x20, passes below
        return *this;
    }
    FilterList& glow(swf::Rgba color, double blur, double strength, uint8_t flags) {
        ++count;
        out.u8(2);
        out.rgba(color);
        out.fixed16(blur);
        out.fixed16(blur);
        out.fixed8(strength);
        out.u8(flags);
        return *this;
    }
    FilterList& colorMatrix(const float (&m)[20]) {
        ++count;
        out.u8(6);
        for (float v : m) out.u32(std::bit_cast<uint32_t>(v));
        return *this;
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b{count};
        b.insert(b.end(), out.data().begin(), out.data().end());
        return b;
    }
};

constexpr uint8_t kCompositeSource = 0x20, kKnockout = 0x40;

// A white stage with a red 20 x 20 pixel square at (40, 40) placed with `filters`.
swf::Player squareWithFilters(const FilterList& filters) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    w.defineShape(1, square(800, 800, 400, kRed), 3);
    w.placeObject3({.depth = 1, .character = 1, .filterList = filters.bytes()});
    w.showFrame();
    return swf::Player(load(w));
}

bool white(swf::Rgba c) { return c == kWhite; }

TEST(BlendModes, MultiplyAndScreenMixWithTheStage) {
    struct Case {
        uint8_t mode;
        swf::Rgba overBlue, overWhite;
    } cases[] = {
        {kMultiply, kBlack, kRed},
        {kScreen, {255, 0, 255, 255}, kWhite},
    };
    for (const Case& c : cases) {
        SwfWriter w = stage100();
        w.backgroundColor(kWhite);
        w.defineShape(1, square(0, 0, 500, kBlue), 3);    // a quarter of the top-left quarter
        w.defineShape(2, square(0, 0, 2000, kRed), 3);    // the whole stage
        w.defineShape(3, square(0, 0, 1000, kWhite), 3);  // cut the red to the top-left quarter
        w.placeObject2({.depth = 1, .character = 1});
        w.placeObject2({.depth = 2, .character = 3, .clipDepth = 3});
        w.placeObject3({.depth = 3, .character = 2, .blendMode = c.mode});
        w.showFrame();
        swf::Player p(load(w));
        Frame f = draw(p, 100, 100);
        EXPECT_EQ(f.at(10, 10), c.overBlue) << "mode " << int(c.mode);
        EXPECT_EQ(f.at(40, 40), c.overWhite) << "mode " << int(c.mode);
        EXPECT_EQ(f.at(75, 75), kWhite) << "outside the mask";
    }
}

// A sprite (blend mode `parentMode`) holding a red square over the whole
// stage and, above it, a square over the top-left quarter with erase.
Frame eraseInside(std::optional<uint8_t> parentMode) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    w.defineShape(1, square(0, 0, 2000, kRed), 3);
    w.defineShape(2, square(0, 0, 1000, kBlue), 3);
    TagList body;
    body.placeObject2({.depth = 1, .character = 1});
    body.placeObject3({.depth = 2, .character = 2, .blendMode = kErase});
    body.showFrame();
    w.defineSprite(3, body, 1);
    w.placeObject3({.depth = 1, .character = 3, .blendMode = parentMode});
    w.showFrame();
    swf::Player p(load(w));
    return draw(p, 100, 100);
}

TEST(BlendModes, EraseCutsItsParentsLayerOnly) {
    Frame inLayer = eraseInside(kLayer);
    EXPECT_EQ(inLayer.at(25, 25), kWhite) << "the stage shows through the erased part";
    EXPECT_EQ(inLayer.at(75, 75), kRed);
    Frame noLayer = eraseInside(std::nullopt);
    EXPECT_EQ(noLayer.at(25, 25), kRed) << "without a layer parent, erase shows nothing";
    EXPECT_EQ(noLayer.at(75, 75), kRed);
}

TEST(Filters, ABlurSpreadsTheSquareAsFarAsItReaches) {
    swf::Player p = squareWithFilters(FilterList().blur(10, 10, 1));
    Frame f = draw(p, 100, 100);
    // A box of 11 pixels: five pixels of spread on each side.
    EXPECT_FALSE(white(f.at(37, 50))) << "three pixels out";
    EXPECT_TRUE(white(f.at(34, 50))) << "six pixels out";
    EXPECT_TRUE(near(f.at(50, 50), kRed)) << "the middle stays red";
    EXPECT_FALSE(near(f.at(41, 50), kRed)) << "the edge fades";
}

TEST(Filters, BlurSizesFollowTheStagesScale) {
    swf::Player p = squareWithFilters(FilterList().blur(10, 10, 1));
    Frame small = draw(p, 100, 100), large = draw(p, 200, 200);
    // Seven pixels left of the square's edge: beyond 5 at 1x, within 10 at 2x.
    EXPECT_TRUE(white(small.at(33, 50)));
    EXPECT_FALSE(white(large.at(73, 100)));
    EXPECT_TRUE(white(large.at(68, 100))) << "twelve pixels out at 2x";
}

TEST(Filters, ADropShadowFallsAtItsAngleAndDistance) {
    // Black, unblurred, 10 pixels down and to the right (45 degrees).
    double angle = std::acos(-1.0) / 4;
    swf::Player p = squareWithFilters(
        FilterList().dropShadow(kBlack, 0, angle, 10 * std::sqrt(2.0), 1, kCompositeSource | 1));
    Frame f = draw(p, 100, 100);
    EXPECT_EQ(f.at(50, 50), kRed) << "the square over its shadow";
    EXPECT_EQ(f.at(65, 65), kBlack) << "the shadow beyond the square's corner";
    EXPECT_EQ(f.at(45, 65), kWhite) << "left of the shadow";
    EXPECT_EQ(f.at(35, 35), kWhite);
}

TEST(Filters, AGlowAndItsKnockout) {
    swf::Player glow = squareWithFilters(FilterList().glow(kGreen, 6, 1, kCompositeSource | 1));
    Frame f = draw(glow, 100, 100);
    EXPECT_EQ(f.at(50, 50), kRed);
    swf::Rgba edge = f.at(38, 50);
    EXPECT_TRUE(edge.g > edge.r && edge.b < 250) << "green around the square";
    swf::Player knockout =
        squareWithFilters(FilterList().glow(kGreen, 6, 1, kCompositeSource | kKnockout | 1));
    Frame k = draw(knockout, 100, 100);
    EXPECT_EQ(k.at(50, 50), kWhite) << "the square itself is cut out";
    EXPECT_FALSE(white(k.at(38, 50)));
}

TEST(Filters, AColourMatrixRunsBeforeTheNextFilterInTheList) {
    // Red becomes blue; the blur after it spreads blue, not red.
    const float swapRedBlue[20] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    swf::Player p = squareWithFilters(FilterList().colorMatrix(swapRedBlue).blur(4, 4, 1));
    Frame f = draw(p, 100, 100);
    EXPECT_TRUE(near(f.at(50, 50), kBlue));
    swf::Rgba spread = f.at(39, 50);
    EXPECT_TRUE(spread.b == 255 && spread.r < 255) << "blue spreads past the edge";
}

TEST(Filters, HostileParametersStayBounded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float broken[20] = {nan, 0, 0, 0, inf, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    struct Case {
        const char* name;
        FilterList filters;
    } cases[] = {
        {"the widest blur, many times over", FilterList()},
        {"a shadow thrown far away", FilterList()},
        {"NaN and infinite colour weights", FilterList()},
    };
    for (int i = 0; i < 20; ++i) cases[0].filters.blur(32767, 32767, 31);
    cases[1].filters.dropShadow(kBlack, 4, 1, 32767, 127, kCompositeSource | 3);
    cases[2].filters.colorMatrix(broken);
    for (Case& c : cases) {
        swf::Player p = squareWithFilters(c.filters);
        Frame f = draw(p, 100, 100);
        EXPECT_NE(f.raw(0, 0), 0xDEADBEEF) << c.name << ": drawn";
    }
    // A sprite with nothing in it, blurred and shadowed: nothing to draw.
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    TagList empty;
    empty.showFrame();
    w.defineSprite(1, empty, 1);
    w.placeObject3({.depth = 1,
                    .character = 1,
                    .filterList = FilterList().blur(20, 20, 3).glow(kRed, 10, 2, 0x21).bytes()});
    w.showFrame();
    swf::Player p(load(w));
    Frame f = draw(p, 100, 100);
    EXPECT_EQ(f.at(50, 50), kWhite);
}

}  // namespace
