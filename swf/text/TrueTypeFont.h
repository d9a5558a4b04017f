#pragma once
// Our TrueType reader: a font file (or one face of a `ttcf` collection) as
// glyph outlines in the engine's edge model, character-to-glyph lookup,
// advances, kerning and the vertical metrics text layout needs. The bytes
// come from outside (a host's font, a movie's embedded font): every offset
// and count is checked, a table that lies is treated as missing, and a
// glyph whose data is broken has no outline.
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "../movie/Characters.h"

namespace swf {

// One point of a glyph outline as the file gives it (font units, y up).
struct OutlinePoint {
    int x = 0, y = 0;
    bool onCurve = true;
};
using Contour = std::vector<OutlinePoint>;

class TrueTypeFont {
public:
    // Throws swf::Error when the bytes are not a TrueType font (or the face
    // index is not in the collection) or lack a table every glyph needs.
    TrueTypeFont(std::shared_ptr<const std::vector<uint8_t>> bytes, int faceIndex = 0);

    int unitsPerEm() const { return unitsPerEm_; }
    // Above and below the baseline, both positive, and the gap between lines (font units).
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineGap() const { return lineGap_; }
    int glyphCount() const { return glyphCount_; }

    // 0 (the missing glyph) when the font has no glyph for `c`.
    uint16_t glyphIndex(char32_t c) const;
    bool hasGlyph(char32_t c) const { return glyphIndex(c) != 0; }
    int advance(uint16_t glyph) const;
    // The pair adjustment of the kern table (font units), 0 without one.
    int kerning(uint16_t left, uint16_t right) const;

    // The glyph's points by contour, components of composite glyphs placed;
    // empty for a glyph with no outline or a broken one.
    std::vector<Contour> contours(uint16_t glyph) const;
    // The outline as edges in font units, y down (baseline at 0), fill 1
    // inside under the non-zero rule. Built once per glyph and kept: the
    // cache makes this object single-threaded.
    const Glyph& glyph(uint16_t glyph);

private:
    std::span<const uint8_t> table(uint32_t tag) const;
    void readMetrics();
    void chooseCmap();
    void appendContours(uint16_t glyph, int depth, const double m[6],
                        std::vector<Contour>& out) const;

    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    std::span<const uint8_t> data_;
    struct TableEntry {
        uint32_t tag;
        std::span<const uint8_t> bytes;
    };
    std::vector<TableEntry> tables_;
    std::span<const uint8_t> glyf_, loca_, hmtx_, kern_, cmap_;
    bool longLoca_ = false;
    int unitsPerEm_ = 1000, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    int glyphCount_ = 0, hMetricCount_ = 0;
    int cmapFormat_ = 0;  // 4 or 12; 0 when no usable subtable
    bool symbolCmap_ = false;
    std::unordered_map<uint16_t, Glyph> cache_;
};

}  // namespace swf
