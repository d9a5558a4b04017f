// Text fields drawn by the player with the native host's device fonts,
// checked by pixels: where the text is, what it is clipped to, the border
// and background, Hangul through the fallback chain, aliasing at low quality.
#include <gtest/gtest.h>

#include "TextFixtures.h"
#include "native/NativeHost.h"

namespace {

using text_tests::drawField;
using text_tests::EditTextParams;
using text_tests::Frame;

// "12:34 화면보호기"
const std::string kClockText = "12:34 \xed\x99\x94\xeb\xa9\xb4\xeb\xb3\xb4\xed\x98\xb8\xea\xb8\xb0";

// The clock of a screen saver in the Korean Windows face: the Hangul half
// of the field shows glyph pixels, none fall outside the field.
TEST(TextFieldDrawing, KoreanDeviceFontShowsHangul) {
    EditTextParams p;
    p.fontId = 2;
    p.height = 400;                    // 20 px
    p.bounds = {200, 200, 3800, 800};  // (10, 10) to (190, 40) pixels
    p.text = kClockText;
    Frame f = drawField(p, 200, 60, swf::Quality::High,
                        text_tests::deviceFontTags(2, "\xea\xb5\xb4\xeb\xa6\xbc"));
    // "12:34 " takes about 60 px from x = 12; the Hangul follows.
    EXPECT_GT(f.darkIn(12, 10, 70, 40), 40);
    EXPECT_GT(f.darkIn(75, 10, 190, 40), 150);
    EXPECT_EQ(f.darkIn(0, 0, 200, 10), 0);
    EXPECT_EQ(f.darkIn(0, 40, 200, 60), 0);
}

// The same text in the sans-serif face, which has no Hangul: the fallback
// chain draws it from the Korean font.
TEST(TextFieldDrawing, HangulFallsBackFromALatinFont) {
    EditTextParams p;
    p.fontId = 2;
    p.height = 400;
    p.bounds = {200, 200, 3800, 800};
    p.text = kClockText;
    Frame f = drawField(p, 200, 60, swf::Quality::High, text_tests::deviceFontTags(2, "_sans"));
    EXPECT_GT(f.darkIn(75, 10, 190, 40), 150);
}

TEST(TextFieldDrawing, TextIsClippedToTheFieldBounds) {
    EditTextParams p;
    p.fontId = 2;
    p.height = 600;                    // 30 px: taller than the field
    p.bounds = {200, 200, 1200, 500};  // (10, 10) to (60, 25) pixels
    p.text = "MMMMMMMMMMMM";
    Frame f = drawField(p, 100, 60, swf::Quality::High, text_tests::deviceFontTags(2, "_sans"));
    EXPECT_GT(f.darkIn(10, 10, 60, 25), 100);
    EXPECT_EQ(f.darkIn(60, 0, 100, 60), 0);  // right of the field
    EXPECT_EQ(f.darkIn(0, 25, 100, 60), 0);  // below it
}

TEST(TextFieldDrawing, BorderAndBackground) {
    EditTextParams p;
    p.border = true;
    p.bounds = {200, 200, 1200, 800};  // (10, 10) to (60, 40)
    p.color = {0, 0, 255, 255};
    Frame f = drawField(p, 100, 60);
    swf::Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255};
    EXPECT_EQ(f.at(10, 25), black);
    EXPECT_EQ(f.at(59, 25), black);
    EXPECT_EQ(f.at(35, 10), black);
    EXPECT_EQ(f.at(35, 39), black);
    EXPECT_EQ(f.at(35, 25), white);
    EXPECT_EQ(f.at(9, 25), white);  // the stage
    EXPECT_EQ(f.at(60, 25), white);
}

TEST(TextFieldDrawing, AntialiasedAtHighQualityAliasedAtLow) {
    EditTextParams p;
    p.fontId = 2;
    p.height = 360;
    p.bounds = {0, 0, 4000, 800};
    p.text = "Quality 123";
    auto greys = [](const Frame& f) {
        int n = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                swf::Rgba c = f.at(x, y);
                if (c.r > 20 && c.r < 235) ++n;
            }
        return n;
    };
    auto tags = text_tests::deviceFontTags(2, "_sans");
    Frame high = drawField(p, 200, 40, swf::Quality::High, tags);
    Frame low = drawField(p, 200, 40, swf::Quality::Low, tags);
    EXPECT_GT(greys(high), 50);
    EXPECT_EQ(greys(low), 0);
    EXPECT_GT(low.darkIn(0, 0, 200, 40), 50);
}

TEST(TextFieldDrawing, RightAlignedTextEndsAtTheRightGutter) {
    EditTextParams p;
    p.fontId = 2;
    p.height = 400;
    p.bounds = {0, 0, 4000, 800};  // 200 x 40 px
    p.align = 1;
    p.text = "IIII";
    Frame f = drawField(p, 200, 40, swf::Quality::High, text_tests::deviceFontTags(2, "_sans"));
    EXPECT_EQ(f.darkIn(0, 0, 150, 40), 0);
    EXPECT_GT(f.darkIn(170, 0, 198, 40), 30);
    EXPECT_EQ(f.darkIn(199, 0, 200, 40), 0);  // the gutter
}

// HTML text: each run in its own colour, a centred paragraph in the middle.
TEST(TextFieldDrawing, HtmlRunsAndParagraphs) {
    EditTextParams p;
    p.fontId = 2;
    p.html = p.multiline = true;
    p.bounds = {0, 0, 4000, 1200};  // 200 x 60 px
    p.text =
        "<p><font color=\"#FF0000\" size=\"20\">RED</font> <u>under</u></p>"
        "<p align=\"center\">mid</p>";
    Frame f = drawField(p, 200, 60, swf::Quality::High, text_tests::deviceFontTags(2, "_sans"));
    int red = 0;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 60; ++x) {
            swf::Rgba c = f.at(x, y);
            if (c.r > 200 && c.g < 60 && c.b < 60) ++red;
        }
    EXPECT_GT(red, 60);
    EXPECT_GT(f.darkIn(85, 30, 115, 50), 20);  // "mid", centred
    EXPECT_EQ(f.darkIn(0, 30, 80, 60), 0);
}

}  // namespace

namespace {

// Static text whose font carries no outlines, only its characters' codes
// (DefineFontInfo): the device font draws it, Hangul through the fallback.
TEST(StaticDeviceText, DrawsWithTheDeviceFont) {
    testing_support::SwfWriter w(8, 200 * 20, 40 * 20, 12);
    w.backgroundColor({255, 255, 255, 255});
    w.defineFont(2, std::vector<testing_support::ShapeBuilder>(3));
    testing_support::ByteWriter info;
    info.u16(2);
    info.u8(5);
    for (char c : std::string("_sans")) info.u8(uint8_t(c));
    info.u8(0x01);  // wide codes
    for (uint16_t code : {uint16_t('H'), uint16_t('i'), uint16_t(0xD654)}) info.u16(code);
    w.rawTag(13, info.data());
    testing_support::TextRecord r;
    r.fontId = 2;
    r.color = swf::Rgba{0, 0, 0, 255};
    r.yOffset = 500;
    r.xOffset = 100;
    r.height = 480;
    r.glyphs = {{0, 400}, {1, 200}, {2, 500}};
    w.defineText(3, {0, 0, 4000, 800}, {}, {r});
    w.placeObject2({.depth = 1, .character = 3});
    w.showFrame();
    auto host = std::make_shared<native::NativeHost>();
    swf::Player player(swf::loadMovie(w.bytes(), host), host);
    Frame f;
    f.width = 200;
    f.height = 40;
    f.pixels.assign(200 * 40, 0);
    player.render(swf::Surface{f.pixels.data(), 200, 40, 200});
    EXPECT_GT(f.darkIn(5, 5, 25, 27), 30);   // "H" from x = 5 px, 24 px high
    EXPECT_GT(f.darkIn(35, 5, 60, 27), 60);  // the Hangul syllable
    EXPECT_EQ(f.darkIn(0, 30, 200, 40), 0);
}

}  // namespace
