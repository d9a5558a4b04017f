// A script's scrollRect: only that part of a clip shows, its corner moved
// to the clip's origin, also when the clip is drawn as a kept picture.
#include <gtest/gtest.h>

#include <vector>

#include "native/NativeImageDecoder.h"
#include "support/SwfWriter.h"
#include "swf/Player.h"

namespace {

using testing_support::ActionBuilder;
using testing_support::FillStyle;
using testing_support::ShapeBuilder;
using testing_support::SwfWriter;
using testing_support::TagList;

constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

ShapeBuilder square(int x, int y, int size, swf::Rgba color) {
    ShapeBuilder s;
    s.fill1(s.addFill(FillStyle::solid(color)));
    s.rect(x, y, size, size);
    return s;
}

// Clip "c" at (20, 20) holds a red square of 40 pixels with a blue one of
// 40 to its right; the script sets its scrollRect to 20 pixels of the blue.
std::vector<uint32_t> drawScrolled(bool cacheAsBitmap) {
    SwfWriter w(8, 2000, 2000, 12);
    w.backgroundColor({255, 255, 255, 255});
    w.defineShape(1, square(0, 0, 800, {255, 0, 0, 255}), 3);
    w.defineShape(2, square(800, 0, 800, {0, 0, 255, 255}), 3);
    w.defineSprite(10, TagList().placeObject(1, 1).placeObject(2, 2).showFrame(), 1);
    w.placeObject3({.depth = 1,
                    .character = 10,
                    .matrix = swf::Transform{1, 0, 0, 1, 400, 400},
                    .name = std::string("c"),
                    .cacheAsBitmap = cacheAsBitmap});
    ActionBuilder a;
    a.pushString("c").getVariable().pushString("scrollRect");
    a.pushString("x").pushInt(45).pushString("y").pushInt(10);
    a.pushString("width").pushInt(20).pushString("height").pushInt(15).pushInt(4).initObject();
    a.setMember();
    w.doAction(a);
    w.showFrame();
    swf::Player p(swf::loadMovie(w.bytes(), native::nativeImageDecoder()));
    std::vector<uint32_t> pixels(100 * 100);
    p.render({pixels.data(), 100, 100, 100});
    return pixels;
}

TEST(ScrollRect, OnlyTheRectShowsAtTheClipsOrigin) {
    for (bool cached : {false, true}) {
        std::vector<uint32_t> px = drawScrolled(cached);
        auto at = [&](int x, int y) { return px[size_t(y * 100 + x)]; };
        struct Probe {
            int x, y;
            uint32_t colour;
        } probes[] = {
            {20, 20, kBlue},  {39, 34, kBlue},   // the rect's corners, at the origin
            {40, 25, kWhite}, {25, 35, kWhite},  // past its width and height
            {19, 25, kWhite}, {60, 60, kWhite},  // where the clip would show unscrolled
        };
        for (const Probe& p : probes)
            EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << "," << p.y << (cached ? " cached" : "");
        for (uint32_t c : px) ASSERT_NE(c, kRed) << (cached ? "cached" : "");
    }
}

}  // namespace
