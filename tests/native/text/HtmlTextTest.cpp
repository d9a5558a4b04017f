// htmlText in and out: how HTML becomes text and formats (line breaks in
// single-line and multiline fields, white space condensed, closing tags,
// font sizes) and how text with formats is written back (paragraphs, nested
// FONT tags giving only what differs, links and styles per run).
#include <gtest/gtest.h>

#include "swf/movie/Movie.h"
#include "swf/text/HtmlText.h"
#include "swf/text/TextFieldModel.h"

namespace {

using swf::HtmlReading;

swf::TextFormat base() {
    swf::TextFormat f = swf::defaultTextFormat();
    f.font = "Sans";
    f.size = 6;
    return f;
}

// F0 stands for the base format's FONT tag, P for a left paragraph.
std::string expand(std::string html) {
    const std::pair<std::string, std::string> short_[] = {
        {"<F0>",
         "<FONT FACE=\"Sans\" SIZE=\"6\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">"},
        {"<P>", "<P ALIGN=\"LEFT\">"}};
    for (const auto& [from, to] : short_)
        for (size_t at = html.find(from); at != std::string::npos; at = html.find(from, at))
            html.replace(at, from.size(), to);
    return html;
}

struct Case {
    const char* html;
    bool multiline;
    const char* text;
    const char* written;
};

void check(const Case& c, HtmlReading how) {
    swf::FormattedText t = swf::readHtml(c.html, base(), how);
    EXPECT_EQ(swf::encodeUtf8(t.text), c.text) << c.html << (c.multiline ? " (multiline)" : "");
    EXPECT_EQ(swf::writeHtml(t), expand(c.written)) << c.html;
}

TEST(HtmlText, BreaksAndParagraphs) {
    const Case cases[] = {
        // Line breaks in the text end paragraphs in every field; one after
        // the last paragraph is kept in the text but writes no paragraph.
        {"\n", false, "\r", "<P><F0></FONT></P>"},
        {"test\n", false, "test\r", "<P><F0>test</FONT></P>"},
        {"\n ", true, "\r ", "<P><F0></FONT></P><P><F0> </FONT></P>"},
        {"", true, "", ""},
        // p, li and br end paragraphs only in multiline fields.
        {"<p>test</p>", false, "test", "<P><F0>test</FONT></P>"},
        {"<p>test</p>", true, "test\r", "<P><F0>test</FONT></P>"},
        {"<p>test</p>\n", true, "test\r\r", "<P><F0>test</FONT></P><P><F0></FONT></P>"},
        {"line 1 <br> line 2", false, "line 1  line 2", "<P><F0>line 1  line 2</FONT></P>"},
        {"line 1 <br> line 2", true, "line 1 \r line 2",
         "<P><F0>line 1 </FONT></P><P><F0> line 2</FONT></P>"},
        // An opening li ends an open paragraph; an opening p does not.
        {"<i>text<li>text</li></i>", true, "text\rtext\r",
         "<P><F0><I>text</I></FONT></P><LI><F0><I>text</I></FONT></LI>"},
        {"t<p>e</p>st", true, "te\rst", "<P><F0>te</FONT></P><P><F0>st</FONT></P>"},
        // Paragraphs do not nest: a p inside one is ignored, and so is its end.
        {"<p>test<b></b><p>test</p></p>", true, "testtest\r", "<P><F0>testtest</FONT></P>"},
        // A paragraph takes the paragraph attributes of its first character.
        {"<p align=\"right\">test</p><p align=\"left\">test</p>", false, "testtest",
         "<P ALIGN=\"RIGHT\"><F0>testtest</FONT></P>"},
        {"<textformat leading=\"1\">a<textformat rightmargin=\"2\">b</textformat>c</textformat>d",
         false, "abcd", "<TEXTFORMAT LEADING=\"1\"><P><F0>abcd</FONT></P></TEXTFORMAT>"},
        {"text<br><textformat indent=\"5\"><textformat rightmargin=\"3\"><br></textformat>"
         "</textformat>",
         true, "text\r\r",
         "<P><F0>text</FONT></P><TEXTFORMAT RIGHTMARGIN=\"3\" INDENT=\"5\"><P><F0></FONT></P>"
         "</TEXTFORMAT>"},
        {"<li>test</li>\n", false, "test\r", "<LI><F0>test</FONT></LI>"},
    };
    for (const Case& c : cases) check(c, {c.multiline, false});
}

TEST(HtmlText, TagsAndTheirAttributes) {
    const Case cases[] = {
        // Styles open and close around each run, always as B, I, U inside A.
        {"<u><i><b>test</b></i></u>", false, "test", "<P><F0><B><I><U>test</U></I></B></FONT></P>"},
        {"<i><a href=\"http://example.com/\"><b>test</b></a></i>", false, "test",
         "<P><F0><A HREF=\"http://example.com/\" TARGET=\"\"><B><I>test</I></B></A></FONT></P>"},
        // A closing tag ends the innermost open tag only when it names it.
        {"<b>a<i>b</b>c</i>d</b>e", false, "abcde",
         "<P><F0><B>a</B><B><I>bc</I></B><B>d</B>e</FONT></P>"},
        // Sizes are whole points, relative to the size around them with a sign.
        {"<font size=\"12\">text<font size=\"-1\">text<font size=\"+1\">text</font></font></font>",
         false, "texttexttext",
         "<P><FONT FACE=\"Sans\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">"
         "text<FONT SIZE=\"11\">text</FONT>text</FONT></P>"},
        {"<font size=\"1.9\">a</font><font size=\"not a number\">b</font>", false, "ab",
         "<P><FONT FACE=\"Sans\" SIZE=\"1\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">"
         "a<FONT SIZE=\"6\">b</FONT></FONT></P>"},
        // Entities in, markup characters escaped out.
        {"a&lt;b&gt;&#65;&#x42;&unknown;<blink>c</blink>", false, "a<b>AB&unknown;c",
         "<P><F0>a&lt;b&gt;AB&amp;unknown;c</FONT></P>"},
        {"cut <b", false, "cut ", "<P><F0>cut </FONT></P>"},
    };
    for (const Case& c : cases) check(c, {c.multiline, false});
}

TEST(HtmlText, FontTagsNestGivingWhatDiffers) {
    const Case cases[] = {
        // A run goes back out to the innermost FONT that says the same, or
        // opens one inside the innermost with what differs.
        {"<font face=\"Sans\"><font color=\"#aaaaaa\">test</font> <font color=\"#aaaaaa\">test"
         "</font> <font color=\"#bbbbbb\">test</font></font>",
         false, "test test test",
         "<P><FONT FACE=\"Sans\" SIZE=\"6\" COLOR=\"#AAAAAA\" LETTERSPACING=\"0\" KERNING=\"0\">"
         "test<FONT COLOR=\"#000000\"> </FONT>test<FONT COLOR=\"#000000\"> <FONT "
         "COLOR=\"#BBBBBB\">test</FONT></FONT></FONT></P>"},
        {"test <font color=\"#aaaaaa\">test</font><font size=\"16\">test</font>", false,
         "test testtest",
         "<P><F0>test <FONT COLOR=\"#AAAAAA\">test<FONT SIZE=\"16\" COLOR=\"#000000\">test</FONT>"
         "</FONT></FONT></P>"},
        // The break ending a paragraph still opens the tags of its format.
        {"<font color=\"#aaaaaa\">test</font>\ntest", false, "test\rtest",
         "<P><FONT FACE=\"Sans\" SIZE=\"6\" COLOR=\"#AAAAAA\" LETTERSPACING=\"0\" KERNING=\"0\">"
         "test<FONT COLOR=\"#000000\"></FONT></FONT></P><P><F0>test</FONT></P>"},
        // The break ending a p takes the character attributes of the last FONT closed.
        {"<p><font color=\"#111111\">test</font></p>\n", true, "test\r\r",
         "<P><FONT FACE=\"Sans\" SIZE=\"6\" COLOR=\"#111111\" LETTERSPACING=\"0\" KERNING=\"0\">"
         "test</FONT></P><P><F0></FONT></P>"},
        {"<p>a<font color=\"#121212\"></font><p>b</p><font color=\"#131313\"><p>c</p></font>", true,
         "ab\rc\r",
         "<P><F0>ab<FONT COLOR=\"#121212\"></FONT></FONT></P><P><FONT FACE=\"Sans\" SIZE=\"6\" "
         "COLOR=\"#131313\" LETTERSPACING=\"0\" KERNING=\"0\">c<FONT COLOR=\"#121212\"></FONT>"
         "</FONT></P>"},
        {"<font kerning=\"1\"><i><br></i>text</font>", true, "\rtext",
         "<P><FONT FACE=\"Sans\" SIZE=\"6\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"1\">"
         "<I></I></FONT></P><P><FONT FACE=\"Sans\" SIZE=\"6\" COLOR=\"#000000\" "
         "LETTERSPACING=\"0\" KERNING=\"1\">text</FONT></P>"},
    };
    for (const Case& c : cases) check(c, {c.multiline, false});
}

TEST(HtmlText, CondensedWhiteSpace) {
    const Case cases[] = {
        // Runs of white space, line breaks among them, show as one space;
        // none starts a paragraph.
        {"\n \tasdf \t  \n", false, "asdf ", "<P><F0>asdf </FONT></P>"},
        {"test \ntest\n\ntest", true, "test test test", "<P><F0>test test test</FONT></P>"},
        {" <b> </b> ", false, "", ""},
        {"\n <p>t\ne s\tt </p> \n", true, "t e s t \r", "<P><F0>t e s t </FONT></P>"},
        {"<li>test</li>\n", false, "test ", "<LI><F0>test </FONT></LI>"},
        {"<li>test</li>\n", true, "test\r", "<LI><F0>test</FONT></LI>"},
    };
    for (const Case& c : cases) check(c, {c.multiline, true});
}

TEST(HtmlText, MoviesBeforeVersion8) {
    const Case cases[] = {
        // Text between tags that is only white space is dropped.
        {"\n", false, "", ""},
        {"<b>test</b>\n", false, "test", "<P><F0><B>test</B></FONT></P>"},
        {"\ntest\n", false, "\rtest\r", "<P><F0></FONT></P><P><F0>test</FONT></P>"},
        // FONT has no kerning yet.
        {"<font kerning=\"1\">text</font>", false, "text", "<P><F0>text</FONT></P>"},
    };
    for (const Case& c : cases) check(c, {c.multiline, false, true});
    // Condensed white space may start a paragraph, and condenses only
    // within the text between two tags.
    check({"\n \tasdf \t  \n", false, " asdf ", "<P><F0> asdf </FONT></P>"}, {false, true, true});
    check({" <b> test1 </b> <b> test2 </b> ", false, " test1  test2 ",
           "<P><F0><B> test1  test2 </B></FONT></P>"},
          {false, true, true});
}

// A field reads HTML by its movie's version: before 7 a single-line field
// ends paragraphs at p, li and br as a multiline one does; before 8 the
// line break between the paragraphs is blank text, dropped.
TEST(HtmlText, FieldsReadByTheirMoviesVersion) {
    struct VersionCase {
        int version;
        const char* text;
    };
    for (VersionCase c : {VersionCase{6, "a\rb\r"}, VersionCase{7, "ab"}, VersionCase{8, "a\rb"}}) {
        swf::TextFieldModel field;
        field.movieVersion = c.version;
        field.setHtml("<p>a</p>\n<p>b</p>");
        EXPECT_EQ(swf::encodeUtf8(field.text()), c.text) << "version " << c.version;
    }
}

// A placed field's own format takes a bold or italic font's style, unless
// the field is HTML: then only the tags make text bold or italic.
TEST(HtmlText, FieldFormatTakesTheFontStyleOnlyWithoutHtml) {
    swf::Movie movie;
    auto font = std::make_shared<swf::FontCharacter>();
    font->name = "font bold";
    font->flags.bold = true;
    movie.dictionary.resize(2);
    movie.dictionary[1] = font;
    for (bool html : {false, true}) {
        swf::EditTextTag tag;
        tag.fontId = 1;
        tag.height = 240;
        tag.html = html;
        tag.initialText = "text";
        swf::TextFieldModel field(tag, movie);
        EXPECT_EQ(field.newFormat.bold, !html) << (html ? "html" : "plain");
        EXPECT_EQ(field.formatAt(0).bold, !html) << (html ? "html" : "plain");
        EXPECT_EQ(field.newFormat.font, "font bold");
    }
}

// A placed field's alignment holds for its new text, except in an HTML
// field placed without text; before version 8 reading HTML leaves the new
// text left aligned.
TEST(HtmlText, PlacedAlignmentHoldsUnlessHtmlSaysOtherwise) {
    struct Case {
        int version;
        bool html;
        const char* initial;
        swf::TextAlign expected;
    };
    const Case cases[] = {
        {8, false, "", swf::TextAlign::Center},     {8, true, "", swf::TextAlign::Left},
        {8, true, "text", swf::TextAlign::Center},  {7, true, "text", swf::TextAlign::Left},
        {7, false, "text", swf::TextAlign::Center},
    };
    for (const Case& c : cases) {
        swf::Movie movie;
        movie.info.version = uint8_t(c.version);
        swf::EditTextTag tag;
        tag.html = c.html;
        tag.initialText = c.initial;
        tag.layout = swf::EditTextTag::Layout{};
        tag.layout->align = uint8_t(swf::TextAlign::Center);
        swf::TextFieldModel field(tag, movie);
        EXPECT_EQ(field.newFormat.align, c.expected)
            << "version " << c.version << (c.html ? " html " : " plain ") << c.initial;
    }
}

}  // namespace
