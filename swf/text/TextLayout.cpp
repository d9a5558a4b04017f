#include "TextLayout.h"

#include <algorithm>
#include <cmath>

#include "../movie/Movie.h"
#include "HtmlText.h"

namespace swf {

namespace {

std::string trimmedName(const std::string& name) {
    size_t end = name.find('\0');
    return name.substr(0, end);
}

// Where each character's glyph comes from, how wide it is and how high the
// font stands over the baseline.
class GlyphSource {
public:
    GlyphSource(const CharFormat& f, DeviceFonts& fonts) : format_(f), fonts_(fonts) {
        if (f.embedded) {
            const FontCharacter& font = *f.embedded;
            codes_ = !font.codes.empty() ? &font.codes : font.info ? &font.info->codes : nullptr;
            scale_ = f.size / font.emSize;
            if (font.layout) {
                ascent_ = font.layout->ascent * scale_;
                descent_ = font.layout->descent * scale_;
            } else {
                ascent_ = f.size * 0.8f;
                descent_ = f.size * 0.2f;
            }
            return;
        }
        primary_ = fonts.font(f.face, f.bold, f.italic);
        TrueTypeFont* metrics = primary_ ? primary_ : fonts.font("_sans", f.bold, f.italic);
        if (metrics) {
            float s = f.size / float(metrics->unitsPerEm());
            ascent_ = float(metrics->ascent()) * s;
            descent_ = float(metrics->descent()) * s;
        } else {
            ascent_ = f.size * 0.9f;
            descent_ = f.size * 0.2f;
        }
    }

    float ascent() const { return ascent_; }
    float descent() const { return descent_; }

    // The glyph (null when none draws) and advance of `c`.
    PlacedGlyph glyph(char32_t c, float& advance) {
        PlacedGlyph g;
        g.color = format_.color;
        advance = 0;
        if (format_.embedded) {
            const FontCharacter& font = *format_.embedded;
            size_t i = 0, n = codes_ ? std::min(codes_->size(), font.glyphs.size()) : 0;
            while (i < n && (*codes_)[i] != c) ++i;
            if (i == n) return g;
            g.glyph = &font.glyphs[i];
            g.scale = scale_;
            if (font.layout && i < font.layout->advances.size())
                advance = font.layout->advances[i] * scale_;
            else
                advance = format_.size * 0.6f;
            return g;
        }
        TrueTypeFont* font = fonts_.fontFor(c, primary_, format_.bold, format_.italic);
        if (!font) return g;
        uint16_t index = font->glyphIndex(c);
        g.scale = format_.size / float(font->unitsPerEm());
        g.glyph = &font->glyph(index);
        advance = float(font->advance(index)) * g.scale;
        return g;
    }

    // What the kern table moves `right` by after `left` (twips), when the
    // format asks for kerning and one device font draws both.
    float kerning(char32_t left, char32_t right) {
        if (!format_.kerning || format_.embedded) return 0;
        TrueTypeFont* font = fonts_.fontFor(left, primary_, format_.bold, format_.italic);
        if (!font || font != fonts_.fontFor(right, primary_, format_.bold, format_.italic))
            return 0;
        return float(font->kerning(font->glyphIndex(left), font->glyphIndex(right))) *
               format_.size / float(font->unitsPerEm());
    }

private:
    CharFormat format_;
    DeviceFonts& fonts_;
    TrueTypeFont* primary_ = nullptr;
    const std::vector<uint16_t>* codes_ = nullptr;
    float scale_ = 1, ascent_ = 0, descent_ = 0;
};

bool isBreak(char32_t c) { return c == '\r' || c == '\n'; }

struct Item {
    PlacedGlyph glyph;
    float advance = 0;
    bool space = false;
    uint32_t format = 0;
};

struct PendingLine {
    size_t first = 0, last = 0;  // items [first, last)
    float width = 0;             // without trailing spaces
    bool paragraphStart = false, paragraphEnd = false;
    size_t paragraph = 0;
    float ascent = 0, descent = 0;
};

}  // namespace

FieldSettings fieldSettings(const EditTextTag& field, const Movie& movie) {
    FieldSettings s;
    s.bounds = field.bounds;
    s.wordWrap = field.wordWrap;
    s.multiline = field.multiline;
    s.password = field.password;
    s.autoSize = field.autoSize;
    s.border = s.background = field.border;
    FieldFormat& f = s.format;
    if (field.height) f.size = *field.height;
    if (field.color) f.color = *field.color;
    if (field.layout) {
        f.align = TextAlign(std::min<uint8_t>(field.layout->align, 3));
        f.leftMargin = field.layout->leftMargin;
        f.rightMargin = field.layout->rightMargin;
        f.indent = field.layout->indent;
        f.leading = field.layout->leading;
    }
    const Character* c = field.fontId ? movie.character(*field.fontId) : nullptr;
    if (c && c->kind == CharacterKind::Font) {
        const auto& font = *static_cast<const FontCharacter*>(c);
        std::string name = font.info ? font.info->name : font.name;
        if (!trimmedName(name).empty()) f.face = trimmedName(name);
        f.bold = font.flags.bold || (font.info && font.info->flags.bold);
        f.italic = font.flags.italic || (font.info && font.info->flags.italic);
        if (field.useOutlines && !font.glyphs.empty()) f.embedded = &font;
    }
    return s;
}

StyledText plainText(const FieldFormat& format, std::u32string_view text) {
    StyledText t;
    t.text = text;
    CharFormat c;
    c.embedded = format.embedded;
    c.face = format.face;
    c.bold = format.bold;
    c.italic = format.italic;
    c.size = format.size;
    c.color = format.color;
    t.formats.push_back(std::move(c));
    t.formatOf.assign(text.size(), 0);
    ParagraphFormat p;
    p.align = format.align;
    p.leftMargin = format.leftMargin;
    p.rightMargin = format.rightMargin;
    p.indent = format.indent;
    p.leading = format.leading;
    t.paragraphs.push_back(p);
    return t;
}

StyledText initialFieldText(const EditTextTag& field, const FieldSettings& settings) {
    std::string_view text = field.initialText ? std::string_view(*field.initialText) : "";
    if (field.html) return parseHtml(text, settings.format);
    return plainText(settings.format, decodeUtf8(text));
}

void layoutField(const FieldSettings& settings, std::u32string_view text, DeviceFonts& fonts,
                 FieldLayout& out) {
    layoutField(settings, plainText(settings.format, text), fonts, out);
}

void layoutField(const FieldSettings& settings, const StyledText& styled, DeviceFonts& fonts,
                 FieldLayout& out) {
    out.bounds = settings.bounds;
    out.glyphs.clear();
    out.lines.clear();
    out.underlines.clear();
    out.border = settings.border;
    out.background = settings.background;
    auto rgb = [](uint32_t c) { return Rgba{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255}; };
    out.borderColor = rgb(settings.borderColor);
    out.backgroundColor = rgb(settings.backgroundColor);
    std::u32string_view text = styled.text;
    if (styled.formats.empty() || styled.paragraphs.empty()) return;
    std::vector<GlyphSource> sources;
    sources.reserve(styled.formats.size());
    for (const CharFormat& f : styled.formats) sources.emplace_back(f, fonts);
    auto formatAt = [&](size_t i) {
        return i < styled.formatOf.size() ? std::min<size_t>(styled.formatOf[i], sources.size() - 1)
                                          : 0;
    };
    auto paragraphFormat = [&](size_t p) -> const ParagraphFormat& {
        return styled.paragraphs[std::min(p, styled.paragraphs.size() - 1)];
    };

    // Characters measured, paragraphs split, lines broken.
    static thread_local std::vector<Item> items;
    static thread_local std::vector<PendingLine> lines;
    items.clear();
    lines.clear();
    float fieldWidth = settings.bounds.xMax - settings.bounds.xMin - 2 * kFieldGutter;
    size_t i = 0, paragraph = 0;
    while (i <= text.size()) {
        const ParagraphFormat& pf = paragraphFormat(paragraph);
        float contentWidth = fieldWidth - pf.leftMargin - pf.rightMargin;
        size_t end = i;
        while (end < text.size() && !(settings.multiline && isBreak(text[end]))) ++end;
        size_t first = items.size();
        char32_t previous = 0;
        for (size_t k = i; k < end; ++k) {
            char32_t c = text[k];
            if (isBreak(c)) continue;  // a single-line field shows no breaks
            if (c == '\t') c = ' ';
            if (settings.password) c = '*';
            Item item;
            item.format = uint32_t(formatAt(k));
            item.glyph = sources[item.format].glyph(c, item.advance);
            if (items.size() > first && items.back().format == item.format)
                items.back().advance += sources[item.format].kerning(previous, c);
            previous = c;
            item.advance += styled.formats[item.format].letterSpacing;
            item.space = c == ' ';
            items.push_back(item);
        }
        // Greedy breaking at spaces; a word wider than the field breaks anywhere.
        size_t lineStart = first;
        bool paragraphStart = true;
        while (true) {
            float avail = contentWidth - (paragraphStart ? pf.indent : 0);
            float width = 0;
            size_t k = lineStart, lastBreak = lineStart;
            for (; k < items.size(); ++k) {
                if (settings.wordWrap && !items[k].space && k > lineStart &&
                    width + items[k].advance > avail) {
                    if (lastBreak == lineStart) lastBreak = k;
                    break;
                }
                width += items[k].advance;
                if (items[k].space) lastBreak = k + 1;
            }
            size_t lineEnd = k == items.size() ? k : lastBreak;
            PendingLine line{lineStart, lineEnd, 0, paragraphStart, lineEnd == items.size(),
                             paragraph};
            size_t visibleEnd = lineEnd;
            while (visibleEnd > lineStart && items[visibleEnd - 1].space) --visibleEnd;
            for (size_t j = lineStart; j < visibleEnd; ++j) line.width += items[j].advance;
            // The line is as high as its highest format; an empty one as its paragraph's.
            size_t probe = lineStart < lineEnd ? lineStart : std::min(i, text.size());
            line.ascent =
                sources[lineStart < lineEnd ? items[lineStart].format : formatAt(probe)].ascent();
            line.descent = 0;
            for (size_t j = lineStart; j < lineEnd; ++j) {
                line.ascent = std::max(line.ascent, sources[items[j].format].ascent());
                line.descent = std::max(line.descent, sources[items[j].format].descent());
            }
            if (lineStart == lineEnd) line.descent = sources[formatAt(probe)].descent();
            lines.push_back(line);
            if (lineEnd == items.size()) break;
            lineStart = lineEnd;
            paragraphStart = false;
        }
        if (end >= text.size()) break;
        // "\r\n" is one break.
        i = end + 1 + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n');
        ++paragraph;
    }

    // Auto size: the field takes the text's size, growing from the side
    // its alignment says (the first paragraph's).
    Rect& b = out.bounds;
    if (settings.autoSize) {
        const ParagraphFormat& pf = paragraphFormat(0);
        if (!settings.wordWrap) {
            float widest = 0;
            for (const PendingLine& l : lines) {
                const ParagraphFormat& lf = paragraphFormat(l.paragraph);
                widest = std::max(widest, l.width + (l.paragraphStart ? lf.indent : 0) +
                                              lf.leftMargin + lf.rightMargin);
            }
            float grow = widest + 2 * kFieldGutter - (b.xMax - b.xMin);
            if (pf.align == TextAlign::Right) {
                b.xMin -= grow;
            } else if (pf.align == TextAlign::Center) {
                b.xMin -= grow / 2;
                b.xMax += grow / 2;
            } else {
                b.xMax += grow;
            }
            fieldWidth = widest;
        }
        float height = 0;
        for (size_t k = 0; k < lines.size(); ++k)
            height += lines[k].ascent + lines[k].descent +
                      (k + 1 < lines.size() ? paragraphFormat(lines[k].paragraph).leading : 0);
        b.yMax = b.yMin + height + 2 * kFieldGutter;
    }

    // Lines placed by the alignment.
    float top = b.yMin + kFieldGutter;
    for (const PendingLine& l : lines) {
        const ParagraphFormat& pf = paragraphFormat(l.paragraph);
        float contentWidth = fieldWidth - pf.leftMargin - pf.rightMargin;
        float start = b.xMin + kFieldGutter + pf.leftMargin + (l.paragraphStart ? pf.indent : 0);
        float avail = contentWidth - (l.paragraphStart ? pf.indent : 0);
        float slack = avail - l.width;
        float x = start, spaceExtra = 0;
        if (pf.align == TextAlign::Right) {
            x += slack;
        } else if (pf.align == TextAlign::Center) {
            x += slack / 2;
        } else if (pf.align == TextAlign::Justify && !l.paragraphEnd && slack > 0) {
            size_t spaces = 0, visibleEnd = l.last;
            while (visibleEnd > l.first && items[visibleEnd - 1].space) --visibleEnd;
            for (size_t j = l.first; j < visibleEnd; ++j) spaces += items[j].space;
            if (spaces) spaceExtra = slack / float(spaces);
        }
        LineBox box;
        box.x = x;
        box.top = top;
        box.ascent = l.ascent;
        box.descent = l.descent;
        box.leading = pf.leading;
        box.firstGlyph = out.glyphs.size();
        float baseline = top + l.ascent;
        float pen = x, right = x;
        for (size_t j = l.first; j < l.last; ++j) {
            const Item& it = items[j];
            if (it.glyph.glyph && !it.space && !it.glyph.glyph->edges.empty()) {
                PlacedGlyph g = it.glyph;
                g.x = pen;
                g.baseline = baseline;
                out.glyphs.push_back(g);
            }
            float next = pen + it.advance + (it.space ? spaceExtra : 0);
            if (styled.formats[it.format].underline && j < l.last &&
                (!it.space || j + 1 < l.last)) {
                const CharFormat& cf = styled.formats[it.format];
                float y = baseline + std::max(20.0f, cf.size / 10);
                if (!out.underlines.empty() && out.underlines.back().x1 == pen &&
                    out.underlines.back().y == y)
                    out.underlines.back().x1 = next;
                else
                    out.underlines.push_back(
                        {pen, next, y, std::max(20.0f, cf.size / 16), cf.color});
            }
            pen = next;
            if (!it.space) right = pen;
        }
        box.width = right - x;
        box.glyphCount = out.glyphs.size() - box.firstGlyph;
        out.lines.push_back(box);
        top += l.ascent + l.descent + pf.leading;
    }
}

}  // namespace swf
