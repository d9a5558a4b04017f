// Characters other than plain shapes: morphs, fonts with static text, buttons,
// JPEG bitmaps with shared tables.
#include <gtest/gtest.h>

#include "EngineFixtures.h"
#include "JpegFixture.h"

using namespace engine_tests;
using testing_support::FillStyle;
using testing_support::GlyphEntry;
using testing_support::LineStyle;
using testing_support::ShapeBuilder;
using testing_support::SwfWriter;
using testing_support::TextRecord;

namespace {

// Both variants draw four edges in the same order, and only the top edge can differ, so a morph
// can pair each start edge with its end edge. At 20 units to the pixel the straight band spans
// rows 10 to 89.
ShapeBuilder band(int x0, int x1, swf::Rgba c, bool curved = false) {
    ShapeBuilder s;
    s.fill1(s.addFill(FillStyle::solid(c)));
    s.moveTo(x0, 200);
    // With the control point at y = -400 the curve peaks at (200 - 800 + 200) / 4 = -100, above
    // the top of the stage.
    if (curved)
        s.curveTo((x0 + x1) / 2, -400, x1, 200);  // the top bulges up
    else
        s.lineTo(x1, 200);
    s.lineTo(x1, 1800).lineTo(x0, 1800).lineTo(x0, 200);
    return s;
}

// Frame 1 shows the morph at each ratio in turn (one frame each).
std::vector<Frame> drawMorph(const ShapeBuilder& start, const ShapeBuilder& end, int version,
                             const std::vector<uint16_t>& ratios) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    w.defineMorphShape(1, start, end, version);
    for (size_t i = 0; i < ratios.size(); ++i) {
        // Only the first frame names the character. Later frames move the instance already at
        // depth 1 and give it nothing but a new ratio, so the same placed morph is redrawn.
        w.placeObject2({.depth = 1,
                        .character = i == 0 ? std::optional<uint16_t>(1) : std::nullopt,
                        .move = i > 0,
                        .ratio = ratios[i]});
        w.showFrame();
    }
    swf::Player p(load(w));
    std::vector<Frame> frames;
    // The player already stands on frame 1, so each pass draws before it steps. Stepping first
    // would lose the first ratio.
    for (size_t i = 0; i < ratios.size(); ++i) {
        frames.push_back(draw(p, 100, 100));
        nextFrame(p);
    }
    return frames;
}

TEST(Morph, ShapeAndColourFollowTheRatio) {
    for (int version : {1, 2}) {
        // The band runs over pixels 0 to 30 at the start and 70 to 100 at the end. Halfway it lies
        // between x = 700 and 1300, pixels 35 to 65, which covers column 50 and leaves column 15
        // white.
        auto f = drawMorph(band(0, 600, kRed), band(1400, 2000, kBlue), version, {0, 32768, 65535});
        EXPECT_EQ(f[0].at(15, 50), kRed) << version;
        EXPECT_EQ(f[0].at(50, 50), kWhite);
        EXPECT_TRUE(near(f[1].at(50, 50), {128, 0, 127, 255}, 2))
            << testing::PrintToString(f[1].at(50, 50));
        EXPECT_EQ(f[1].at(15, 50), kWhite);
        EXPECT_EQ(f[2].at(85, 50), kBlue);
        EXPECT_EQ(f[2].at(50, 50), kWhite);
    }
}

// Interpolated channels are cut, not rounded: two thirds of the way from red
// to blue is 84 red and 170 blue, where rounding gives 85.
TEST(Morph, ColourChannelsAreCutToTheIntegerBelow) {
    // 21845 is exactly a third of 65535 and gives whole channels, 170 and 85. 43691 is one above
    // two thirds, so red comes to 255 * 21844 / 65535 = 84.996 and is cut to 84.
    auto f = drawMorph(band(0, 2000, kRed), band(0, 2000, kBlue), 1, {43691, 21845, 65535});
    EXPECT_EQ(f[0].at(50, 50), (swf::Rgba{84, 0, 170, 255}));
    EXPECT_EQ(f[1].at(50, 50), (swf::Rgba{170, 0, 85, 255}));
    EXPECT_EQ(f[2].at(50, 50), kBlue);
}

TEST(Morph, StraightEdgesMorphIntoCurves) {
    // The flat top lies at row 10, so row 7 is white at ratio 0 and is covered only once the edge
    // has bent upwards.
    auto f = drawMorph(band(200, 1800, kRed), band(200, 1800, kRed, true), 1, {0, 65535});
    EXPECT_EQ(f[0].at(50, 7), kWhite);
    EXPECT_EQ(f[1].at(50, 7), kRed) << "the bulge of the end shape";
    // Outside the bulge, but the curve passes a hair from this pixel's corner.
    EXPECT_TRUE(near(f[1].at(12, 7), kWhite, 8)) << testing::PrintToString(f[1].at(12, 7));
}

TEST(Morph, GradientAndLineStylesInterpolate) {
    ShapeBuilder start, end;
    swf::Gradient g;
    // Both stops have the same colour, so the expected pixel doesn't depend on where along the
    // gradient it falls.
    g.stops = {{0, kRed}, {255, kRed}};
    swf::Gradient g2 = g;
    g2.stops = {{0, kBlue}, {255, kBlue}};
    swf::Transform m = swf::Transform::scale(0.1, 0.1);
    start.fill1(start.addFill(FillStyle::linear(g, m)))
        .line(start.addLine({.width = 20, .color = kGreen}));
    // The end shape only adds its styles. The start shape alone selects a fill and a line.
    end.addFill(FillStyle::linear(g2, m));
    end.addLine({.width = 200, .color = kGreen});
    start.rect(400, 400, 1200, 1200);
    end.rect(400, 400, 1200, 1200);
    auto f = drawMorph(start, end, 1, {0, 65535});
    EXPECT_EQ(f[0].at(50, 50), kRed);
    EXPECT_EQ(f[1].at(50, 50), kBlue);
    // The left edge is at x = 400, pixel 20. A 20 unit line reaches from 19.5 to 20.5 and covers
    // half of that pixel, while a 200 unit line reaches from 15 to 25 and covers all of it.
    EXPECT_NE(f[0].at(20, 24), kGreen);  // a 1 px line at y = 20
    EXPECT_EQ(f[1].at(20, 24), kGreen);  // a 10 px line
}

// One glyph: a square sitting on the baseline, `em` units wide.
ShapeBuilder squareGlyph(int em) {
    ShapeBuilder g;
    g.fill0(1).moveTo(0, -em).lineTo(em, -em).lineTo(em, 0).lineTo(0, 0).lineTo(0, -em);
    return g;
}

// Two glyphs of 20 px at x = 10 and 35 px, baseline at y = 50 px.
std::vector<TextRecord> twoGlyphs(swf::Rgba colour) {
    // A height of 400 scales a 1024 unit em to 400 units, or 20 px. The first glyph fills columns
    // 10 to 29 and the advance of 500 puts the second at x = 700, column 35.
    TextRecord r;
    r.fontId = 1;
    r.color = colour;
    r.xOffset = 200;
    r.yOffset = 1000;
    r.height = 400;
    r.glyphs = {GlyphEntry{0, 500}, GlyphEntry{0, 500}};
    return {r};
}

TEST(StaticText, GlyphsOfEveryFontVersion) {
    struct Case {
        const char* name;
        std::function<void(SwfWriter&)> font;
        int textVersion;
        swf::Rgba colour, expected;
    };
    // DefineFont3 has 20 times as many units to the em, so its square is 20480 wide and comes out
    // at the same 20 px. In the alpha case, blue at 128 over white leaves 255 - 128 = 127 in red
    // and green.
    const Case cases[] = {
        {"DefineFont", [](SwfWriter& w) { w.defineFont(1, {squareGlyph(1024)}); }, 1, kGreen,
         kGreen},
        {"DefineFont2",
         [](SwfWriter& w) { w.defineFont23(1, 2, "Box", {squareGlyph(1024)}, {'A'}); }, 1, kGreen,
         kGreen},
        {"DefineFont3 in 20x units",
         [](SwfWriter& w) { w.defineFont23(1, 3, "Box", {squareGlyph(20480)}, {'A'}); }, 1, kGreen,
         kGreen},
        {"DefineText2 with alpha",
         [](SwfWriter& w) { w.defineFont(1, {squareGlyph(1024)}); },
         2,
         {0, 0, 255, 128},
         {127, 127, 255, 255}},
    };
    for (const Case& c : cases) {
        SwfWriter w = stage100();
        w.backgroundColor(kWhite);
        c.font(w);
        w.defineText(2, {0, 0, 2000, 2000}, {}, twoGlyphs(c.colour), c.textVersion);
        w.placeObject2({.depth = 1, .character = 2});
        w.showFrame();
        swf::Player p(load(w));
        Frame f = draw(p, 100, 100);
        EXPECT_TRUE(near(f.at(20, 40), c.expected))
            << c.name << testing::PrintToString(f.at(20, 40));
        EXPECT_TRUE(near(f.at(45, 40), c.expected)) << c.name;
        EXPECT_EQ(f.at(32, 40), kWhite) << c.name << ": the gap after the first advance";
        EXPECT_EQ(f.at(20, 55), kWhite) << c.name << ": below the baseline";
        EXPECT_EQ(f.at(20, 25), kWhite) << c.name << ": above the glyph";
    }
}

TEST(StaticText, TextMatrixAndMissingGlyphs) {
    SwfWriter w = stage100();
    w.backgroundColor(kWhite);
    w.defineFont(1, {squareGlyph(1024)});
    std::vector<TextRecord> records = twoGlyphs(kGreen);
    records[0].glyphs.push_back(GlyphEntry{5, 500});  // no such glyph: skipped
    // The text matrix moves the baseline down by 30 px, so the glyphs cover rows 60 to 79 instead
    // of 30 to 49.
    w.defineText(2, {0, 0, 2000, 2000}, swf::Transform::translate(0, 600), records);
    w.placeObject2({.depth = 1, .character = 2});
    w.showFrame();
    swf::Player p(load(w));
    Frame f = draw(p, 100, 100);
    EXPECT_EQ(f.at(20, 70), kGreen);
    EXPECT_EQ(f.at(20, 40), kWhite);
}

TEST(Buttons, ShowTheirUpState) {
    for (int version : {1, 2}) {
        SwfWriter w = stage100();
        w.backgroundColor(kWhite);
        w.defineShape(1, square(0, 0, 600, kRed), 3);
        w.defineShape(2, square(0, 0, 600, kGreen), 3);
        // The two states sit apart, up at pixels 10 to 40 and over at 60 to 90, so an over state
        // drawn by mistake would show at (75, 75).
        testing_support::ButtonRecord up{
            .up = true, .character = 1, .depth = 1, .matrix = swf::Transform::translate(200, 200)};
        testing_support::ButtonRecord over{.up = false,
                                           .over = true,
                                           .character = 2,
                                           .depth = 2,
                                           .matrix = swf::Transform::translate(1200, 1200)};
        up.cxform.rMul = 0;
        up.cxform.bAdd = 255;  // red to blue, in DefineButton2 only
        if (version == 1)
            w.defineButton(3, {up, over});
        else
            w.defineButton2(3, {up, over});
        w.placeObject2({.depth = 1, .character = 3});
        w.showFrame();
        swf::Player p(load(w));
        Frame f = draw(p, 100, 100);
        EXPECT_EQ(f.at(25, 25), version == 1 ? kRed : kBlue) << version;
        EXPECT_EQ(f.at(75, 75), kWhite) << version;
    }
}

TEST(Bitmaps, DefineBitsUsesTheMoviesJpegTables) {
    SplitJpeg jpeg = solidJpeg(16, 16, 200, 50, 50);
    SwfWriter w = stage100();
    w.jpegTables(jpeg.tables);
    w.defineBits(5, jpeg.image);
    ShapeBuilder s;
    // Scaling by 125 stretches the 16 bitmap pixels over 16 * 125 = 2000 units, the full stage.
    s.fill1(s.addFill(FillStyle::bitmap(5, swf::Transform::scale(125, 125), false, true)))
        .rect(0, 0, 2000, 2000);
    w.defineShape(1, s, 3);
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    swf::Player p(load(w));
    Frame f = draw(p, 100, 100);
    // JPEG is lossy, so the colour is compared with a tolerance.
    EXPECT_TRUE(near(f.at(50, 50), {200, 50, 50, 255}, 8)) << testing::PrintToString(f.at(50, 50));
}

}  // namespace
