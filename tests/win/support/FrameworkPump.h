// Helpers that drive the framework's own message loop in the tests: pump
// until a condition holds (with a timeout), real input through SendInput,
// and reading the message boxes that the framework shows.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace uitest {

// Runs the application's message loop (its idle work included) until cond
// holds or the timeout passes; returns whether cond held.
bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = 5000);
// Runs the loop for a while, for input that must not change anything.
void PumpFor(int milliseconds);

// Real input: absolute pointer moves and button presses through SendInput.
// MoveMouseTo returns whether the pointer got there.
bool MoveMouseTo(POINT screen);
void MouseButton(bool left, bool down);

// A message box of this process, as a test sees it.
struct MessageBoxInfo {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;         // the texts of its static controls, joined by '\n'
    std::vector<int> buttons;  // control ids of its buttons (IDOK, IDYES, ...)
    HICON icon = nullptr;
};

// The first visible dialog-class window of this thread, or none.
MessageBoxInfo FindMessageBox();

}  // namespace uitest

namespace uitest {
// Runs show (which opens a message box and waits for it); a timer finds the
// box, records it and presses the button with the given id. A box that does
// not go away within seconds is ended by force. Returns what the box showed.
MessageBoxInfo AnswerMessageBox(int buttonId, const std::function<void()>& show);
}  // namespace uitest
