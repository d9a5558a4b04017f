// Drives screen saver files under test: makes them from the runtime image and
// a payload, starts them with a command line, finds their windows, sends real
// input through the system's input queue, reads the screen, the registry and
// the temporary folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace saver_test {

// Writes <build>\saver-test-files\<name>.scr: the runtime image followed by the payload.
std::wstring MakeScreenSaver(const std::wstring& name, const std::vector<std::uint8_t>& payload);
std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path);

// A started program; terminated if still running when it goes out of scope.
class Program {
public:
    Program(const std::wstring& path, const std::wstring& arguments);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD Id() const { return process_.dwProcessId; }
    bool Running() const;
    // Waits for the end, pumping this thread's messages; false on timeout.
    bool WaitForExit(DWORD timeoutMs);
    DWORD ExitCode() const;
    // A visible top-level window of the program (not owned), or null after the timeout.
    HWND WaitForMainWindow(DWORD timeoutMs, const wchar_t* className = nullptr);
    // The screen saver window, shown and in front, ready for input.
    HWND WaitUntilReady(DWORD timeoutMs);
    // Closes the main window and waits for the end.
    bool CloseAndWait(HWND window, DWORD timeoutMs);

private:
    PROCESS_INFORMATION process_{};
};

// Polls `condition`, pumping this thread's messages, until it holds or the timeout passes.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// Input through SendInput, as a user's devices would give it.
// Moves the pointer; true once the system reports it there.
bool MoveMouseTo(int x, int y);
void ClickLeft();
void PressKey(WORD virtualKey);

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
