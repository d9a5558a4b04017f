#pragma once
// The HTML of text fields, the subset the player renders: p (align), br,
// b, i, u, font (face, size, color), a (shown, never followed), li (a
// bullet), textformat (margins, indent, leading) and entities; unknown tags
// are ignored.
#include <string>
#include <string_view>

#include "TextLayout.h"

namespace swf {

// The styled text of `html`, with `base` where the tags say nothing.
StyledText parseHtml(std::string_view html, const FieldFormat& base);
// Only its text, in UTF-8, paragraphs ending with '\r'.
std::string htmlToText(std::string_view html);

}  // namespace swf
