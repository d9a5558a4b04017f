#pragma once
// What a text field holds: its text with a format for every character, the
// format new text gets, and the field's settings (bounds, wrapping, border,
// input rules, ...). Timeline placement, variable binding, scripts and the
// renderer all read and change this one model; its layout is made again
// only after a change.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TextEncoding.h"
#include "TextFormat.h"
#include "TextLayout.h"

namespace swf {

class Movie;

enum class AutoSize : uint8_t { None, Left, Center, Right };

class TextFieldModel {
public:
    // An empty field as createTextField makes it.
    TextFieldModel();
    // The movie whose embedded fonts the field draws with.
    void setMovie(const Movie& movie) {
        if (movie_ != &movie) changed();
        movie_ = &movie;
    }
    // A field as DefineEditText describes it, its fonts looked up in `movie`.
    TextFieldModel(const EditTextTag& tag, const Movie& movie);

    // The settings; whoever changes one calls changed().
    Rect bounds;  // twips, in the field's own space
    bool wordWrap = false, multiline = false, password = false, html = false;
    bool selectable = true, editable = false, border = false, background = false;
    bool embedFonts = false, condenseWhite = false;
    int movieVersion = 8;  // of the movie the field is in: HTML reads differently before 8
    AutoSize autoSize = AutoSize::None;
    uint32_t borderColor = 0, backgroundColor = 0xFFFFFF;
    int maxChars = 0;  // 0: no limit
    std::optional<std::u32string> restrict;
    std::string variable;
    // The variable's value the text last agreed with, once bound.
    std::optional<std::string> boundValue;
    int scroll = 1, hscroll = 0;
    // The selection, as character indices; the caret is at its end.
    size_t selectionBegin = 0, selectionEnd = 0;
    // What taking the focus from a script or the Tab key does.
    void selectAll() {
        selectionBegin = 0;
        selectionEnd = text_.size();
    }
    TextFormat newFormat;  // every attribute set
    void changed() { ++version_; }
    uint64_t version() const { return version_; }

    const std::u32string& text() const { return text_; }
    // Replaces all the text, in the new text format.
    void setText(std::u32string_view text);
    // Replaces [begin, end) with `text` in `format` (every attribute set).
    void replace(size_t begin, size_t end, std::u32string_view text, const TextFormat& format);
    // Sets the attributes `format` sets on [begin, end).
    void setFormat(size_t begin, size_t end, const TextFormat& format);
    // The attributes all of [begin, end) share; the character before
    // `begin` for an empty range (the new text format for an empty field).
    TextFormat formatOf(size_t begin, size_t end) const;
    // The format of one character (clamped to the text).
    const TextFormat& formatAt(size_t index) const;

    // HTML in and out, as htmlText reads and writes it.
    void setHtml(std::string_view html);
    std::string htmlText() const;

    // What layout needs, the fonts resolved against the movie.
    FieldSettings settings() const;
    StyledText styled() const;
    // The layout of the current state, made again after a change.
    const FieldLayout& layout(DeviceFonts& fonts);

private:
    uint32_t formatIndex(const TextFormat& format);
    void compactFormats();

    const Movie* movie_ = nullptr;
    std::u32string text_;
    std::vector<TextFormat> formats_;  // shared by the characters that use them
    std::vector<uint32_t> formatOf_;   // for each character, into formats_
    uint64_t version_ = 1;
    uint64_t laidOutVersion_ = 0;
    FieldLayout layout_;
};

// The face name of a movie font, without its terminator.
std::string fontFaceName(const FontCharacter& font);

}  // namespace swf
