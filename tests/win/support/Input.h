// Real input through the system's input queue (SendInput), as a user's
// keyboard and mouse give it.
#pragma once

#include <windows.h>

#include <string>

namespace wintest {

void KeyDown(WORD virtualKey);
void KeyUp(WORD virtualKey);
void PressKey(WORD virtualKey);
void PressKeyWithAlt(WORD virtualKey);
// ASCII text, each character by its key, with Shift where it needs it.
void TypeText(const std::wstring& text);

// Queues an absolute pointer move and returns at once.
void SendPointerTo(POINT screen);
// Moves the pointer; true once the system reports it there.
bool MoveMouseTo(POINT screen);
// A left click where the pointer is.
void ClickLeft();
// Moves there, lets the program see the pointer over it, then clicks.
void ClickAtScreen(POINT screen);
void ClickAtCentre(HWND window);

}  // namespace wintest
