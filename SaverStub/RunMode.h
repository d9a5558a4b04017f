// The run mode of the runtime, chosen once from the command line before any
// window exists, and the window the preview is drawn in.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

enum TRunMode { rmSettings = 0, rmPreview = 1, rmSaver = 2 };

extern TRunMode RunMode;
// The window inside which the preview is drawn; null outside preview mode.
extern HWND PreviewParent;
// The first parameter, upper-cased, without its first character.
extern std::wstring ModeSwitch;

// The mode for the command-line parameters (the program name left out); sets
// ModeSwitch. Only the second character of the first parameter counts.
TRunMode RunModeFromParameters(const std::vector<std::wstring>& parameters);
