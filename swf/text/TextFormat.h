#pragma once
// A text format as scripts see it: every attribute a run of text or a
// paragraph can have, each one possibly unset (a script's TextFormat, or
// the attributes a range of mixed formats shares). Sizes and margins are
// in pixels (points for `size`), as scripts read them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TextLayout.h"

namespace swf {

struct TextFormat {
    std::optional<std::string> font, url, target;
    std::optional<double> size;
    std::optional<uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold, italic, underline, bullet, kerning;
    std::optional<TextAlign> align;
    std::optional<double> leftMargin, rightMargin, indent, leading, blockIndent, letterSpacing;
    std::optional<std::vector<double>> tabStops;

    // Takes every attribute `other` sets.
    void apply(const TextFormat& other);
    // Keeps only the attributes `other` has the same: what a range shares.
    void intersect(const TextFormat& other);
    bool operator==(const TextFormat&) const = default;
};

// The format a field starts with when nothing says otherwise.
TextFormat defaultTextFormat();

// What layout takes from a format: the character attributes (the device
// face; the caller picks an embedded font) and the paragraph attributes,
// in twips, kept to sane ranges.
CharFormat charFormatOf(const TextFormat& format);
ParagraphFormat paragraphFormatOf(const TextFormat& format);

// Alignment names as scripts write them ("left", "right", "center", "justify").
const char* alignName(TextAlign align);
std::optional<TextAlign> alignFromName(const std::string& name);

}  // namespace swf
