#pragma once
// The order the Tab key moves the focus in. What takes the focus from the
// keyboard: buttons, input text fields and clips that ask for it (tabEnabled)
// or act as buttons, all visible, below clips that let their children take
// it (tabChildren). When any of them has a tabIndex, only those with one take
// part, lowest index first; otherwise the order is by position on the stage,
// top to bottom, then left to right.
#include <vector>

#include "DisplayObject.h"

namespace swf {

class Stage;

// Whether a clip acts as a button for the focus: it has a button handler
// (even one set to undefined) or a button clip event.
bool actsAsButton(Stage& stage, MovieClip& clip);
// Whether a script may give `obj` the focus (Selection.setFocus): buttons and
// text fields, and clips that act as buttons or ask for it (focusEnabled).
bool takesFocus(Stage& stage, DisplayObject& obj);
// Whether the Tab key can move the focus to `obj` (its parents aside).
bool tabbable(Stage& stage, DisplayObject& obj);
// Everything the Tab key visits, in the order it visits them.
std::vector<DisplayObject*> tabOrder(Stage& stage);
// Where the Tab key moves the focus from `current` (null: nothing focused),
// or null when there is nowhere to go.
DisplayObject* nextInTabOrder(Stage& stage, DisplayObject* current, bool backwards);

}  // namespace swf
