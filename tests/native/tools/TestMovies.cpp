/*
 * Builds the three-frame movie the rendering tests play: an empty stage, a red square over its
 * left 20 pixels, then an empty stage again. Lengths are in twips, 20 to a pixel.
 */
#include "TestMovies.h"

#include "support/SwfWriter.h"

namespace tools_tests {

using testing_support::FillStyle;
using testing_support::ShapeBuilder;
using testing_support::SwfWriter;

std::vector<uint8_t> blinkingSquareMovie(bool compressed) {
    SwfWriter w(8, kStageWidth * 20, kStageHeight * 20, 12.5);
    w.backgroundColor({0x33, 0x66, 0x99, 255});
    ShapeBuilder square;
    square.fill1(square.addFill(FillStyle::solid({255, 0, 0, 255})));
    square.rect(0, 0, 20 * 20, kStageHeight * 20);
    w.defineShape(1, square, 1);
    w.showFrame();
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    w.removeObject2(1);
    w.showFrame();
    return w.bytes(compressed);
}

}  // namespace tools_tests
