// Drives screen saver files under test: makes them from the runtime image and
// a payload, starts them with a command line, finds their windows, sends real
// input through the system's input queue, reads the screen, the registry and
// the temporary folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/Input.h"
#include "support/TestFiles.h"
#include "support/TestProcess.h"
#include "support/Waiting.h"

namespace saver_test {

using wintest::ClickLeft;
using wintest::PressKey;
using wintest::ReadFileBytes;
using wintest::WaitUntil;

// Writes <build>\saver-test-files\<name>.scr: the runtime image followed by the payload.
std::wstring MakeScreenSaver(const std::wstring& name, const std::vector<std::uint8_t>& payload);

// A started program; terminated if still running when it goes out of scope.
class Program : public wintest::Program {
public:
    Program(const std::wstring& path, const std::wstring& arguments)
        : wintest::Program(path, arguments) {}

    // A visible top-level window of the program (not owned), or null after the timeout.
    HWND WaitForMainWindow(DWORD timeoutMs, const wchar_t* className = nullptr);
    // The screen saver window, shown and in front, ready for input.
    HWND WaitUntilReady(DWORD timeoutMs);
    // Closes the main window and waits for the end.
    bool CloseAndWait(HWND window, DWORD timeoutMs);
};

// Moves the pointer through the input queue; true once the system reports it there.
inline bool MoveMouseTo(int x, int y) { return wintest::MoveMouseTo(POINT{x, y}); }

// The primary screen as 0x00RRGGBB pixels, row-major.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x] & 0xFFFFFF; }
};
Screenshot CaptureScreen();

// The settings key of the runtime.
void DeleteSettingsKey();
bool SettingsKeyExists();
DWORD SettingsValueCount();
void SetSettingDword(const wchar_t* name, DWORD value);
void SetSettingString(const wchar_t* name, const wchar_t* value);

// Names of "~*.tmp" files in the temporary folder.
std::set<std::wstring> TempMovieFiles();
std::wstring TempFolder();

}  // namespace saver_test
