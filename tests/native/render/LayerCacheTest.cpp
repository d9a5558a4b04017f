// Kept pictures of objects with filters or cacheAsBitmap: drawn afresh only
// when what they show changes, put down as a copy when they only move by
// whole pixels (the same pixels a fresh drawing gives), drawn uncached when
// too large, and let go when their object goes.
#include <gtest/gtest.h>

#include <vector>

#include "native/NativeImageDecoder.h"
#include "support/SwfWriter.h"
#include "swf/Player.h"
#include "swf/render/Renderer.h"

namespace {

using testing_support::ByteWriter;
using testing_support::FillStyle;
using testing_support::PlaceParams;
using testing_support::ShapeBuilder;
using testing_support::SwfWriter;
using testing_support::TagList;

constexpr swf::Rgba kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

ShapeBuilder square(int x, int y, int size, swf::Rgba color) {
    ShapeBuilder s;
    s.fill1(s.addFill(FillStyle::solid(color)));
    s.rect(x, y, size, size);
    return s;
}

// A green glow of blur 4, quality 1, strength 1, drawn with the object.
std::vector<uint8_t> glowList() {
    ByteWriter out;
    out.u8(1);  // one filter
    out.u8(2);  // glow
    out.rgba({0, 200, 0, 255});
    out.fixed16(4);
    out.fixed16(4);
    out.fixed8(1);
    out.u8(0x20 | 1);  // composite source, one pass
    return out.data();
}

swf::Transform at(double xPixels, double yPixels, double scale = 1) {
    return {scale, 0, 0, scale, xPixels * 20, yPixels * 20};
}

// Shape 1 a red square of 10 pixels, shape 2 a blue one; sprite 10 shows
// shape 1; sprite 11 shows shape 1 in its first frame and shape 2 beside it
// in its second.
SwfWriter stageWithSprites() {
    SwfWriter w(8, 2000, 2000, 12);
    w.backgroundColor(kWhite);
    w.defineShape(1, square(0, 0, 200, kRed), 3);
    w.defineShape(2, square(200, 0, 200, kBlue), 3);
    w.defineSprite(10, TagList().placeObject(1, 1).showFrame(), 1);
    w.defineSprite(11, TagList().placeObject(1, 1).showFrame().placeObject(2, 2).showFrame(), 2);
    return w;
}

std::vector<uint32_t> draw(swf::Player& p) {
    std::vector<uint32_t> pixels(100 * 100, 0xDEADBEEF);
    p.render({pixels.data(), 100, 100, 100});
    return pixels;
}

swf::Player play(const SwfWriter& w) {
    return swf::Player(swf::loadMovie(w.bytes(), native::nativeImageDecoder()));
}

// One frame of the main timeline: a change to the placement at depth 1,
// and whether the kept picture must be drawn again for it.
struct Step {
    const char* change;
    PlaceParams place;
    bool redrawn;
};

TEST(LayerCache, RedrawsOnlyWhenWhatTheObjectShowsChanges) {
    swf::ColorTransform halfAlpha;
    halfAlpha.aMul = 0.5f;
    swf::ColorTransform tinted;
    tinted.gAdd = 100;
    const Step steps[] = {
        {"first shown", {.depth = 1, .character = 10, .matrix = at(10, 10)}, true},
        {"moved by whole pixels", {.depth = 1, .move = true, .matrix = at(25, 13)}, false},
        {"moved by half a pixel", {.depth = 1, .move = true, .matrix = at(25.5, 13)}, true},
        {"moved by whole pixels again", {.depth = 1, .move = true, .matrix = at(40.5, 30)}, false},
        {"made half transparent", {.depth = 1, .move = true, .cxform = halfAlpha}, false},
        {"tinted", {.depth = 1, .move = true, .cxform = tinted}, true},
        {"scaled", {.depth = 1, .move = true, .matrix = at(40.5, 30, 2)}, true},
        {"left alone", {.depth = 1, .move = true}, false},
    };
    SwfWriter w = stageWithSprites();
    for (const Step& s : steps) {
        PlaceParams p = s.place;
        if (p.character) p.filterList = glowList();
        w.placeObject3(p);
        w.showFrame();
    }
    swf::Player player = play(w);
    for (const Step& s : steps) {
        swf::LayerCacheCounts before = player.layerCacheCounts();
        draw(player);
        swf::LayerCacheCounts after = player.layerCacheCounts();
        EXPECT_EQ(after.redrawn - before.redrawn, s.redrawn ? 1u : 0u) << s.change;
        EXPECT_EQ(after.reused - before.reused, s.redrawn ? 0u : 1u) << s.change;
        player.advance(player.frameMicroseconds());
    }
}

TEST(LayerCache, AMovedPictureIsTheOneDrawnAfreshThere) {
    for (bool cacheOnly : {false, true}) {
        for (double x : {30.0, 30.25}) {
            // Kept since frame 1 and moved, against drawn first at the place.
            SwfWriter moved = stageWithSprites(), fresh = stageWithSprites();
            PlaceParams first{.depth = 1, .character = 10, .matrix = at(x - 17, 11)};
            PlaceParams there{.depth = 1, .character = 10, .matrix = at(x, 40)};
            for (PlaceParams* p : {&first, &there}) {
                p->cacheAsBitmap = cacheOnly;
                if (!cacheOnly) p->filterList = glowList();
            }
            moved.placeObject3(first);
            moved.showFrame();
            moved.placeObject3({.depth = 1, .move = true, .matrix = at(x, 40)});
            moved.showFrame();
            fresh.placeObject3(there);
            fresh.showFrame();
            swf::Player a = play(moved), b = play(fresh);
            draw(a);
            a.advance(a.frameMicroseconds());
            std::vector<uint32_t> kept = draw(a);
            EXPECT_EQ(a.layerCacheCounts().reused, 1u);
            EXPECT_EQ(kept, draw(b)) << "x " << x << (cacheOnly ? " cacheAsBitmap" : " glow");
        }
    }
}

TEST(LayerCache, ContentChangesAndLimits) {
    // A cached sprite whose second frame adds a square is drawn again.
    SwfWriter animated = stageWithSprites();
    animated.placeObject3(
        {.depth = 1, .character = 11, .matrix = at(10, 10), .cacheAsBitmap = true});
    animated.showFrame();
    animated.showFrame();
    swf::Player a = play(animated);
    draw(a);
    a.advance(a.frameMicroseconds());
    std::vector<uint32_t> second = draw(a);
    EXPECT_EQ(a.layerCacheCounts().redrawn, 2u);
    EXPECT_EQ(second[size_t(15 * 100 + 25)], 0xFF0000FFu) << "the blue square shows";

    // Larger than the limit a side: drawn, never kept.
    SwfWriter huge(8, 2000, 2000, 12);
    huge.backgroundColor(kWhite);
    int side = (swf::kMaxCachedLayerSide + 10) * 20;
    huge.defineShape(1, square(-side / 2, 0, side, kRed), 3);
    huge.placeObject3({.depth = 1, .character = 1, .matrix = at(0, 50), .cacheAsBitmap = true});
    huge.showFrame();
    swf::Player h = play(huge);
    std::vector<uint32_t> pixels = draw(h);
    EXPECT_EQ(pixels[size_t(60 * 100 + 50)], 0xFFFF0000u);
    EXPECT_EQ(h.layerCacheCounts().redrawn, 0u);
    EXPECT_EQ(h.layerCacheCounts().kept, 0u);

    // Let go once the object is removed.
    SwfWriter removed = stageWithSprites();
    removed.placeObject3(
        {.depth = 1, .character = 10, .matrix = at(10, 10), .cacheAsBitmap = true});
    removed.showFrame();
    removed.removeObject2(1);
    removed.showFrame();
    swf::Player r = play(removed);
    draw(r);
    EXPECT_EQ(r.layerCacheCounts().kept, 1u);
    r.advance(r.frameMicroseconds());
    draw(r);
    EXPECT_EQ(r.layerCacheCounts().kept, 0u);
}

TEST(LayerCache, HostileFiltersOnKeptPicturesStayBounded) {
    // The widest blur at the most passes, a NaN strength, on a square
    // scaled past any limit and on a sprite with nothing in it.
    ByteWriter out;
    out.u8(2);
    out.u8(1);  // blur
    out.fixed16(32767);
    out.fixed16(32767);
    out.u8(31 << 3);
    out.u8(2);  // glow
    out.rgba({0, 200, 0, 255});
    out.fixed16(255);
    out.fixed16(255);
    out.u16(0x8000);  // strength: the most negative 8.8 value
    out.u8(0x20 | 31);
    std::vector<uint8_t> hostile = out.data();
    SwfWriter w = stageWithSprites();
    w.defineSprite(12, TagList().showFrame(), 1);
    w.placeObject3({.depth = 1,
                    .character = 10,
                    .matrix = at(20, 20, 4),
                    .filterList = hostile,
                    .cacheAsBitmap = true});
    w.placeObject3({.depth = 2, .character = 12, .filterList = hostile, .cacheAsBitmap = true});
    w.placeObject3({.depth = 3,
                    .character = 10,
                    .matrix = at(0, 0, 20000),
                    .filterList = hostile,
                    .cacheAsBitmap = true});
    w.showFrame();
    swf::Player p = play(w);
    std::vector<uint32_t> pixels = draw(p);
    EXPECT_NE(pixels[0], 0xDEADBEEFu);
    EXPECT_LE(p.layerCacheCounts().kept, 1u) << "only the small square is kept";
}

}  // namespace
