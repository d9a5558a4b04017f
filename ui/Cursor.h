// Hiding and showing the mouse pointer through the system's display count.
#pragma once

namespace ui {

// Calls ShowCursor(TRUE) once; if the count it returns is 0 or more, calls
// ShowCursor(FALSE) until a call returns a count below 0, processing pending
// messages after each call. A first count below 0 ends it at once.
void HideMouseCursor();
// Calls ShowCursor(TRUE) until a call returns 0 or more, processing pending
// messages after each call after the first.
void ShowMouseCursor();

}  // namespace ui
