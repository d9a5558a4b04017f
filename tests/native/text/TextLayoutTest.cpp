// Text field layout with the device fonts of the native host: line
// breaking, alignment, auto size from each side, margins and indent, and
// glyphs of the movie's own font.
#include <gtest/gtest.h>

#include <cmath>

#include "native/NativeHost.h"
#include "swf/text/HtmlText.h"
#include "swf/text/TextFieldModel.h"
#include "swf/text/TextLayout.h"

namespace {

using swf::FieldLayout;
using swf::FieldSettings;
using swf::kFieldGutter;
using swf::TextAlign;

class Layout : public testing::Test {
protected:
    FieldLayout lay(const FieldSettings& s, const std::u32string& text) {
        FieldLayout out;
        swf::layoutField(s, text, fonts, out);
        return out;
    }
    static FieldSettings field(float width, float height = 2000) {
        FieldSettings s;
        s.bounds = {0, 0, width, height};
        s.format.face = "_sans";
        s.format.size = 240;
        return s;
    }
    native::NativeHost host;
    swf::DeviceFonts fonts{&host};
};

TEST_F(Layout, WordWrapBreaksAtSpacesWithinTheField) {
    FieldSettings s = field(1600);
    s.wordWrap = s.multiline = true;
    FieldLayout l = lay(s, U"The quick brown fox jumps over the lazy dog again and again");
    ASSERT_GT(l.lines.size(), 2u);
    float right = s.bounds.xMax - kFieldGutter;
    float lineHeight = l.lines[1].top - l.lines[0].top;
    // Liberation Sans: ascent 1854 + descent 434 of 2048 units at 12 px.
    EXPECT_NEAR(lineHeight, 240.0f * (1854 + 434) / 2048, 0.5);
    EXPECT_FLOAT_EQ(l.lines[0].top, kFieldGutter);
    for (const swf::LineBox& line : l.lines) {
        EXPECT_FLOAT_EQ(line.x, kFieldGutter);
        EXPECT_LE(line.x + line.width, right + 0.01f);
    }
    // Every line but the last would overflow with the next line's first word.
    EXPECT_GT(l.lines[0].width, 1600 - 2 * kFieldGutter - 700);
    // No glyph is lost: the letters of the text, spaces aside.
    EXPECT_EQ(l.glyphs.size(), 48u);
}

TEST_F(Layout, WithoutWordWrapOneLineRunsPastTheField) {
    FieldSettings s = field(600);
    s.multiline = true;
    FieldLayout l = lay(s, U"a long line that does not wrap\rsecond");
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_GT(l.lines[0].width, 600);
    // A single-line field shows breaks as nothing.
    s.multiline = false;
    EXPECT_EQ(lay(s, U"one\rtwo\r\nthree").lines.size(), 1u);
}

TEST_F(Layout, AWordWiderThanTheFieldBreaksAnywhere) {
    FieldSettings s = field(400);
    s.wordWrap = s.multiline = true;
    FieldLayout l = lay(s, U"WWWWWWWWWWWWWWWW");
    ASSERT_GT(l.lines.size(), 1u);
    for (const swf::LineBox& line : l.lines) EXPECT_LE(line.width, 400 - 2 * kFieldGutter + 0.01f);
}

struct AlignCase {
    const char* name;
    TextAlign align;
    float expectedLeft;  // where a line of width w starts in a field [0, 2000], as f(w)
    float factor;        // expectedLeft + factor * (content - w)
};

class Alignment : public Layout, public testing::WithParamInterface<AlignCase> {};

TEST_P(Alignment, PlacesTheLineInTheContentBox) {
    FieldSettings s = field(2000);
    s.format.align = GetParam().align;
    s.format.leftMargin = 100;
    s.format.rightMargin = 200;
    FieldLayout l = lay(s, U"Hello world");
    ASSERT_EQ(l.lines.size(), 1u);
    float content = 2000 - 2 * kFieldGutter - 100 - 200;
    float w = l.lines[0].width;
    EXPECT_NEAR(l.lines[0].x, kFieldGutter + 100 + GetParam().factor * (content - w), 0.5);
    EXPECT_NEAR(l.glyphs.front().x, l.lines[0].x, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Aligns, Alignment,
                         testing::Values(AlignCase{"Left", TextAlign::Left, 0, 0},
                                         AlignCase{"Right", TextAlign::Right, 0, 1},
                                         AlignCase{"Center", TextAlign::Center, 0, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layout, JustifyFillsEveryLineButAParagraphsLast) {
    FieldSettings s = field(1600);
    s.wordWrap = s.multiline = true;
    s.format.align = TextAlign::Justify;
    FieldLayout l = lay(s, U"The quick brown fox jumps over the lazy dog again and again");
    ASSERT_GT(l.lines.size(), 2u);
    float right = 1600 - kFieldGutter;
    for (size_t i = 0; i + 1 < l.lines.size(); ++i)
        EXPECT_NEAR(l.lines[i].x + l.lines[i].width, right, 1.0) << "line " << i;
    EXPECT_LT(l.lines.back().x + l.lines.back().width, right - 100);
}

TEST_F(Layout, IndentMovesEachParagraphsFirstLine) {
    FieldSettings s = field(1200);
    s.wordWrap = s.multiline = true;
    s.format.indent = 300;
    FieldLayout l = lay(s, U"one two three four five six\rseven");
    ASSERT_GE(l.lines.size(), 3u);
    EXPECT_FLOAT_EQ(l.lines[0].x, kFieldGutter + 300);
    EXPECT_FLOAT_EQ(l.lines[1].x, kFieldGutter);
    EXPECT_FLOAT_EQ(l.lines.back().x, kFieldGutter + 300);
}

TEST_F(Layout, LeadingAddsToTheLineHeight) {
    FieldSettings s = field(2000);
    s.multiline = true;
    float plain = [&] {
        FieldLayout l = lay(s, U"a\rb");
        return l.lines[1].top - l.lines[0].top;
    }();
    s.format.leading = 100;
    FieldLayout l = lay(s, U"a\rb");
    EXPECT_NEAR(l.lines[1].top - l.lines[0].top, plain + 100, 0.01);
}

struct AutoSizeCase {
    const char* name;
    TextAlign align;
    float fixedPoint;  // 0: left edge stays, 1: right edge, 0.5: centre
};

class AutoSize : public Layout, public testing::WithParamInterface<AutoSizeCase> {};

TEST_P(AutoSize, GrowsFromTheSideTheAlignmentSays) {
    FieldSettings s = field(400, 100);
    s.bounds = {1000, 500, 1400, 600};
    s.autoSize = true;
    s.format.align = GetParam().align;
    FieldLayout l = lay(s, U"Grows to fit this text");
    ASSERT_EQ(l.lines.size(), 1u);
    float width = l.bounds.xMax - l.bounds.xMin;
    EXPECT_NEAR(width, l.lines[0].width + 2 * kFieldGutter, 0.5);
    float f = GetParam().fixedPoint;
    EXPECT_NEAR(l.bounds.xMin * (1 - f) + l.bounds.xMax * f, 1000 * (1 - f) + 1400 * f, 0.5);
    // The height follows the text, downwards.
    EXPECT_FLOAT_EQ(l.bounds.yMin, 500);
    EXPECT_NEAR(l.bounds.yMax - l.bounds.yMin,
                l.lines[0].ascent + l.lines[0].descent + 2 * kFieldGutter, 0.5);
    // The text sits inside the grown field as the alignment says.
    EXPECT_NEAR(l.lines[0].x, l.bounds.xMin + kFieldGutter, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Sides, AutoSize,
                         testing::Values(AutoSizeCase{"Left", TextAlign::Left, 0},
                                         AutoSizeCase{"Right", TextAlign::Right, 1},
                                         AutoSizeCase{"Center", TextAlign::Center, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layout, AutoSizeWithWordWrapKeepsTheWidthAndGrowsDown) {
    FieldSettings s = field(800, 100);
    s.autoSize = s.wordWrap = s.multiline = true;
    FieldLayout l = lay(s, U"several words that need more than one line here");
    ASSERT_GT(l.lines.size(), 1u);
    EXPECT_FLOAT_EQ(l.bounds.xMax, 800);
    EXPECT_NEAR(l.bounds.yMax,
                l.lines.back().top + l.lines.back().ascent + l.lines.back().descent + kFieldGutter,
                0.5);
}

TEST_F(Layout, PasswordShowsAsterisks) {
    FieldSettings s = field(2000);
    s.password = true;
    FieldLayout l = lay(s, U"secret");
    ASSERT_EQ(l.glyphs.size(), 6u);
    for (const swf::PlacedGlyph& g : l.glyphs) EXPECT_EQ(g.glyph, l.glyphs[0].glyph);
    FieldLayout star = lay(field(2000), U"*");
    EXPECT_EQ(l.glyphs[0].glyph, star.glyphs[0].glyph);
}

TEST_F(Layout, HangulComesFromTheKoreanFallback) {
    // Liberation Sans has no Hangul: the glyph comes from the Korean font.
    FieldSettings s = field(4000);
    FieldLayout l = lay(s, U"12:34 \uD654\uBA74");
    ASSERT_EQ(l.glyphs.size(), 7u);
    swf::TrueTypeFont* sans = fonts.font("_sans", false, false);
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->glyphIndex(0xD654), 0);
    EXPECT_FALSE(l.glyphs[5].glyph->edges.empty());
    EXPECT_NE(l.glyphs[5].glyph, &sans->glyph(0));
    // Scaled to the Korean font's own em square (1000 units).
    EXPECT_FLOAT_EQ(l.glyphs[5].scale, 240.0f / 1000);
    EXPECT_FLOAT_EQ(l.glyphs[0].scale, 240.0f / 2048);
}

TEST_F(Layout, KerningMovesPairsByTheKernTableOnlyWhenTheFormatAsks) {
    swf::TrueTypeFont* font = fonts.font("_sans", false, false);
    ASSERT_TRUE(font);
    auto kern = [&](char32_t a, char32_t b) {
        return float(font->kerning(font->glyphIndex(a), font->glyphIndex(b))) * 240 /
               float(font->unitsPerEm());
    };
    ASSERT_LT(kern(U'A', U'V'), 0);  // Liberation Sans pulls V under A
    // The distance from each glyph to the next, the text set in a model.
    auto gaps = [&](bool kerning) {
        swf::TextFieldModel model;
        model.bounds = {0, 0, 4000, 1000};
        model.newFormat.font = "_sans";
        model.newFormat.size = 12;
        model.newFormat.kerning = kerning;
        model.setText(U"AVAo");
        const FieldLayout& l = model.layout(fonts);
        std::vector<float> out;
        for (size_t i = 1; i < l.glyphs.size(); ++i)
            out.push_back(l.glyphs[i].x - l.glyphs[i - 1].x);
        return out;
    };
    std::vector<float> plain = gaps(false), kerned = gaps(true);
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(kerned.size(), 3u);
    EXPECT_NEAR(kerned[0] - plain[0], kern(U'A', U'V'), 0.01);
    EXPECT_NEAR(kerned[1] - plain[1], kern(U'V', U'A'), 0.01);
    EXPECT_NEAR(kerned[2] - plain[2], kern(U'A', U'o'), 0.01);
}

TEST_F(Layout, EmbeddedGlyphsUseTheFontsAdvancesAndAscent) {
    swf::FontCharacter font;
    font.emSize = 1024;
    font.glyphs.resize(2);
    for (swf::Glyph& g : font.glyphs)
        g.edges = {{{0, 0}, {}, {100, 0}, false, 0, 1},
                   {{100, 0}, {}, {0, -100}, false, 0, 1},
                   {{0, -100}, {}, {0, 0}, false, 0, 1}};
    font.codes = {'A', 'B'};
    font.layout = swf::FontLayout{};
    font.layout->ascent = 800;
    font.layout->descent = 224;
    font.layout->advances = {512, 1024};
    FieldSettings s = field(4000);
    s.format.embedded = &font;
    s.format.size = 480;
    FieldLayout l = lay(s, U"ABAx");
    ASSERT_EQ(l.glyphs.size(), 3u);  // 'x' has no glyph in the font
    float scale = 480.0f / 1024;
    EXPECT_FLOAT_EQ(l.glyphs[1].x - l.glyphs[0].x, 512 * scale);
    EXPECT_FLOAT_EQ(l.glyphs[2].x - l.glyphs[1].x, 1024 * scale);
    EXPECT_FLOAT_EQ(l.glyphs[0].baseline, kFieldGutter + 800 * scale);
    EXPECT_EQ(l.glyphs[0].glyph, &font.glyphs[0]);
}

TEST(HtmlText, KeepsTheTextAndItsBreaks) {
    EXPECT_EQ(swf::htmlToText("<p align=\"center\"><font face=\"_sans\" size=\"12\">Hi &amp; "
                              "bye</font></p><p>next<br/>line</p>"),
              "Hi & bye\rnext\rline\r");
    // A bullet is the paragraph's, not a character of the text.
    EXPECT_EQ(swf::htmlToText("<li>one</li><li>two</li>"), "one\rtwo\r");
    EXPECT_EQ(swf::htmlToText("a&lt;b&gt;&#65;&#x42;&unknown;<blink>c</blink>"),
              "a<b>AB&unknown;c");
    EXPECT_EQ(swf::htmlToText("\xed\x99\x94<b>x"), "\xed\x99\x94x");
    EXPECT_EQ(swf::htmlToText("cut <b"), "cut ");
}

TEST(HtmlText, FormatsOfCharactersAndParagraphs) {
    swf::FieldFormat base;
    base.face = "_serif";
    base.size = 240;
    swf::StyledText t = swf::parseHtml(
        "<p align='right'>a<b>b<i>c</i></b><font face=\"_sans\" size=\"+4\" "
        "color=\"#FF0000\">d</font><u>e</u></p><textformat indent=\"10\"><p>f</p></textformat>"
        "<a href=\"http://example.com\">g</a>",
        base);
    ASSERT_EQ(t.text, U"abcde\rf\rg");
    auto format = [&](size_t i) { return t.formats[t.formatOf[i]]; };
    EXPECT_FALSE(format(0).bold);
    EXPECT_TRUE(format(1).bold);
    EXPECT_TRUE(format(2).bold && format(2).italic);
    EXPECT_EQ(format(3).face, "_sans");
    EXPECT_FLOAT_EQ(format(3).size, 320);
    EXPECT_EQ(format(3).color.r, 255);
    EXPECT_EQ(format(3).color.g, 0);
    EXPECT_TRUE(format(4).underline);
    EXPECT_EQ(format(0).face, "_serif");
    ASSERT_EQ(t.paragraphs.size(), 3u);
    EXPECT_EQ(t.paragraphs[0].align, swf::TextAlign::Right);
    EXPECT_EQ(t.paragraphs[1].align, swf::TextAlign::Left);
    EXPECT_FLOAT_EQ(t.paragraphs[1].indent, 200);
    EXPECT_FLOAT_EQ(t.paragraphs[2].indent, 0);
    EXPECT_FALSE(format(8).underline);  // a link shows as plain text
}

TEST_F(Layout, StyledLinesTakeTheirHighestFormatAndParagraphAlignment) {
    FieldSettings s = field(4000);
    s.multiline = true;
    s.format.face = "_sans";
    swf::StyledText t = swf::parseHtml(
        "<p>small <font size=\"40\">BIG</font></p><p align=\"right\"><u>under</u>", s.format);
    FieldLayout l;
    swf::layoutField(s, t, fonts, l);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[0].ascent, 800.0f * 1854 / 2048, 0.5);  // 40 px text
    EXPECT_NEAR(l.lines[1].top - l.lines[0].top, 800.0f * (1854 + 434) / 2048,
                0.5);  // the big line's height
    EXPECT_NEAR(l.lines[1].x + l.lines[1].width, 4000 - kFieldGutter, 0.5);
    ASSERT_EQ(l.underlines.size(), 1u);
    EXPECT_NEAR(l.underlines[0].x0, l.lines[1].x, 0.5);
    EXPECT_NEAR(l.underlines[0].x1, l.lines[1].x + l.lines[1].width, 0.5);
}

TEST(Utf8, DecodesAndReplacesWhatIsBroken) {
    EXPECT_EQ(swf::decodeUtf8("A\xed\x99\x94\xf0\x9f\x98\x80"), U"A\uD654\U0001F600");
    EXPECT_EQ(swf::decodeUtf8("\xff"
                              "b\xed\x99"),
              U"\uFFFDb\uFFFD\uFFFD");
}

TEST(Utf8, EncodesAndReplacesWhatCannotBeWritten) {
    EXPECT_EQ(swf::encodeUtf8(U"A\u00e9\uD654\U0001F600"), "A\xc3\xa9\xed\x99\x94\xf0\x9f\x98\x80");
    // NUL, a lone surrogate and a value past Unicode each become U+FFFD.
    std::u32string bad = {0, 0xD800, 0x110000};
    EXPECT_EQ(swf::encodeUtf8(bad), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(Markup, EscapesItsFiveCharactersAndKeepsUtf8) {
    EXPECT_EQ(swf::markupEscaped("<a href=\"x\">&'\xed\x95\x9c</a>"),
              "&lt;a href=&quot;x&quot;&gt;&amp;&apos;\xed\x95\x9c&lt;/a&gt;");
}

}  // namespace
