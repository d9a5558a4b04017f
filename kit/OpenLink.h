// Opening a link's address through the shell, shared by the link label and
// the link image. The shell call is the one place where an address leaves
// the program; tests put a stand-in in its place.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/Control.h"

namespace kit {

// Asks the shell to "open" the address (shown with SW_SHOW), on behalf of the
// window of the form at the top of the control's chain of parents. The
// result is not examined: a failure shows only what the shell itself shows.
// Throws ui::Exception when the chain of parents ends in no form.
void OpenLink(ui::Control& control, const std::wstring& address);

// The shell call itself: owner window and address.
using ShellOpen = std::function<void(HWND owner, const std::wstring& address)>;
// Puts another shell call in place (an empty one restores the system's) and
// returns the one it replaced.
ShellOpen ReplaceShellOpen(ShellOpen open);

}  // namespace kit
