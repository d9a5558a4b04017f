/*
 * Starts the builder program and works it from outside through window handles and real input. A
 * Builder owns the process; WaitForMainWindow stores the main window, and the clicks and control
 * lookups use that handle, so it has to succeed first. File dialogs are then handled in steps:
 * wait until the dialog is in front, type into its focused name box, press Enter. Since keys go to
 * whichever window has the focus, the waits before typing matter as much as the typing.
 */
#include "BuilderDriver.h"

#include <filesystem>
#include <stdexcept>

namespace builder_test {

namespace {

const std::wstring kBinaryDir = TSS_WIN_BINARY_DIR;
// The window class the system gives its dialogs; message boxes and file dialogs share it, so
// Dialog() finds either.
constexpr wchar_t kDialogClass[] = L"#32770";

}  // namespace

std::vector<std::uint8_t> RuntimeImage() {
    return ReadFileBytes(kBinaryDir + L"\\SaverStub\\SaverStub.exe");
}

std::vector<std::uint8_t> InstallerImage() {
    return ReadFileBytes(kBinaryDir + L"\\install\\Install.exe");
}

std::wstring TestFile(const std::wstring& name) {
    // The initializer runs on the first call only, so files written by one test stay for later
    // tests in the same process.
    static const std::wstring folder = [] {
        std::filesystem::path path(wintest::TestFolder(L"builder-test-files"));
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directories(path);
        return path.wstring();
    }();
    return folder + L"\\" + name;
}

Builder::Builder(const std::vector<std::wstring>& extraEnvironment)
    : program_(kBinaryDir + L"\\builder\\TamberScreenSaver.exe", L"", extraEnvironment) {}

HWND Builder::WaitForMainWindow(DWORD timeoutMs) {
    // The predicate stores each lookup in main_, so after a timeout main_ is null.
    if (!WaitUntil([&] { return (main_ = wintest::FindTopLevel(program_.Id())) != nullptr; },
                   timeoutMs))
        return nullptr;
    Sleep(300);  // first paint
    return main_;
}

HWND Builder::Dialog() const { return wintest::FindTopLevel(program_.Id(), kDialogClass); }

HWND Builder::WaitForDialog(DWORD timeoutMs) {
    HWND dialog = nullptr;
    if (!WaitUntil([&] { return (dialog = Dialog()) != nullptr; }, timeoutMs)) return nullptr;
    // Input reaches only the foreground window, so finding the dialog is not enough. Each of the
    // two waits gets the full timeout.
    if (!WaitUntil([&] { return GetForegroundWindow() == dialog; }, timeoutMs)) return nullptr;
    Sleep(300);  // the dialog sets its focus once it is shown
    return dialog;
}

void Builder::ClickClient(int x, int y) {
    POINT point{x, y};
    ClientToScreen(main_, &point);
    ClickAtScreen(point);
}

void Builder::ChooseScreenSaverKind() {
    ClickAtCentre(FindDescendant(main_, L"Button", L"화면 보호기 파일로 만들기(*.scr)"));
}

void Builder::ChooseDistributionKind() {
    ClickAtCentre(FindDescendant(main_, L"Button", L"배포용 파일로 만들기(*.exe)"));
}

HWND Builder::ChooserEdit() const {
    // The edit has no caption to search by, so it is found as the first Edit beside the browse
    // button.
    return FindWindowExW(GetParent(BrowseButton()), nullptr, L"Edit", nullptr);
}

HWND Builder::BrowseButton() const { return FindDescendant(main_, L"Button", L"..."); }

void Builder::ChooseMovie(const std::wstring& path) {
    ClickAtCentre(BrowseButton());
    HWND dialog = WaitForDialog(10000);
    if (dialog == nullptr) throw std::runtime_error("no file-open dialog");
    EnterFileDialogName(dialog, path);
    // The chooser shows the path once the dialog has returned it.
    if (!WaitUntil([&] { return Dialog() == nullptr && WindowText(ChooserEdit()) == path; }, 10000))
        throw std::runtime_error("the chooser did not take the movie; it shows " +
                                 std::filesystem::path(WindowText(ChooserEdit())).string());
}

std::wstring FileDialogName(HWND dialog) {
    HWND focus = wintest::FocusOf(dialog);
    return focus ? WindowText(focus) : L"";
}

void EnterFileDialogName(HWND dialog, const std::wstring& name) {
    (void)dialog;
    // The name box has the focus; select what it holds so typing replaces it.
    PressKey(VK_END);
    // Shift stays down only around Home, which selects from the end back to the start; held any
    // longer it would alter the typed text.
    wintest::KeyDown(VK_SHIFT);
    PressKey(VK_HOME);
    wintest::KeyUp(VK_SHIFT);
    TypeText(name);
    Sleep(100);
    PressKey(VK_RETURN);
}

}  // namespace builder_test
