// Objects drawn through a layer of their own: their content is drawn
// offscreen and the layer is composited onto what lies below, so the
// object's alpha applies to the group as a whole.
#include <gtest/gtest.h>

#include "EngineFixtures.h"

using namespace engine_tests;
using testing_support::SwfWriter;
using testing_support::TagList;

namespace {

// A sprite of two opaque red squares overlapping at 40..60 px, placed with
// half alpha and the given blend mode byte.
Frame drawHalfAlphaPair(std::optional<uint8_t> blendMode) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    w.defineShape(1, square(0, 0, 1200, kRed), 3);
    TagList pair;
    pair.placeObject2({.depth = 1, .character = 1, .matrix = swf::Transform::translate(200, 200)});
    pair.placeObject2({.depth = 2, .character = 1, .matrix = swf::Transform::translate(800, 800)});
    pair.showFrame();
    w.defineSprite(2, pair, 1);
    swf::ColorTransform half;
    half.aMul = 0.5f;
    w.placeObject3({.depth = 1, .character = 2, .cxform = half, .blendMode = blendMode});
    w.showFrame();
    swf::Player p(load(w));
    return draw(p, 100, 100);
}

TEST(Layers, ALayerTakesTheObjectsAlphaAsAWhole) {
    Frame f = drawHalfAlphaPair(2);  // layer
    swf::Rgba single = f.at(20, 20), overlap = f.at(50, 50);
    EXPECT_TRUE(near(single, {255, 128, 128, 255})) << "half red over white";
    EXPECT_TRUE(near(overlap, single)) << "the overlap is no darker than one square";
    EXPECT_EQ(f.at(90, 10), kWhite);
}

TEST(Layers, WithoutALayerEachPartTakesTheAlpha) {
    Frame f = drawHalfAlphaPair(std::nullopt);
    EXPECT_TRUE(near(f.at(20, 20), {255, 128, 128, 255}));
    EXPECT_TRUE(near(f.at(50, 50), {255, 64, 64, 255})) << "two half-red squares over white";
}

TEST(Layers, AMaskedLayerIsCompositedThroughTheMask) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    w.defineShape(1, square(0, 0, 1000, kBlack), 3);  // the mask: the top-left quarter
    w.defineShape(2, square(0, 0, 2000, kRed), 3);
    TagList body;
    body.placeObject2({.depth = 1, .character = 2});
    body.showFrame();
    w.defineSprite(3, body, 1);
    w.placeObject2({.depth = 1, .character = 1, .clipDepth = 2});
    w.placeObject3({.depth = 2, .character = 3, .blendMode = 2});
    w.showFrame();
    swf::Player p(load(w));
    Frame f = draw(p, 100, 100);
    EXPECT_EQ(f.at(25, 25), kRed);
    EXPECT_EQ(f.at(75, 75), kWhite);
    EXPECT_EQ(f.at(75, 25), kWhite);
}

}  // namespace
