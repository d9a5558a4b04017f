#pragma once
// Text field layout: a field's text, in one format or styled (HTML), broken
// into lines (word wrap, paragraphs, indent, margins, the 2-pixel gutter,
// leading, each line as high as its highest format) and placed by the
// alignment, with auto size growing the field. Glyphs come
// from the movie's embedded font or from device fonts with their fallback
// chain. All measures are twips in the field's own space.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../Color.h"
#include "../Geometry.h"
#include "../format/TextAndFonts.h"
#include "../movie/Characters.h"
#include "DeviceFonts.h"
#include "TextEncoding.h"

namespace swf {

class Movie;

enum class TextAlign : uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

// Space between a field's bounds and its text on every side.
inline constexpr float kFieldGutter = 40;  // twips (2 pixels)

struct FieldFormat {
    // The movie's font when the field uses embedded glyphs that font has;
    // otherwise the text draws with the device font `face`.
    const FontCharacter* embedded = nullptr;
    std::string face = "Times New Roman";
    bool bold = false, italic = false;
    float size = 240;  // twips
    Rgba color{0, 0, 0, 255};
    TextAlign align = TextAlign::Left;
    float leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;  // twips
};

struct FieldSettings {
    Rect bounds;  // twips
    bool wordWrap = false, multiline = false, password = false, autoSize = false;
    bool border = false, background = false;
    uint32_t borderColor = 0, backgroundColor = 0xFFFFFF;  // 0xRRGGBB
    FieldFormat format;
};

// What DefineEditText says about a field, its font looked up in `movie`.
FieldSettings fieldSettings(const EditTextTag& field, const Movie& movie);

// Styled text, as HTML fields have it: a format for each character and one
// for each paragraph (the runs of text between line breaks).
struct CharFormat {
    const FontCharacter* embedded = nullptr;  // as in FieldFormat
    std::string face;
    bool bold = false, italic = false, underline = false;
    float size = 240;  // twips
    Rgba color{0, 0, 0, 255};
    float letterSpacing = 0;  // twips added after each character
    bool kerning = false;     // device fonts: pairs moved by the font's kern table
};
struct ParagraphFormat {
    TextAlign align = TextAlign::Left;
    float leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;  // twips
};
struct StyledText {
    std::u32string text;
    std::vector<CharFormat> formats;
    std::vector<uint32_t> formatOf;           // for each character, into formats
    std::vector<ParagraphFormat> paragraphs;  // in order; the last one holds for the rest
};
// `text` all in the field's own format.
StyledText plainText(const FieldFormat& format, std::u32string_view text);
// The text a field starts with, with its formats: HTML for a field with the
// html flag (swf/text/HtmlText.h), else plain UTF-8 in the field's format.
StyledText initialFieldText(const EditTextTag& field, const FieldSettings& settings);

struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    float x = 0, baseline = 0;  // twips
    float scale = 1;            // twips per font unit
    Rgba color;
};

struct LineBox {
    float x = 0, top = 0, width = 0;  // twips; x where the first glyph starts
    float ascent = 0, descent = 0;
    float leading = 0;  // twips below the line, before the next one
    size_t firstGlyph = 0, glyphCount = 0;
};

struct Underline {
    float x0 = 0, x1 = 0, y = 0, thickness = 20;  // twips
    Rgba color;
};

struct FieldLayout {
    Rect bounds;  // the field's, grown by auto size
    std::vector<PlacedGlyph> glyphs;
    std::vector<LineBox> lines;
    std::vector<Underline> underlines;
    bool border = false, background = false;
    Rgba borderColor{0, 0, 0, 255}, backgroundColor{255, 255, 255, 255};
};

// Lays `text` out in `out`, whose memory is reused from call to call.
void layoutField(const FieldSettings& settings, const StyledText& text, DeviceFonts& fonts,
                 FieldLayout& out);
// The same for text all in the field's format.
void layoutField(const FieldSettings& settings, std::u32string_view text, DeviceFonts& fonts,
                 FieldLayout& out);

}  // namespace swf
