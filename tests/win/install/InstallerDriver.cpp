#include "InstallerDriver.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace install_test {

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

std::wstring TestFilesFolder() {
    std::wstring folder = std::wstring(TSS_WIN_BINARY_DIR) + L"\\install-test-files";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;  // null: an unowned window of any class
    HWND found;
};

BOOL CALLBACK FindVisibleTopLevel(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->processId || !IsWindowVisible(window)) return TRUE;
    if (search->className != nullptr) {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::wstring(name) != search->className) return TRUE;
    } else if (GetWindow(window, GW_OWNER) != nullptr) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

HWND FindTopLevel(DWORD processId, const wchar_t* className) {
    WindowSearch search{processId, className, nullptr};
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

std::wstring MakeDistributionFile(const std::wstring& fileName,
                                  const std::vector<std::uint8_t>& movie) {
    std::vector<std::uint8_t> bytes =
        ReadFileBytes(std::wstring(TSS_WIN_BINARY_DIR) + L"\\install\\Install.exe");
    std::vector<std::uint8_t> runtime =
        ReadFileBytes(std::wstring(TSS_WIN_BINARY_DIR) + L"\\SaverStub\\SaverStub.exe");
    bytes.insert(bytes.end(), runtime.begin(), runtime.end());
    bytes.insert(bytes.end(), movie.begin(), movie.end());
    std::wstring path = TestFilesFolder() + L"\\" + fileName;
    WriteFileBytes(path, bytes);
    return path;
}

std::wstring CopyInstallerAlone(const std::wstring& fileName) {
    std::wstring path = TestFilesFolder() + L"\\" + fileName;
    WriteFileBytes(path,
                   ReadFileBytes(std::wstring(TSS_WIN_BINARY_DIR) + L"\\install\\Install.exe"));
    return path;
}

std::wstring WindowsDirectory() {
    wchar_t buffer[MAX_PATH] = {};
    GetWindowsDirectoryW(buffer, MAX_PATH);
    std::wstring directory = buffer;
    if (directory.empty() || directory.back() != L'\\') directory += L'\\';
    return directory;
}

bool IsFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> WindowsDirectoryEntries(const std::wstring& prefix) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((WindowsDirectory() + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = found.cFileName;
        if (CompareStringOrdinal(name.c_str(), int(std::min(name.size(), prefix.size())),
                                 prefix.c_str(), int(prefix.size()), TRUE) == CSTR_EQUAL)
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::wstring ShortPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH] = {};
    GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return buffer;
}

std::optional<std::wstring> SystemIniScreenSaver() {
    wchar_t buffer[1024] = {};
    GetPrivateProfileStringW(L"boot", L"SCRNSAVE.EXE", L"\x1", buffer, 1024, L"system.ini");
    if (std::wstring(buffer) == L"\x1") return std::nullopt;
    return std::wstring(buffer);
}

std::optional<std::wstring> RegistryScreenSaver() {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"SCRNSAVE.EXE", RRF_RT_REG_SZ, nullptr,
                     buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

void SetSystemIniScreenSaver(const std::optional<std::wstring>& value) {
    WritePrivateProfileStringW(L"boot", L"SCRNSAVE.EXE", value ? value->c_str() : nullptr,
                               L"system.ini");
}

void SetRegistryScreenSaver(const std::optional<std::wstring>& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the desktop key");
    if (value)
        RegSetValueExW(key, L"SCRNSAVE.EXE", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value->c_str()),
                       DWORD((value->size() + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(key, L"SCRNSAVE.EXE");
    RegCloseKey(key);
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

Installer::Installer(const std::wstring& path) {
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_))
        throw std::runtime_error("cannot start the installer");
}

Installer::~Installer() {
    if (Running()) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
}

bool Installer::Running() const {
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool Installer::WaitForExit(DWORD timeoutMs) {
    return WaitUntil([this] { return !Running(); }, timeoutMs);
}

DWORD Installer::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

HWND Installer::WaitUntilReady(DWORD timeoutMs) {
    HWND window = nullptr;
    if (!WaitUntil(
            [&] { return (window = FindTopLevel(process_.dwProcessId, nullptr)) != nullptr; },
            timeoutMs))
        return nullptr;
    if (!WaitUntil([&] { return GetForegroundWindow() == window; }, timeoutMs)) return nullptr;
    Sleep(200);  // the focus goes to the first button when the activation is handled
    return window;
}

HWND Installer::WaitForMessageBox(DWORD timeoutMs) {
    HWND box = nullptr;
    if (!WaitUntil([&] { return (box = FindTopLevel(process_.dwProcessId, L"#32770")) != nullptr; },
                   timeoutMs))
        return nullptr;
    if (!WaitUntil([&] { return GetForegroundWindow() == box; }, timeoutMs)) return nullptr;
    Sleep(200);
    return box;
}

std::wstring WindowText(HWND window) {
    wchar_t buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

std::wstring MessageBoxText(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[64] = {};
        GetClassNameW(child, className, 64);
        std::wstring text = WindowText(child);
        if (std::wstring(className) == L"Static" && !text.empty()) return text;
    }
    return L"";
}

HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& text) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (className == name && WindowText(child) == text) return child;
    }
    return nullptr;
}

void PressKey(WORD virtualKey) {
    Send(Key(virtualKey, 0));
    Send(Key(virtualKey, KEYEVENTF_KEYUP));
}

void PressKeyWithAlt(WORD virtualKey) {
    Send(Key(VK_MENU, 0));
    PressKey(virtualKey);
    Send(Key(VK_MENU, KEYEVENTF_KEYUP));
}

void ClickAtCentre(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(input);
    WaitUntil(
        [&] {
            POINT p;
            return GetCursorPos(&p) && p.x == x && p.y == y;
        },
        2000);
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    Send(input);
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send(input);
}

}  // namespace install_test
