#pragma once
// Text fields and fonts: DefineEditText, DefineFont2/3 (everything but the
// glyph outlines, which stay spans for the movie model to build),
// DefineFontInfo 1 and 2, DefineFontAlignZones, CSMTextSettings,
// DefineFontName and DefineFont4.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../Color.h"
#include "../Geometry.h"

namespace swf {

struct EditTextTag {
    uint16_t id = 0;
    Rect bounds;  // twips
    bool wordWrap = false, multiline = false, password = false, readOnly = false;
    bool autoSize = false, noSelect = false, border = false, wasStatic = false, html = false;
    bool useOutlines = false;
    std::optional<uint16_t> fontId;
    std::optional<std::string> fontClass;  // from version 9
    std::optional<uint16_t> height;        // twips, with a font id or class
    std::optional<Rgba> color;
    std::optional<uint16_t> maxLength;
    struct Layout {
        uint8_t align = 0;  // 0 left, 1 right, 2 centre, 3 justify
        uint16_t leftMargin = 0, rightMargin = 0, indent = 0;  // twips
        int16_t leading = 0;                                   // twips
    };
    std::optional<Layout> layout;
    std::string variableName;
    std::optional<std::string> initialText;
};
EditTextTag readEditText(std::span<const uint8_t> body);

struct FontFlags {
    bool bold = false, italic = false, smallText = false, shiftJis = false, ansi = false;
    bool wideCodes = false, wideOffsets = false;
};

struct KerningPair {
    uint16_t left = 0, right = 0;
    int16_t adjustment = 0;  // font units
};

struct FontLayout {
    uint16_t ascent = 0, descent = 0;
    int16_t leading = 0;
    std::vector<int16_t> advances;  // one per glyph
    std::vector<Rect> bounds;       // one per glyph
    std::vector<KerningPair> kerning;
};

// DefineFont2 and DefineFont3.
struct DefineFont2Tag {
    int version = 2;
    uint16_t id = 0;
    FontFlags flags;
    uint8_t language = 0;
    std::string name;
    // From each glyph's offset to the table's end; empty where the offset is out of range.
    std::vector<std::span<const uint8_t>> glyphShapes;
    std::vector<uint16_t> codes;  // one per glyph when the table is whole
    std::optional<FontLayout> layout;
};
DefineFont2Tag readDefineFont2(std::span<const uint8_t> body, int version);

// DefineFontInfo and DefineFontInfo2: names and codes for a DefineFont.
struct FontInfoTag {
    int version = 1;
    uint16_t fontId = 0;
    std::string name;
    FontFlags flags;       // wideOffsets unused
    uint8_t language = 0;  // DefineFontInfo2
    std::vector<uint16_t> codes;
};
FontInfoTag readFontInfo(std::span<const uint8_t> body, int version);

struct AlignZone {
    float position = 0, size = 0;  // stored as 16-bit floats
};
struct GlyphZones {
    std::vector<AlignZone> zones;
    bool maskX = false, maskY = false;
};
struct FontAlignZonesTag {
    uint16_t fontId = 0;
    uint8_t csmTableHint = 0;  // 0 thin, 1 medium, 2 thick
    std::vector<GlyphZones> glyphs;
};
FontAlignZonesTag readFontAlignZones(std::span<const uint8_t> body);

struct CsmTextSettingsTag {
    uint16_t textId = 0;
    uint8_t useFlashType = 0;  // 0 normal renderer, 1 advanced
    uint8_t gridFit = 0;       // 0 none, 1 pixel, 2 subpixel
    float thickness = 0, sharpness = 0;
};
CsmTextSettingsTag readCsmTextSettings(std::span<const uint8_t> body);

struct FontNameTag {
    uint16_t fontId = 0;
    std::string name, copyright;
};
FontNameTag readFontName(std::span<const uint8_t> body);

struct DefineFont4Tag {
    uint16_t id = 0;
    bool hasFontData = false, italic = false, bold = false;
    std::string name;
    std::span<const uint8_t> data;  // CFF font bytes
};
DefineFont4Tag readDefineFont4(std::span<const uint8_t> body);

// A 16-bit float (1 sign, 5 exponent, 10 mantissa bits).
float halfToFloat(uint16_t bits);

}  // namespace swf
