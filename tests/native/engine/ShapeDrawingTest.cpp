// Shapes drawn through the whole engine: fills, lines, style groups, gradients, bitmaps.
#include <gtest/gtest.h>

#include "EngineFixtures.h"

using namespace engine_tests;
using testing_support::FillStyle;
using testing_support::LineStyle;
using testing_support::ShapeBuilder;

namespace {


TEST(ShapeDrawing, SolidSquareOnBackground) {
    auto w = stage100();
    w.backgroundColor(kWhite);
    w.defineShape(1, square(200, 200, 400, kRed), 1);
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    swf::Player p(load(w));
    Frame f = draw(p, 100, 100);
    EXPECT_EQ(f.at(15, 15), kRed);
    EXPECT_EQ(f.at(5, 5), kWhite);
    EXPECT_EQ(f.at(35, 35), kWhite);
}

}  // namespace
