// The runtime's payload reader: the movie behind the program's own image is
// copied into a temporary file and loaded into the window's player control.
#pragma once

#include <string>

class TMainForm;

// A new, empty file in the temporary folder named "~" plus a hexadecimal
// number, with its extension replaced by `extension`; its full path, or an
// empty string when the system gave no name.
std::wstring MakeTempFileName(const std::wstring& extension);

// Copies everything from RuntimePayloadOffset of the running program file into
// a temporary file, keeps its path in the window's TempFileName and loads it
// into the window's Flash control. Raises ui::FileCreateError when the
// temporary file cannot be made, and whatever the control raises.
void LoadPayload(TMainForm& window);
