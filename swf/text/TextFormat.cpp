#include "TextFormat.h"

#include <algorithm>

namespace swf {

namespace {

template <typename T>
void take(std::optional<T>& into, const std::optional<T>& from) {
    if (from) into = from;
}

template <typename T>
void share(std::optional<T>& mine, const std::optional<T>& other) {
    if (mine != other) mine.reset();
}

}  // namespace

void TextFormat::apply(const TextFormat& o) {
    take(font, o.font), take(url, o.url), take(target, o.target), take(size, o.size);
    take(color, o.color), take(bold, o.bold), take(italic, o.italic);
    take(underline, o.underline), take(bullet, o.bullet), take(kerning, o.kerning);
    take(align, o.align), take(leftMargin, o.leftMargin), take(rightMargin, o.rightMargin);
    take(indent, o.indent), take(leading, o.leading), take(blockIndent, o.blockIndent);
    take(letterSpacing, o.letterSpacing), take(tabStops, o.tabStops);
}

void TextFormat::intersect(const TextFormat& o) {
    share(font, o.font), share(url, o.url), share(target, o.target), share(size, o.size);
    share(color, o.color), share(bold, o.bold), share(italic, o.italic);
    share(underline, o.underline), share(bullet, o.bullet), share(kerning, o.kerning);
    share(align, o.align), share(leftMargin, o.leftMargin), share(rightMargin, o.rightMargin);
    share(indent, o.indent), share(leading, o.leading), share(blockIndent, o.blockIndent);
    share(letterSpacing, o.letterSpacing), share(tabStops, o.tabStops);
}

TextFormat defaultTextFormat() {
    TextFormat f;
    f.font = "Times New Roman";
    f.size = 12;
    f.color = 0;
    f.bold = f.italic = f.underline = f.bullet = f.kerning = false;
    f.url = f.target = "";
    f.align = TextAlign::Left;
    f.leftMargin = f.rightMargin = f.indent = f.leading = f.blockIndent = f.letterSpacing = 0;
    f.tabStops = std::vector<double>{};
    return f;
}

CharFormat charFormatOf(const TextFormat& f) {
    CharFormat c;
    c.face = f.font.value_or("Times New Roman");
    c.bold = f.bold.value_or(false);
    c.italic = f.italic.value_or(false);
    c.underline = f.underline.value_or(false);
    c.size = float(std::clamp(f.size.value_or(12), 0.0, 1000.0) * 20);
    uint32_t rgb = f.color.value_or(0);
    c.color = Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
    c.letterSpacing = float(std::clamp(f.letterSpacing.value_or(0), -1000.0, 1000.0) * 20);
    c.kerning = f.kerning.value_or(false);
    return c;
}

ParagraphFormat paragraphFormatOf(const TextFormat& f) {
    ParagraphFormat p;
    p.align = f.align.value_or(TextAlign::Left);
    p.leftMargin = float(std::clamp(f.leftMargin.value_or(0), 0.0, 1000.0) * 20);
    p.rightMargin = float(std::clamp(f.rightMargin.value_or(0), 0.0, 1000.0) * 20);
    p.indent = float(std::clamp(f.indent.value_or(0), -1000.0, 1000.0) * 20);
    p.leading = float(std::clamp(f.leading.value_or(0), -1000.0, 1000.0) * 20);
    return p;
}

const char* alignName(TextAlign align) {
    switch (align) {
        case TextAlign::Right:
            return "right";
        case TextAlign::Center:
            return "center";
        case TextAlign::Justify:
            return "justify";
        default:
            return "left";
    }
}

std::optional<TextAlign> alignFromName(const std::string& name) {
    std::string lower;
    for (char c : name) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "left") return TextAlign::Left;
    if (lower == "right") return TextAlign::Right;
    if (lower == "center") return TextAlign::Center;
    if (lower == "justify") return TextAlign::Justify;
    return std::nullopt;
}

}  // namespace swf
