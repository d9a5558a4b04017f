#include "BuilderDriver.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace builder_test {

namespace {

const std::wstring kBinaryDir = TSS_WIN_BINARY_DIR;

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct WindowSearch {
    DWORD processId;
    bool dialog;  // a dialog box (message box, file dialog) or the main window
    HWND found;
};

BOOL CALLBACK FindVisibleTopLevel(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->processId || !IsWindowVisible(window)) return TRUE;
    // A box shown before the main window has no owner: the class tells.
    if ((ClassName(window) == L"#32770") != search->dialog) return TRUE;
    if (!search->dialog && GetWindow(window, GW_OWNER) != nullptr) return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindTopLevel(DWORD processId, bool dialog) {
    WindowSearch search{processId, dialog, nullptr};
    EnumWindows(FindVisibleTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Send(INPUT input) { SendInput(1, &input, sizeof input); }

INPUT Key(WORD virtualKey, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    return input;
}

struct DescendantSearch {
    const std::wstring* className;
    const std::wstring* text;
    HWND found;
};

BOOL CALLBACK FindMatchingChild(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DescendantSearch*>(param);
    if (ClassName(window) == *search->className && WindowText(window) == *search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The focused control of the thread that owns `window`.
HWND FocusOf(HWND window) {
    GUITHREADINFO info{sizeof info};
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read a file");
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write a file");
}

std::vector<std::uint8_t> MovieBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 256 + 7);
    return bytes;
}

std::vector<std::uint8_t> RuntimeImage() {
    return ReadFileBytes(kBinaryDir + L"\\SaverStub\\SaverStub.exe");
}

std::vector<std::uint8_t> InstallerImage() {
    return ReadFileBytes(kBinaryDir + L"\\install\\Install.exe");
}

std::wstring TestFile(const std::wstring& name) {
    static const std::wstring folder = [] {
        std::filesystem::path path(kBinaryDir + L"\\builder-test-files");
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directories(path);
        return path.wstring();
    }();
    return folder + L"\\" + name;
}

bool IsFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        PumpMessages();
        if (condition()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 25, QS_ALLINPUT);
    }
}

std::wstring WindowText(HWND window) {
    // WM_GETTEXT, not GetWindowText: an edit of another process keeps its text to itself.
    wchar_t buffer[1024] = {};
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer),
                        SMTO_ABORTIFHUNG, 2000, &ignored);
    return buffer;
}

std::wstring ClassName(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

std::wstring MessageBoxText(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        std::wstring text = WindowText(child);
        if (ClassName(child) == L"Static" && !text.empty()) return text;
    }
    return L"";
}

HWND FindDescendant(HWND parent, const std::wstring& className, const std::wstring& text) {
    DescendantSearch search{&className, &text, nullptr};
    EnumChildWindows(parent, FindMatchingChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void PressKey(WORD virtualKey) {
    Send(Key(virtualKey, 0));
    Send(Key(virtualKey, KEYEVENTF_KEYUP));
}

void TypeText(const std::wstring& text) {
    // Keys as a keyboard gives them: the character's key, with Shift where it needs it.
    for (wchar_t c : text) {
        SHORT key = VkKeyScanW(c);
        if (key == -1) throw std::runtime_error("a character no key types");
        bool shift = (key >> 8) & 1;
        if (shift) Send(Key(VK_SHIFT, 0));
        PressKey(static_cast<WORD>(key & 0xFF));
        if (shift) Send(Key(VK_SHIFT, KEYEVENTF_KEYUP));
    }
}

void ClickAtScreen(POINT point) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(point.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(point.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(input);
    WaitUntil(
        [&] {
            POINT p;
            return GetCursorPos(&p) && p.x == point.x && p.y == point.y;
        },
        2000);
    Sleep(50);  // the idle work sees the pointer over the control first
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    Send(input);
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send(input);
}

void ClickAtCentre(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    ClickAtScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

Builder::Builder(const std::vector<std::wstring>& extraEnvironment) {
    std::wstring path = kBinaryDir + L"\\builder\\TamberScreenSaver.exe";
    std::wstring commandLine = L"\"" + path + L"\"";
    // The test's own environment, plus the extra pairs.
    std::wstring environment;
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* p = own; *p; p += wcslen(p) + 1) environment.append(p).push_back(L'\0');
    FreeEnvironmentStringsW(own);
    for (const std::wstring& pair : extraEnvironment) environment.append(pair).push_back(L'\0');
    environment.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                        &process_))
        throw std::runtime_error("cannot start the builder");
}

Builder::~Builder() {
    if (Running()) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
}

bool Builder::Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

bool Builder::WaitForExit(DWORD timeoutMs) {
    return WaitUntil([this] { return !Running(); }, timeoutMs);
}

HWND Builder::WaitForMainWindow(DWORD timeoutMs) {
    if (!WaitUntil([&] { return (main_ = FindTopLevel(process_.dwProcessId, false)) != nullptr; },
                   timeoutMs))
        return nullptr;
    Sleep(300);  // first paint
    return main_;
}

HWND Builder::Dialog() const { return FindTopLevel(process_.dwProcessId, true); }

HWND Builder::WaitForDialog(DWORD timeoutMs) {
    HWND dialog = nullptr;
    if (!WaitUntil([&] { return (dialog = Dialog()) != nullptr; }, timeoutMs)) return nullptr;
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
    HWND focus = FocusOf(dialog);
    return focus ? WindowText(focus) : L"";
}

void EnterFileDialogName(HWND dialog, const std::wstring& name) {
    (void)dialog;
    // The name box has the focus; select what it holds so typing replaces it.
    PressKey(VK_END);
    INPUT shift = Key(VK_SHIFT, 0);
    Send(shift);
    PressKey(VK_HOME);
    shift.ki.dwFlags = KEYEVENTF_KEYUP;
    Send(shift);
    TypeText(name);
    Sleep(100);
    PressKey(VK_RETURN);
}

}  // namespace builder_test
