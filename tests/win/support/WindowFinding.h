// Finding and reading windows, of this process or of a program under test.
#pragma once

#include <windows.h>

#include <string>

namespace wintest {

// Through WM_GETTEXT, which also reads the edits of other processes.
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// The text of a message box: its static control that holds text.
std::wstring MessageBoxText(HWND box);

// A direct child of `parent` of the class with the text, or null.
HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& text);
// The same at any depth below `parent`.
HWND FindDescendant(HWND parent, const std::wstring& className, const std::wstring& text);

// A visible top-level window of the process: of the class when one is given
// ("#32770" for message boxes and file dialogs), otherwise its main window,
// one without an owner that is not a dialog box. Null when there is none.
HWND FindTopLevel(DWORD processId, const wchar_t* className = nullptr);

// The focused control of the thread that owns `window`.
HWND FocusOf(HWND window);

}  // namespace wintest
