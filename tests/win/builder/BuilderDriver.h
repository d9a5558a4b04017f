// Drives the builder as a user would: starts TamberScreenSaver.exe, finds its
// window, controls, message boxes and file dialogs, and gives real input
// through the system's input queue (SendInput): clicks at points of the
// window, keys, and typed text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/Input.h"
#include "support/TestFiles.h"
#include "support/TestProcess.h"
#include "support/Waiting.h"
#include "support/WindowFinding.h"

namespace builder_test {

using wintest::ClassName;
using wintest::ClickAtCentre;
using wintest::ClickAtScreen;
using wintest::FindDescendant;
using wintest::IsFile;
using wintest::MessageBoxText;
using wintest::MovieBytes;
using wintest::PressKey;
using wintest::ReadFileBytes;
using wintest::TypeText;
using wintest::WaitUntil;
using wintest::WindowText;
using wintest::WriteFileBytes;

// The built images: SaverStub.exe and Install.exe.
std::vector<std::uint8_t> RuntimeImage();
std::vector<std::uint8_t> InstallerImage();

// <build>\builder-test-files\<name>, the folder emptied once per test run.
std::wstring TestFile(const std::wstring& name);

// A started builder; ended if still running when it goes out of scope.
class Builder {
public:
    // extraEnvironment: "NAME=value" pairs added to the program's environment.
    explicit Builder(const std::vector<std::wstring>& extraEnvironment = {});

    bool Running() const { return program_.Running(); }
    bool WaitForExit(DWORD timeoutMs) { return program_.WaitForExit(timeoutMs); }
    // The main window, shown and in front; null on timeout.
    HWND WaitForMainWindow(DWORD timeoutMs);
    HWND MainWindow() const { return main_; }
    // A dialog (message box or file dialog) of the program, shown and in front.
    HWND WaitForDialog(DWORD timeoutMs);
    // Whether the program shows a dialog now.
    HWND Dialog() const;

    // Clicks at a point of the main window's client area.
    void ClickClient(int x, int y);
    // The page and command buttons, by their places on the window.
    void ClickFlashPageButton() { ClickClient(15 + 29, 16 + 29); }
    void ClickAboutPageButton() { ClickClient(15 + 29, 264 + 29); }
    void ClickExitButton() { ClickClient(15 + 29, 331 + 29); }
    void ClickPreviewButton() { ClickClient(89 + 229 + 29, 341 + 29); }
    void ClickBuildButton() { ClickClient(89 + 294 + 29, 341 + 29); }
    void ChooseScreenSaverKind();
    void ChooseDistributionKind();

    // The chooser's edit and browse button.
    HWND ChooserEdit() const;
    HWND BrowseButton() const;
    // Opens the file dialog from the browse button and picks `path` in it.
    void ChooseMovie(const std::wstring& path);

private:
    wintest::Program program_;
    HWND main_ = nullptr;
};

// In a file dialog: the name box's text, and typing a name into it then Enter.
std::wstring FileDialogName(HWND dialog);
void EnterFileDialogName(HWND dialog, const std::wstring& name);

}  // namespace builder_test
