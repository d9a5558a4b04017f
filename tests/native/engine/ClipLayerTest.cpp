// Clip layers: a placement with a clip depth masks the depths above it, up to that depth.
#include <gtest/gtest.h>

#include "EngineFixtures.h"

using namespace engine_tests;
using testing_support::SwfWriter;
using testing_support::TagList;

namespace {

// Shapes: 1 the centre square (25..75 px), 2 full red, 3 full blue, 4 a green
// band across y = 40..60 px, 5 the left half (0..50 px).
void defineShapes(SwfWriter& w) {
    // White marks every pixel where nothing was drawn, so a masked pixel can be told from any of
    // the coloured contents.
    w.backgroundColor(kWhite);
    // Shapes 1 and 5 serve as masks. Only the area they cover matters there, and their black would
    // stand out if a mask were painted.
    w.defineShape(1, square(500, 500, 1000, kBlack), 3);
    w.defineShape(2, square(0, 0, 2000, kRed), 3);
    w.defineShape(3, square(0, 0, 2000, kBlue), 3);
    testing_support::ShapeBuilder band;
    band.fill1(band.addFill(testing_support::FillStyle::solid(kGreen))).rect(0, 800, 2000, 400);
    w.defineShape(4, band, 3);
    testing_support::ShapeBuilder left;
    left.fill1(left.addFill(testing_support::FillStyle::solid(kBlack))).rect(0, 0, 1000, 2000);
    w.defineShape(5, left, 3);
}

// The player is drawn without stepping, so this suits tests that need frame 1 only.
Frame drawFirstFrame(const SwfWriter& w) {
    swf::Player p(load(w));
    return draw(p, 100, 100);
}

TEST(ClipLayers, MaskTheDepthsUpToTheClipDepth) {
    SwfWriter w = stage100();
    defineShapes(w);
    // The range includes its last depth: clip depth 3 masks depths 2 and 3 but not 4.
    w.placeObject2({.depth = 1, .character = 1, .clipDepth = 3});
    w.placeObject2({.depth = 2, .character = 2});
    w.placeObject2({.depth = 3, .character = 4});
    // The move by 600 units takes the band from rows 40 to 60 down to rows 70 to 90, away from the
    // masked copy at depth 3.
    w.placeObject2({.depth = 4, .character = 4, .matrix = swf::Transform::translate(0, 600)});
    w.showFrame();
    Frame f = drawFirstFrame(w);
    EXPECT_EQ(f.at(30, 30), kRed);
    EXPECT_EQ(f.at(50, 50), kGreen);
    EXPECT_EQ(f.at(10, 10), kWhite) << "outside the mask";
    EXPECT_EQ(f.at(10, 50), kWhite) << "the band at depth 3 is masked too";
    EXPECT_EQ(f.at(10, 80), kGreen) << "depth 4 is above the clip range";
    EXPECT_NE(f.at(50, 50), kBlack) << "the mask itself is not drawn";
}

TEST(ClipLayers, SpriteMasksAndMaskedSprites) {
    SwfWriter w = stage100();
    defineShapes(w);
    TagList maskBody;  // the centre square, as a sprite
    maskBody.placeObject2({.depth = 1, .character = 1});
    maskBody.showFrame();
    w.defineSprite(10, maskBody, 1);
    TagList content;  // red, then blue
    content.placeObject2({.depth = 1, .character = 2});
    content.showFrame();
    // A move that also names a character swaps the shape at depth 1, so frame 2 shows blue in
    // place of red.
    content.placeObject2({.depth = 1, .character = 3, .move = true});
    content.showFrame();
    w.defineSprite(11, content, 2);
    w.placeObject2({.depth = 1, .character = 10, .clipDepth = 2});
    w.placeObject2({.depth = 2, .character = 11});
    w.showFrame();
    swf::Player p(load(w));
    Frame f = draw(p, 100, 100);
    EXPECT_EQ(f.at(50, 50), kRed);
    EXPECT_EQ(f.at(10, 10), kWhite);
    // The root has a single frame, so this step changes only the content sprite. The mask has to
    // hold for the new content as well.
    nextFrame(p);
    f = draw(p, 100, 100);
    EXPECT_EQ(f.at(50, 50), kBlue);
    EXPECT_EQ(f.at(90, 90), kWhite);
}

TEST(ClipLayers, NestedClipsIntersect) {
    SwfWriter w = stage100();
    defineShapes(w);
    TagList inner;  // inside the sprite, the left half masks the red
    // Depths inside a sprite are its own: this clip range covers the sprite's depth 2, not the
    // root's.
    inner.placeObject2({.depth = 1, .character = 5, .clipDepth = 2});
    inner.placeObject2({.depth = 2, .character = 2});
    inner.showFrame();
    w.defineSprite(10, inner, 1);
    w.placeObject2({.depth = 1, .character = 1, .clipDepth = 2});
    w.placeObject2({.depth = 2, .character = 10});
    w.showFrame();
    Frame f = drawFirstFrame(w);
    // The outer mask spans columns 25 to 75 and the inner one 0 to 50, which leaves 25 to 50.
    // Column 35 is in both, 65 only in the outer and 10 only in the inner.
    EXPECT_EQ(f.at(35, 50), kRed);
    EXPECT_EQ(f.at(65, 50), kWhite) << "outside the inner mask";
    EXPECT_EQ(f.at(10, 50), kWhite) << "outside the outer mask";
}

TEST(ClipLayers, MaskFollowsItsPlacement) {
    SwfWriter w = stage100();
    defineShapes(w);
    w.placeObject2({.depth = 1,
                    .character = 1,
                    .matrix = swf::Transform::translate(-500, -500),
                    .clipDepth = 2});
    w.placeObject2({.depth = 2, .character = 2});
    w.showFrame();
    Frame f = drawFirstFrame(w);
    // The moved mask covers pixels 0 to 50. Without the move it would cover 25 to 75, and both of
    // these results would be reversed.
    EXPECT_EQ(f.at(10, 10), kRed);
    EXPECT_EQ(f.at(60, 60), kWhite);
}

TEST(ClipLayers, DeepNestingHasNoFixedCap) {
    // Forty clip layers, each range inside the one before and each mask a
    // square one pixel smaller on every side: only the innermost shows red.
    SwfWriter w = stage100();
    defineShapes(w);
    constexpr int kLayers = 40;
    for (int i = 0; i < kLayers; ++i) {
        // Ids start at 100 to stay clear of shapes 1 to 5.
        uint16_t id = uint16_t(100 + i);
        // Layer i covers pixels i to 100 - i. The last, i = 39, leaves columns 39 to 60, so column
        // 40 is inside and 38 outside.
        w.defineShape(id, square(20 * i, 20 * i, 2000 - 40 * i, kBlack), 3);
        // Layer i sits at depth 1 + i and clips up to 81 - i: the first covers 2 to 81, the last
        // 41 to 42. The red at depth 41 is therefore inside all forty ranges.
        w.placeObject2({.depth = uint16_t(1 + i),
                        .character = id,
                        .clipDepth = uint16_t(2 * kLayers + 1 - i)});
    }
    w.placeObject2({.depth = uint16_t(kLayers + 1), .character = 2});
    w.showFrame();
    Frame f = drawFirstFrame(w);
    EXPECT_EQ(f.at(50, 50), kRed);
    EXPECT_EQ(f.at(kLayers, 50), kRed) << "the innermost mask starts here";
    EXPECT_EQ(f.at(kLayers - 2, 50), kWhite) << "outside the innermost mask";
    EXPECT_EQ(f.at(5, 5), kWhite);
}

TEST(ClipLayers, AMaskThatCoversNothingHidesItsRange) {
    SwfWriter w = stage100();
    defineShapes(w);
    w.placeObject2({.depth = 1,
                    .character = 1,
                    .matrix = swf::Transform::translate(5000, 5000),  // off the stage
                    .clipDepth = 2});
    w.placeObject2({.depth = 2, .character = 2});
    w.placeObject2({.depth = 3, .character = 4});
    w.showFrame();
    Frame f = drawFirstFrame(w);
    // An empty mask must not count as no mask, or the red at depth 2 would show here.
    EXPECT_EQ(f.at(10, 10), kWhite);
    EXPECT_EQ(f.at(50, 50), kGreen) << "the depth above the range draws";
}

}  // namespace
