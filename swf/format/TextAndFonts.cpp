#include "TextAndFonts.h"

#include <cmath>

#include "../Error.h"
#include "../io/ByteReader.h"
#include "../io/Records.h"

namespace swf {

EditTextTag readEditText(std::span<const uint8_t> body) {
    ByteReader in(body);
    EditTextTag t;
    t.id = in.u16();
    t.bounds = readRect(in);
    uint8_t a = in.u8(), b = in.u8();
    bool hasText = a & 0x80, hasColor = a & 0x04, hasMaxLength = a & 0x02, hasFont = a & 0x01;
    t.wordWrap = a & 0x40;
    t.multiline = a & 0x20;
    t.password = a & 0x10;
    t.readOnly = a & 0x08;
    bool hasFontClass = b & 0x80, hasLayout = b & 0x20;
    t.autoSize = b & 0x40;
    t.noSelect = b & 0x10;
    t.border = b & 0x08;
    t.wasStatic = b & 0x04;
    t.html = b & 0x02;
    t.useOutlines = b & 0x01;
    if (hasFont) t.fontId = in.u16();
    if (hasFontClass) t.fontClass = in.string();
    if (hasFont || hasFontClass) t.height = in.u16();
    if (hasColor) t.color = readRgba(in);
    if (hasMaxLength) t.maxLength = in.u16();
    if (hasLayout) {
        EditTextTag::Layout l;
        l.align = in.u8();
        l.leftMargin = in.u16();
        l.rightMargin = in.u16();
        l.indent = in.u16();
        l.leading = in.s16();
        t.layout = l;
    }
    t.variableName = in.string();
    if (hasText) t.initialText = in.string();
    return t;
}

DefineFont2Tag readDefineFont2(std::span<const uint8_t> body, int version) {
    ByteReader in(body);
    DefineFont2Tag f;
    f.version = version;
    f.id = in.u16();
    uint8_t flags = in.u8();
    bool hasLayout = flags & 0x80;
    f.flags.shiftJis = flags & 0x40;
    f.flags.smallText = flags & 0x20;
    f.flags.ansi = flags & 0x10;
    f.flags.wideOffsets = flags & 0x08;
    f.flags.wideCodes = flags & 0x04;
    f.flags.italic = flags & 0x02;
    f.flags.bold = flags & 0x01;
    f.language = in.u8();
    auto name = in.bytes(in.u8());
    f.name.assign(name.begin(), name.end());
    size_t count = in.u16();
    // Offsets count from the start of the offset table.
    std::span<const uint8_t> table = in.rest();
    ByteReader offsets(table);
    size_t offsetSize = f.flags.wideOffsets ? 4 : 2;
    if (count * offsetSize > table.size()) throw Error("font offset table runs past the tag");
    std::vector<size_t> starts;
    for (size_t i = 0; i < count; ++i)
        starts.push_back(f.flags.wideOffsets ? offsets.u32() : offsets.u16());
    // A font without glyphs may end before the code table offset.
    if (count == 0 && offsets.atEnd()) return f;
    size_t codeTable = f.flags.wideOffsets ? offsets.u32() : offsets.u16();
    // Each glyph runs from its offset to the table's end: its end record closes it.
    for (size_t start : starts)
        f.glyphShapes.push_back(start < table.size() ? table.subspan(start)
                                                     : std::span<const uint8_t>());
    if (codeTable > table.size()) return f;
    ByteReader rest(table.subspan(codeTable));
    bool wide = f.flags.wideCodes || version == 3;
    try {
        for (size_t i = 0; i < count; ++i) f.codes.push_back(wide ? rest.u16() : rest.u8());
    } catch (const Error&) {
        return f;  // the glyphs draw without their codes
    }
    if (!hasLayout) return f;
    // A broken layout leaves the font as it would draw without one.
    try {
        FontLayout l;
        l.ascent = rest.u16();
        l.descent = rest.u16();
        l.leading = rest.s16();
        if (count * 2 > rest.remaining()) throw Error("font advances run past the tag");
        for (size_t i = 0; i < count; ++i) l.advances.push_back(rest.s16());
        for (size_t i = 0; i < count; ++i) l.bounds.push_back(readRect(rest));
        size_t kerningCount = rest.u16();
        for (size_t i = 0; i < kerningCount; ++i) {
            KerningPair k;
            k.left = wide ? rest.u16() : rest.u8();
            k.right = wide ? rest.u16() : rest.u8();
            k.adjustment = rest.s16();
            l.kerning.push_back(k);
        }
        f.layout = std::move(l);
    } catch (const Error&) {
    }
    return f;
}

FontInfoTag readFontInfo(std::span<const uint8_t> body, int version) {
    ByteReader in(body);
    FontInfoTag t;
    t.version = version;
    t.fontId = in.u16();
    auto name = in.bytes(in.u8());
    t.name.assign(name.begin(), name.end());
    uint8_t flags = in.u8();
    t.flags.smallText = flags & 0x20;
    t.flags.shiftJis = flags & 0x10;
    t.flags.ansi = flags & 0x08;
    t.flags.italic = flags & 0x04;
    t.flags.bold = flags & 0x02;
    t.flags.wideCodes = flags & 0x01;
    if (version >= 2) t.language = in.u8();
    bool wide = t.flags.wideCodes || version >= 2;
    while (in.remaining() >= (wide ? 2u : 1u)) t.codes.push_back(wide ? in.u16() : in.u8());
    return t;
}

float halfToFloat(uint16_t bits) {
    int exponent = (bits >> 10) & 0x1f;
    int mantissa = bits & 0x3ff;
    float sign = (bits & 0x8000) ? -1.0f : 1.0f;
    if (exponent == 0) return sign * std::ldexp(float(mantissa), -24);
    if (exponent == 31) return mantissa ? NAN : sign * INFINITY;
    return sign * std::ldexp(float(mantissa | 0x400), exponent - 25);
}

FontAlignZonesTag readFontAlignZones(std::span<const uint8_t> body) {
    ByteReader in(body);
    FontAlignZonesTag t;
    t.fontId = in.u16();
    t.csmTableHint = in.u8() >> 6;
    while (!in.atEnd()) {
        GlyphZones g;
        size_t count = in.u8();
        for (size_t i = 0; i < count; ++i) {
            AlignZone z;
            z.position = halfToFloat(in.u16());
            z.size = halfToFloat(in.u16());
            g.zones.push_back(z);
        }
        uint8_t masks = in.u8();
        g.maskY = masks & 0x02;
        g.maskX = masks & 0x01;
        t.glyphs.push_back(std::move(g));
    }
    return t;
}

CsmTextSettingsTag readCsmTextSettings(std::span<const uint8_t> body) {
    ByteReader in(body);
    CsmTextSettingsTag t;
    t.textId = in.u16();
    uint8_t b = in.u8();
    t.useFlashType = b >> 6;
    t.gridFit = (b >> 3) & 7;
    t.thickness = in.f32();
    t.sharpness = in.f32();
    return t;
}

FontNameTag readFontName(std::span<const uint8_t> body) {
    ByteReader in(body);
    FontNameTag t;
    t.fontId = in.u16();
    t.name = in.string();
    t.copyright = in.string();
    return t;
}

DefineFont4Tag readDefineFont4(std::span<const uint8_t> body) {
    ByteReader in(body);
    DefineFont4Tag t;
    t.id = in.u16();
    uint8_t flags = in.u8();
    t.hasFontData = flags & 0x04;
    t.italic = flags & 0x02;
    t.bold = flags & 0x01;
    t.name = in.string();
    t.data = in.rest();
    return t;
}

}  // namespace swf
