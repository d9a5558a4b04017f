#include "TestMovies.h"

#include "support/SwfWriter.h"

namespace saver_test {

std::vector<std::uint8_t> SquareMovie() {
    testing_support::SwfWriter w(8, 640 * 20, 400 * 20, 12);
    w.backgroundColor({0x00, 0xA0, 0x00, 255});
    testing_support::ShapeBuilder s;
    s.fill1(s.addFill(testing_support::FillStyle::solid({0xE0, 0x00, 0x00, 255})));
    s.rect(220 * 20, 100 * 20, 200 * 20, 200 * 20);
    w.defineShape(1, s, 3);
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    return w.bytes();
}

}  // namespace saver_test
