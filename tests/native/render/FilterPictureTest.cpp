// Filter pictures measured as the player's pictures measure them: how wide
// a blur's ramp is for an amount at a stage scale, and how wide a bevel's
// band is for its distance.
#include <gtest/gtest.h>

#include <vector>

#include "native/NativeImageDecoder.h"
#include "support/SwfWriter.h"
#include "swf/Player.h"

namespace {

using testing_support::ByteWriter;
using testing_support::FillStyle;
using testing_support::ShapeBuilder;
using testing_support::SwfWriter;

// A black 40-pixel square at (30, 30) on white, on a 100-pixel stage, placed
// with `filters` (a FILTERLIST) and drawn `scale` times the stage's size.
std::vector<uint32_t> drawSquare(const std::vector<uint8_t>& filters, int scale) {
    SwfWriter w(8, 2000, 2000, 12);
    w.backgroundColor({255, 255, 255, 255});
    ShapeBuilder s;
    s.fill1(s.addFill(FillStyle::solid({0, 0, 0, 255})));
    s.rect(600, 600, 800, 800);
    w.defineShape(1, s, 3);
    w.placeObject3({.depth = 1, .character = 1, .filterList = filters});
    w.showFrame();
    swf::Player p(swf::loadMovie(w.bytes(), native::nativeImageDecoder()));
    int side = 100 * scale;
    std::vector<uint32_t> pixels(size_t(side) * size_t(side));
    p.render({pixels.data(), side, side, side});
    return pixels;
}

std::vector<uint8_t> blurList(double amount) {
    ByteWriter out;
    out.u8(1);
    out.u8(1);  // blur
    out.fixed16(amount);
    out.fixed16(amount);
    out.u8(1 << 3);  // one pass
    return out.data();
}

TEST(FilterPictures, ABlurRampsOverItsBoxLessOne) {
    struct Case {
        double amount;
        int scale;
        int ramp;  // pixels between white and black across the square's left edge
    } cases[] = {{2, 1, 0}, {4, 1, 2}, {5, 1, 4}, {2, 2, 2}, {10, 2, 18}, {20, 1, 18}};
    for (const Case& c : cases) {
        std::vector<uint32_t> px = drawSquare(blurList(c.amount), c.scale);
        int side = 100 * c.scale, y = 50 * c.scale, ramp = 0;
        for (int x = 0; x < side / 2; ++x) {
            uint32_t red = (px[size_t(y * side + x)] >> 16) & 255;
            if (red > 0 && red < 255) ++ramp;
        }
        EXPECT_EQ(ramp, c.ramp) << "blur " << c.amount << " at " << c.scale << "x";
    }
}

TEST(FilterPictures, ABevelsBandIsItsDistanceWide) {
    for (int distance : {2, 3, 5}) {
        ByteWriter out;
        out.u8(1);
        out.u8(3);  // bevel
        out.rgba({0, 0, 0, 255});
        out.rgba({0, 255, 0, 255});
        out.fixed16(0);  // no blur
        out.fixed16(0);
        out.fixed16(0);  // angle 0
        out.fixed16(distance);
        out.fixed8(1);
        out.u8(0x80 | 0x20 | 1);  // inner, composite source, one pass
        std::vector<uint32_t> px = drawSquare(out.data(), 1);
        int lit = 0;
        for (int x = 30; x < 70; ++x)
            if (px[size_t(50 * 100 + x)] != 0xFF000000u) ++lit;
        EXPECT_EQ(lit, distance) << "distance " << distance;
    }
}

}  // namespace
