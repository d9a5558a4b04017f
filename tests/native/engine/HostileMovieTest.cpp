// Broken and hostile movies: each ends in an error or plays what is sound,
// without crashing, hanging or taking unbounded memory.
#include <gtest/gtest.h>

#include <random>

#include "EngineFixtures.h"
#include "swf/Error.h"
#include "swf/movie/CharacterReaders.h"
#include "swf/movie/Movie.h"
#include "native/NativeImageDecoder.h"

using namespace engine_tests;
using testing_support::ActionBuilder;
using testing_support::SwfWriter;
using testing_support::TagList;

namespace {

// Loads, draws, ticks a few times and draws again; returns the last frame.
Frame playFew(const std::vector<uint8_t>& bytes, int ticks = 3) {
    swf::Player p(load(bytes));
    Frame f = draw(p, 64, 64);
    for (int i = 0; i < ticks; ++i) nextFrame(p);
    return draw(p, 64, 64);
}

TEST(HostileMovies, BrokenCharacterIsSkippedAndTheRestPlays) {
    SwfWriter good = stage100();
    good.defineShape(1, square(0, 0, 2000, kRed), 3);
    // Shape 1's tag cut in half: its reader must stop at the end of its own slice.
    const std::vector<uint8_t>& d = good.data();
    std::vector<uint8_t> body(d.begin() + 6, d.end());  // after the long tag header
    body.resize(body.size() / 2);
    SwfWriter w = stage100();
    w.rawTag(32, body, true);
    w.defineShape(2, square(0, 0, 2000, kBlue), 3);
    w.placeObject2({.depth = 1, .character = 1});
    w.placeObject2({.depth = 2, .character = 2});
    w.showFrame();
    Frame f = playFew(w.bytes(), 0);
    EXPECT_EQ(f.at(32, 32), kBlue);
}

TEST(HostileMovies, TagLengthRunningPastTheFileEnd) {
    SwfWriter w = stage100();
    w.defineShape(1, square(0, 0, 2000, kRed), 3);
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    w.lyingTag(2, 0x7FFFFFFF, {1, 2, 3});
    Frame f = playFew(w.bytes());
    EXPECT_EQ(f.at(32, 32), kRed);
}

TEST(HostileMovies, SpritesNestedAThousandDeep) {
    SwfWriter w = stage100();
    w.defineShape(1, square(0, 0, 2000, kRed), 3);
    for (uint16_t id = 2; id <= 1001; ++id) {
        TagList body;
        body.placeObject2({.depth = 1, .character = uint16_t(id - 1)});
        body.showFrame();
        w.defineSprite(id, body, 1);
    }
    w.placeObject2({.depth = 1, .character = 1001});
    w.placeObject2({.depth = 2, .character = 11});  // ten deep: drawn
    w.showFrame();
    Frame f = playFew(w.bytes());
    EXPECT_EQ(f.at(32, 32), kRed);
}

TEST(HostileMovies, SpriteContainingItself) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    w.defineShape(1, square(0, 0, 1000, kRed), 3);
    TagList body;
    body.placeObject2({.depth = 1, .character = 1});
    body.placeObject2(
        {.depth = 2, .character = 5, .matrix = swf::Transform{0.5, 0, 0, 0.5, 1000, 1000}});
    body.showFrame();
    w.defineSprite(5, body, 1);
    w.placeObject2({.depth = 1, .character = 5});
    w.showFrame();
    Frame f = playFew(w.bytes());
    EXPECT_EQ(f.at(10, 10), kRed);
}

TEST(HostileMovies, SpritesDoublingAtEveryLevel) {
    // 2^40 instances if nothing stopped it.
    SwfWriter w = stage100();
    w.defineShape(1, square(0, 0, 200, kRed), 3);
    for (uint16_t id = 2; id <= 41; ++id) {
        TagList body;
        body.placeObject2({.depth = 1, .character = uint16_t(id - 1)});
        body.placeObject2({.depth = 2, .character = uint16_t(id - 1)});
        body.showFrame();
        body.showFrame();
        w.defineSprite(id, body, 2);
    }
    w.placeObject2({.depth = 1, .character = 41});
    w.showFrame();
    playFew(w.bytes(), 2);
}

TEST(HostileMovies, ShapeWithTenMillionEdges) {
    // Eight one-twip vertical edges fill exactly nine bytes; repeat that.
    // Edge: 1 (edge) 1 (straight) 0000 (2-bit deltas) 0 (not general) 1 (vertical) + 2 bits.
    std::string bits;
    for (int i = 0; i < 8; ++i) bits += std::string("11000001") + (i % 2 ? "11" : "01");
    bits = bits.substr(0, 72);
    std::vector<uint8_t> pattern(9);
    for (size_t i = 0; i < 72; ++i)
        if (bits[i] == '1') pattern[i / 8] |= uint8_t(0x80 >> (i % 8));
    testing_support::ByteWriter b;
    b.u16(1);
    b.rect(0, 2000, 0, 2000);
    b.u8(1);  // one fill
    b.u8(0x00);
    b.rgba(kRed);
    b.u8(0);     // no lines
    b.u8(0x10);  // 1 fill bit, 0 line bits
    // Style change: fill1 = 1, move to (1000, 1000).
    b.ub(0, 1);
    b.ub(0b00101, 5);
    b.ub(12, 5);
    b.sb(1000, 12);
    b.sb(1000, 12);
    b.ub(1, 1);
    b.align();
    for (int i = 0; i < 10'000'000 / 8; ++i)
        b.data().insert(b.data().end(), pattern.begin(), pattern.end());
    SwfWriter w = stage100();
    w.rawTag(32, b.data(), true);
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    playFew(w.bytes(), 1);
}

TEST(HostileMovies, HugeBitmapIsTreatedAsBroken) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    // 65535 x 65535 pixels declared, a few bytes of data.
    w.defineBitsLosslessRaw(7, 2, 5, 65535, 65535, std::nullopt, std::vector<uint8_t>(64, 0xFF));
    testing_support::ShapeBuilder s;
    s.fill1(s.addFill(
                testing_support::FillStyle::bitmap(7, swf::Transform::scale(20, 20), true, false)))
        .rect(0, 0, 2000, 2000);
    w.defineShape(1, s, 3);
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    EXPECT_EQ(playFew(w.bytes()).at(32, 32), kWhite);
}

// Every bitmap is decoded while loading, so a movie of small tags that
// inflate to large pictures stops at its budget: a bitmap that would pass it
// is left out, and a smaller one after it may still fit.
TEST(HostileMovies, DecodedBitmapsStayWithinTheMovieBudget) {
    const int sides[] = {256, 256, 256, 8192, 16, 256};
    SwfWriter w = stage100();
    for (uint16_t id = 1; id <= std::size(sides); ++id) {
        int side = sides[id - 1];
        // All-zero pixels: a few hundred bytes in the file (the 8192 one is
        // refused by its declared size, so its data need not be whole).
        size_t raw = side == 8192 ? 64 : size_t(side) * size_t(side) * 4;
        w.defineBitsLosslessRaw(id, 2, 5, side, side, std::nullopt, std::vector<uint8_t>(raw, 0));
    }
    w.showFrame();
    std::vector<uint8_t> bytes = w.bytes();
    ASSERT_LT(bytes.size(), 20'000u);
    // Room for two 256 x 256 bitmaps and a little more.
    swf::BitmapBudget budget{size_t(2) * 256 * 256 * 4 + 5000};
    auto movie = swf::loadMovie(bytes, native::nativeImageDecoder(), budget);
    const bool kept[] = {true, true, false, false, true, false};
    for (uint16_t id = 1; id <= std::size(sides); ++id)
        EXPECT_EQ(movie->character(id) != nullptr, kept[id - 1]) << "bitmap " << id;
}

TEST(HostileMovies, HugeFrameCounts) {
    SwfWriter w = stage100();
    w.setFrameCount(65535);
    for (int i = 0; i < 70000; ++i) w.showFrame();
    swf::Player p(load(w.bytes()));
    EXPECT_EQ(p.info().frameCount, 65535);
    for (int i = 0; i < 10; ++i) nextFrame(p);
    EXPECT_EQ(p.currentFrame(), 11);
}

TEST(HostileMovies, NonsensePlacementsAndActions) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    w.defineShape(1, square(0, 0, 2000, kRed), 3);
    w.placeObject2({.depth = 3, .character = 999});                // no such character
    w.placeObject2({.depth = 4, .move = true});                    // nothing there to move
    w.removeObject2(77);                                           // nothing there to remove
    w.placeObject2({.depth = 1, .character = 1, .clipDepth = 1});  // masks nothing
    w.placeObject2({.depth = 2, .character = 1, .matrix = swf::Transform{1e9, 0, 0, 1e9, 0, 0}});
    w.placeObject2({.depth = 5, .character = 1, .matrix = swf::Transform{0, 0, 0, 0, 0, 0}});
    w.doAction(ActionBuilder()
                   .gotoFrame2(true)
                   .waitForFrame2(200)
                   .setTarget("/no/such/clip")
                   .play()
                   .gotoLabel("")
                   .pop()
                   .pop()
                   .jump(-30000)
                   .raw(0x96, {0, 'x'})
                   .raw(0x96, {9, 1}));
    w.doAction(ActionBuilder().raw(0x81, {}).raw(0x9F, {}).raw(0x8B, {}));  // bodies too short
    w.rawTag(12, {0x81, 0xFF});  // action cut inside its length
    w.showFrame();
    playFew(w.bytes());
}

TEST(HostileMovies, RandomDamageNeverCrashes) {
    // A movie with most features, damaged at random places, plain and compressed.
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    testing_support::ShapeBuilder s;
    swf::Gradient g;
    g.stops = {{0, kRed}, {255, kBlue}};
    s.fill1(s.addFill(testing_support::FillStyle::radial(g, swf::Transform::scale(0.05, 0.05))));
    s.line(s.addLine({.width = 40, .color = kGreen}));
    s.moveTo(100, 100).curveTo(1000, -200, 1900, 100).lineTo(1900, 1900).lineTo(100, 100);
    w.defineBitsLossless(9, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    w.defineShape(1, s, 3);
    w.defineMorphShape(2, square(0, 0, 500, kRed), square(1000, 1000, 800, kBlue));
    w.defineFont(3, {square(0, -1024, 1024, kBlack)});
    testing_support::TextRecord r{
        .fontId = 3, .color = kBlack, .height = 300, .glyphs = {{0, 300}}};
    w.defineText(4, {0, 0, 2000, 2000}, {}, {r});
    TagList body;
    body.placeObject2({.depth = 1, .character = 1});
    body.showFrame();
    body.placeObject2({.depth = 1, .move = true, .matrix = swf::Transform::translate(100, 0)});
    body.showFrame();
    w.defineSprite(5, body, 2);
    w.placeObject2({.depth = 1, .character = 5, .name = "s"});
    w.placeObject2({.depth = 2, .character = 2, .ratio = 30000, .clipDepth = 3});
    w.placeObject2({.depth = 3, .character = 4});
    w.doAction(ActionBuilder().setTarget("s").gotoFrame(1).play().setTarget(""));
    w.showFrame();
    w.placeObject2({.depth = 2, .move = true, .ratio = 60000});
    w.showFrame();
    std::mt19937 random(1234);
    for (bool compressed : {false, true}) {
        const std::vector<uint8_t> original = w.bytes(compressed);
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bytes = original;
            int damage = 1 + int(random() % 4);
            for (int i = 0; i < damage; ++i) {
                size_t at = random() % bytes.size();
                bytes[at] = uint8_t(random());
            }
            if (round % 10 == 0) bytes.resize(random() % bytes.size());
            try {
                playFew(bytes, 2);
            } catch (const swf::Error&) {
            }
        }
    }
}

}  // namespace
