// Drives the installer end to end: makes distribution files from the built
// installer and runtime, starts them, finds their windows and message boxes,
// gives real input through the system's input queue, and reads what an
// installation leaves: files in the Windows directory, "system.ini" and the
// registry.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace install_test {

std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> MovieBytes(std::size_t size);

// <build>\install-test-files\<fileName>: Install.exe, SaverStub.exe, then the movie.
std::wstring MakeDistributionFile(const std::wstring& fileName,
                                  const std::vector<std::uint8_t>& movie);
// The built installer alone, copied to <build>\install-test-files\<fileName>.
std::wstring CopyInstallerAlone(const std::wstring& fileName);

std::wstring WindowsDirectory();  // with its trailing backslash
bool IsFile(const std::wstring& path);
// Names (not paths) of the files and folders in the Windows directory that start with `prefix`.
std::vector<std::wstring> WindowsDirectoryEntries(const std::wstring& prefix);
std::wstring ShortPath(const std::wstring& path);

// The current screen saver as "system.ini" and the registry record it; nullopt when absent.
std::optional<std::wstring> SystemIniScreenSaver();
std::optional<std::wstring> RegistryScreenSaver();
void SetSystemIniScreenSaver(const std::optional<std::wstring>& value);
void SetRegistryScreenSaver(const std::optional<std::wstring>& value);

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// A started installer; terminated if still running when it goes out of scope.
class Installer {
public:
    explicit Installer(const std::wstring& path);
    ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    bool Running() const;
    bool WaitForExit(DWORD timeoutMs);
    DWORD ExitCode() const;
    // The main window, shown and in front, ready for input; null on timeout.
    HWND WaitUntilReady(DWORD timeoutMs);
    // A message box of the program, shown and in front; null on timeout.
    HWND WaitForMessageBox(DWORD timeoutMs);

private:
    PROCESS_INFORMATION process_{};
};

std::wstring WindowText(HWND window);
// The message text of a message box: its static control that holds text.
std::wstring MessageBoxText(HWND box);
// A child window of `parent` of the class with the text, or null.
HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& text);

// Input through SendInput, as a user's devices give it.
void PressKey(WORD virtualKey);
void PressKeyWithAlt(WORD virtualKey);
void ClickAtCentre(HWND window);

}  // namespace install_test
