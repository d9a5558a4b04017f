#include "TextFieldModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../movie/Movie.h"
#include "HtmlText.h"

namespace swf {

namespace {

// Past this many distinct formats the table is rebuilt from the characters.
constexpr size_t kFormatTableCompactAt = 256;

const FontCharacter* movieFont(const Movie* movie, const std::string& face, bool bold,
                               bool italic) {
    if (!movie) return nullptr;
    const FontCharacter* byName = nullptr;
    for (const auto& c : movie->dictionary) {
        if (!c || c->kind != CharacterKind::Font) continue;
        const auto& font = static_cast<const FontCharacter&>(*c);
        if (font.glyphs.empty() || fontFaceName(font) != face) continue;
        bool b = font.flags.bold || (font.info && font.info->flags.bold);
        bool i = font.flags.italic || (font.info && font.info->flags.italic);
        if (b == bold && i == italic) return &font;
        if (!byName) byName = &font;
    }
    return byName;
}

TextFormat formatFromStyle(const CharFormat& c, const ParagraphFormat& p, const TextFormat& base) {
    TextFormat f = base;
    f.font = c.face;
    f.size = c.size / 20;
    f.color = uint32_t(c.color.r) << 16 | uint32_t(c.color.g) << 8 | c.color.b;
    f.bold = c.bold;
    f.italic = c.italic;
    f.underline = c.underline;
    f.align = p.align;
    f.leftMargin = p.leftMargin / 20;
    f.rightMargin = p.rightMargin / 20;
    f.indent = p.indent / 20;
    f.leading = p.leading / 20;
    return f;
}

bool isBreak(char32_t c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string fontFaceName(const FontCharacter& font) {
    std::string name = font.info ? font.info->name : font.name;
    return name.substr(0, name.find('\0'));
}

TextFieldModel::TextFieldModel() : newFormat(defaultTextFormat()) {}

TextFieldModel::TextFieldModel(const EditTextTag& tag, const Movie& movie)
    : newFormat(defaultTextFormat()), movie_(&movie) {
    FieldSettings s = fieldSettings(tag, movie);
    bounds = tag.bounds;
    wordWrap = tag.wordWrap;
    multiline = tag.multiline;
    password = tag.password;
    html = tag.html;
    selectable = !tag.noSelect;
    editable = !tag.readOnly;
    border = background = tag.border;
    embedFonts = tag.useOutlines;
    autoSize = tag.autoSize ? AutoSize::Left : AutoSize::None;
    maxChars = tag.maxLength.value_or(0);
    movieVersion = movie.info.version;
    variable = tag.variableName;
    CharFormat c;
    c.face = s.format.face;
    // A bold or italic font makes the field's text so, unless HTML says what its text is.
    c.bold = s.format.bold && !tag.html;
    c.italic = s.format.italic && !tag.html;
    c.size = s.format.size;
    c.color = s.format.color;
    ParagraphFormat p;
    // An HTML field placed without text starts left aligned.
    bool noText = !tag.initialText || tag.initialText->empty();
    p.align = tag.html && noText ? TextAlign::Left : s.format.align;
    p.leftMargin = s.format.leftMargin;
    p.rightMargin = s.format.rightMargin;
    p.indent = s.format.indent;
    p.leading = s.format.leading;
    newFormat = formatFromStyle(c, p, newFormat);
    std::string_view initial = tag.initialText ? std::string_view(*tag.initialText) : "";
    if (tag.html)
        setHtml(initial);
    else
        setText(decodeUtf8(initial));
}

void TextFieldModel::setText(std::u32string_view text) {
    formats_.clear();
    formatOf_.clear();
    text_.clear();
    replace(0, 0, text, newFormat);
}

void TextFieldModel::replace(size_t begin, size_t end, std::u32string_view text,
                             const TextFormat& format) {
    end = std::min(end, text_.size());
    begin = std::min(begin, end);
    uint32_t index = formatIndex(format);
    text_.replace(begin, end - begin, text);
    formatOf_.erase(formatOf_.begin() + ptrdiff_t(begin), formatOf_.begin() + ptrdiff_t(end));
    formatOf_.insert(formatOf_.begin() + ptrdiff_t(begin), text.size(), index);
    compactFormats();
    changed();
}

void TextFieldModel::setFormat(size_t begin, size_t end, const TextFormat& format) {
    end = std::min(end, text_.size());
    for (size_t i = begin; i < end; ++i) {
        TextFormat f = formats_[formatOf_[i]];
        f.apply(format);
        formatOf_[i] = formatIndex(f);
        if (formats_.size() > kFormatTableCompactAt) compactFormats();
    }
    compactFormats();
    changed();
}

const TextFormat& TextFieldModel::formatAt(size_t index) const {
    if (text_.empty()) return newFormat;
    return formats_[formatOf_[std::min(index, text_.size() - 1)]];
}

TextFormat TextFieldModel::formatOf(size_t begin, size_t end) const {
    end = std::min(end, text_.size());
    if (begin >= end) return formatAt(begin > 0 ? begin - 1 : 0);
    TextFormat shared = formats_[formatOf_[begin]];
    for (size_t i = begin + 1; i < end; ++i)
        if (formatOf_[i] != formatOf_[i - 1]) shared.intersect(formats_[formatOf_[i]]);
    return shared;
}

uint32_t TextFieldModel::formatIndex(const TextFormat& format) {
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i] == format) return uint32_t(i);
    formats_.push_back(format);
    return uint32_t(formats_.size() - 1);
}

void TextFieldModel::compactFormats() {
    std::vector<uint32_t> remap(formats_.size(), UINT32_MAX);
    std::vector<TextFormat> kept;
    for (uint32_t& f : formatOf_) {
        if (remap[f] == UINT32_MAX) {
            remap[f] = uint32_t(kept.size());
            kept.push_back(formats_[f]);
        }
        f = remap[f];
    }
    formats_ = std::move(kept);
}

void TextFieldModel::setHtml(std::string_view html) {
    // Before version 7 every field reads p, li and br as a multiline one does.
    HtmlReading how{multiline || movieVersion < 7, condenseWhite, movieVersion < 8};
    // Before version 8, HTML's paragraphs are left aligned unless it says
    // otherwise, and so is the text typed after it.
    if (movieVersion < 8) newFormat.align = TextAlign::Left;
    FormattedText read = readHtml(html, newFormat, how);
    text_ = std::move(read.text);
    formats_ = std::move(read.formats);
    formatOf_ = std::move(read.formatOf);
    changed();
}

std::string TextFieldModel::htmlText() const {
    FormattedText t{text_, formats_, formatOf_};
    return writeHtml(t);
}

FieldSettings TextFieldModel::settings() const {
    FieldSettings s;
    s.bounds = bounds;
    s.wordWrap = wordWrap;
    s.multiline = multiline;
    s.password = password;
    s.autoSize = autoSize != AutoSize::None;
    s.border = border;
    s.background = background;
    s.borderColor = borderColor;
    s.backgroundColor = backgroundColor;
    return s;
}

StyledText TextFieldModel::styled() const {
    StyledText t;
    t.text = text_;
    auto charFormat = [&](const TextFormat& f) {
        CharFormat c = charFormatOf(f);
        if (embedFonts) c.embedded = movieFont(movie_, c.face, c.bold, c.italic);
        return c;
    };
    if (text_.empty()) {
        t.formats.push_back(charFormat(newFormat));
        t.paragraphs.push_back(paragraphFormatOf(newFormat));
        return t;
    }
    for (const TextFormat& f : formats_) t.formats.push_back(charFormat(f));
    t.formatOf = formatOf_;
    size_t start = 0;
    while (start <= text_.size()) {
        t.paragraphs.push_back(paragraphFormatOf(formatAt(start)));
        size_t end = start;
        while (end < text_.size() && !isBreak(text_[end])) ++end;
        if (end >= text_.size()) break;
        start = end + 1 + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n');
    }
    return t;
}

const FieldLayout& TextFieldModel::layout(DeviceFonts& fonts) {
    if (laidOutVersion_ != version_) {
        layoutField(settings(), styled(), fonts, layout_);
        laidOutVersion_ = version_;
        if (autoSize != AutoSize::None) bounds = layout_.bounds;
    }
    return layout_;
}

}  // namespace swf
