// Drives the installer end to end: makes distribution files from the built
// installer and runtime, starts them, finds their windows and message boxes,
// gives real input through the system's input queue, and reads what an
// installation leaves: files in the Windows directory, "system.ini" and the
// registry.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/Input.h"
#include "support/TestFiles.h"
#include "support/TestProcess.h"
#include "support/Waiting.h"
#include "support/WindowFinding.h"

namespace install_test {

using wintest::ClickAtCentre;
using wintest::FindChild;
using wintest::IsFile;
using wintest::MessageBoxText;
using wintest::MovieBytes;
using wintest::PressKey;
using wintest::PressKeyWithAlt;
using wintest::ReadFileBytes;
using wintest::WaitUntil;
using wintest::WindowText;
using wintest::WriteFileBytes;

// <build>\install-test-files\<fileName>: Install.exe, SaverStub.exe, then the movie.
std::wstring MakeDistributionFile(const std::wstring& fileName,
                                  const std::vector<std::uint8_t>& movie);
// The built installer alone, copied to <build>\install-test-files\<fileName>.
std::wstring CopyInstallerAlone(const std::wstring& fileName);

std::wstring WindowsDirectory();  // with its trailing backslash
// Names (not paths) of the files and folders in the Windows directory that start with `prefix`.
std::vector<std::wstring> WindowsDirectoryEntries(const std::wstring& prefix);
std::wstring ShortPath(const std::wstring& path);

// The current screen saver as "system.ini" and the registry record it; nullopt when absent.
std::optional<std::wstring> SystemIniScreenSaver();
std::optional<std::wstring> RegistryScreenSaver();
void SetSystemIniScreenSaver(const std::optional<std::wstring>& value);
void SetRegistryScreenSaver(const std::optional<std::wstring>& value);

// A started installer; terminated if still running when it goes out of scope.
class Installer : public wintest::Program {
public:
    explicit Installer(const std::wstring& path) : Program(path, L"") {}

    // The main window, shown and in front, ready for input; null on timeout.
    HWND WaitUntilReady(DWORD timeoutMs);
    // A message box of the program, shown and in front; null on timeout.
    HWND WaitForMessageBox(DWORD timeoutMs);
};

}  // namespace install_test
