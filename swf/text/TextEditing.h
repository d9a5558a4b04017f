#pragma once
// Typing into an input field: a typed character replaces the selection and
// leaves the caret after it; the editing keys move the caret or delete. The
// field's rules hold: only editable fields change, line breaks only in
// multiline fields, at most maxChars characters, and only what restrict lets
// through.
#include <cstdint>
#include <string_view>

#include "TextFieldModel.h"

namespace swf {

// The editing keys, by the key codes of the scripts' Key object.
namespace editKeys {
inline constexpr int Backspace = 8, End = 35, Home = 36, Left = 37, Right = 39, Delete = 46;
}

enum class EditResult : uint8_t { Ignored, CaretMoved, TextChanged };

// What a restrict string lets `c` in as: `c` itself, else the other case of
// an ASCII letter, else 0. The string lists characters and ranges ("a-z");
// each '^' switches between allowing and excluding what follows, a leading
// '^' allowing everything else; '\' takes the next character as it is.
char32_t restrictedCharacter(std::u32string_view restrict, char32_t c);

// A character typed ('\r' or '\n' for Enter) into `field` at its selection.
EditResult typeCharacter(TextFieldModel& field, char32_t c);
// An editing key pressed; other keys are ignored.
EditResult pressEditKey(TextFieldModel& field, int keyCode);

}  // namespace swf
