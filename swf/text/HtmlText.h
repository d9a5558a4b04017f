#pragma once
// The HTML of text fields, as htmlText reads and writes it: p (align), br,
// b, i, u, font (face, size, color, letterSpacing, kerning), a (href,
// target), li (a bullet paragraph), textformat (margins, indents, leading,
// tab stops) and entities; unknown tags are ignored.
#include <string>
#include <string_view>
#include <vector>

#include "TextFormat.h"
#include "TextLayout.h"

namespace swf {

// Text with a format (every attribute set) for each character.
struct FormattedText {
    std::u32string text;
    std::vector<TextFormat> formats;
    std::vector<uint32_t> formatOf;  // for each character, into formats
};

// How a field reads HTML.
struct HtmlReading {
    // A single-line field ends paragraphs only at line breaks in the text:
    // p, li and br end none.
    bool multiline = true;
    // Runs of white space show as one space; line breaks in the text are white space.
    bool condenseWhite = false;
    // Movies before version 8: text between tags that is only white space
    // is dropped, condensed white space may start a paragraph, and FONT's
    // letterSpacing and kerning are not read.
    bool beforeVersion8 = false;
};

// The text and formats of `html`, `base` where the tags say nothing. Each
// paragraph takes the paragraph attributes of its first character.
FormattedText readHtml(std::string_view html, const TextFormat& base, HtmlReading how = {});

// The HTML htmlText gives for `text`: a P (or LI) for each paragraph, in a
// TEXTFORMAT when it has margins, indents, leading or tab stops; FONT tags
// nest, each giving only what differs from the one around it.
std::string writeHtml(const FormattedText& text);

// The styled text of `html` for layout, with `base` where the tags say nothing.
StyledText parseHtml(std::string_view html, const FieldFormat& base);
// Only its text, in UTF-8, paragraphs ending with '\r'.
std::string htmlToText(std::string_view html);

}  // namespace swf
