#include "TextEditing.h"

#include <algorithm>

namespace swf {

namespace {

bool restrictAllows(std::u32string_view r, char32_t c) {
    bool allowed = !r.empty() && r[0] == '^';
    bool including = true;
    // A range with no character before it starts at 0; so does one right after a range.
    char32_t rangeStart = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        char32_t x = r[i];
        if (x == '^') {
            including = !including;
            continue;
        }
        if (x == '-') {
            while (i + 1 < r.size() && r[i + 1] == '-') ++i;  // a run of dashes is one
            if (i + 1 >= r.size()) break;
            char32_t end = r[++i];
            if (end == '\\') {
                if (i + 1 >= r.size()) break;
                end = r[++i];
            }
            if (c >= rangeStart && c <= end) allowed = including;
            rangeStart = 0;
            continue;
        }
        if (x == '\\') {
            if (i + 1 >= r.size()) break;
            x = r[++i];
        }
        if (c == x) allowed = including;
        rangeStart = x;
    }
    return allowed;
}

char32_t otherCase(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    return 0;
}

void clampSelection(TextFieldModel& field) {
    size_t size = field.text().size();
    field.selectionEnd = std::min(field.selectionEnd, size);
    field.selectionBegin = std::min(field.selectionBegin, field.selectionEnd);
}

void placeCaret(TextFieldModel& field, size_t at) {
    field.selectionBegin = field.selectionEnd = at;
}

bool isBreak(char32_t c) { return c == '\r' || c == '\n'; }

EditResult erase(TextFieldModel& field, size_t begin, size_t end) {
    if (!field.editable || begin >= end) return EditResult::Ignored;
    field.replace(begin, end, U"", field.newFormat);
    placeCaret(field, begin);
    return EditResult::TextChanged;
}

}  // namespace

char32_t restrictedCharacter(std::u32string_view restrict, char32_t c) {
    if (restrictAllows(restrict, c)) return c;
    char32_t other = otherCase(c);
    return other && restrictAllows(restrict, other) ? other : 0;
}

EditResult typeCharacter(TextFieldModel& field, char32_t c) {
    if (!field.editable) return EditResult::Ignored;
    if (isBreak(c)) {
        if (!field.multiline) return EditResult::Ignored;
        c = '\r';
    } else if (c < 0x20 || c == 0x7F) {
        return EditResult::Ignored;
    } else if (field.restrict) {
        c = restrictedCharacter(*field.restrict, c);
        if (!c) return EditResult::Ignored;
    }
    clampSelection(field);
    size_t begin = field.selectionBegin, end = field.selectionEnd;
    if (field.maxChars > 0 && field.text().size() - (end - begin) >= size_t(field.maxChars))
        return EditResult::Ignored;
    field.replace(begin, end, std::u32string_view(&c, 1), field.newFormat);
    placeCaret(field, begin + 1);
    return EditResult::TextChanged;
}

EditResult pressEditKey(TextFieldModel& field, int keyCode) {
    clampSelection(field);
    const std::u32string& text = field.text();
    size_t begin = field.selectionBegin, end = field.selectionEnd;
    bool selected = begin != end;
    size_t caret = end;
    switch (keyCode) {
        case editKeys::Backspace:
            return erase(field, selected ? begin : caret - (caret > 0), end);
        case editKeys::Delete:
            return erase(field, begin, selected ? end : std::min(caret + 1, text.size()));
        case editKeys::Left:
            caret = selected ? begin : caret - (caret > 0);
            break;
        case editKeys::Right:
            caret = selected ? end : std::min(caret + 1, text.size());
            break;
        case editKeys::Home:  // to the start of the paragraph
            while (caret > 0 && !isBreak(text[caret - 1])) --caret;
            break;
        case editKeys::End:
            while (caret < text.size() && !isBreak(text[caret])) ++caret;
            break;
        default:
            return EditResult::Ignored;
    }
    if (!selected && caret == end) return EditResult::Ignored;
    placeCaret(field, caret);
    return EditResult::CaretMoved;
}

}  // namespace swf
