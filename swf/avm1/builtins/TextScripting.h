#pragma once
// What the text built-ins share with each other, with MovieClip and with the
// stage: script TextFormat objects to and from the engine's TextFormat
// (swf/text/TextFormat.h), text measuring, createTextField and typing.
#include "../../host/Input.h"
#include "../../text/TextFormat.h"
#include "../Machine.h"

namespace swf::avm1 {

// A new TextFormat object with the attributes `format` sets (the rest null).
Object* newTextFormatObject(Machine& m, const TextFormat& format);
// The attributes a TextFormat object sets; nothing for any other value.
TextFormat readTextFormatObject(Machine& m, const Value& v);
// TextFormat.getTextExtent: how big `args[0]` is in `format` ({width,
// height, ascent, descent, textFieldWidth, textFieldHeight}, pixels).
Value textExtent(Machine& m, Object* format, std::span<Value> args);
// TextField.StyleSheet, made a member of the TextField constructor.
void installStyleSheet(Machine& m, Object* textFieldConstructor);
// MovieClip.createTextField(name, depth, x, y, width, height) on `parent`.
Value createTextField(Machine& m, MovieClip& parent, std::span<Value> args);
// Input after the stage's interaction handled it: a click on an input field
// focuses it; text and editing keys change the focused field, write its
// variable and fire onChanged.
void editFocusedField(Machine& m, const InputEvent& e);

}  // namespace swf::avm1
