/*
 * Builds the files the installer tests run, waits for the installer's windows, and reads or sets
 * the two places that record the current screen saver. A distribution file is plain concatenation,
 * written to the test folder and then started by the test. The waiting methods return a window
 * only once it is in the foreground, because simulated input goes there. The getters and setters
 * share one convention: nullopt stands for a missing entry, so a value that was read can be
 * written back unchanged.
 */
#include "InstallerDriver.h"

#include <filesystem>
#include <stdexcept>

namespace install_test {

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

std::wstring TestFilesFolder() {
    return wintest::TestFolder(L"install-test-files");
}

}  // namespace

std::wstring MakeDistributionFile(const std::wstring& fileName,
                                  const std::vector<std::uint8_t>& movie) {
    // The parts must stay in this order, since the payload is found by its offset from the start.
    // Windows still runs the result because the loader ignores bytes appended to a program. With a
    // 3000-byte movie, the last 3000 bytes of the file are the movie.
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
    // Windows reports "C:\Windows" without a final backslash, but a root directory with one, so it
    // is added only when missing.
    if (directory.empty() || directory.back() != L'\\') directory += L'\\';
    return directory;
}

std::vector<std::wstring> WindowsDirectoryEntries(const std::wstring& prefix) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    // Everything is listed and filtered below, because a pattern such as "Movie*" would also be
    // matched against short 8.3 names.
    HANDLE search = FindFirstFileW((WindowsDirectory() + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = found.cFileName;
        // Compares at most the prefix's length, ignoring case: "MOVIE.SCR" is cut to five
        // characters and matches "Movie". A shorter name such as "Mov" compares three characters
        // with five and is not equal.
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
    // The default "\x1" comes back only when the entry is missing. With an empty default, a
    // missing entry and an empty one would look the same.
    GetPrivateProfileStringW(L"boot", L"SCRNSAVE.EXE", L"\x1", buffer, 1024, L"system.ini");
    if (std::wstring(buffer) == L"\x1") return std::nullopt;
    return std::wstring(buffer);
}

std::optional<std::wstring> RegistryScreenSaver() {
    wchar_t buffer[1024] = {};
    // The size is in bytes, not characters. A value of another type than REG_SZ makes the call
    // fail and counts as absent.
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"SCRNSAVE.EXE", RRF_RT_REG_SZ, nullptr,
                     buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

void SetSystemIniScreenSaver(const std::optional<std::wstring>& value) {
    // A null value deletes the entry, which is how nullopt is restored.
    WritePrivateProfileStringW(L"boot", L"SCRNSAVE.EXE", value ? value->c_str() : nullptr,
                               L"system.ini");
}

void SetRegistryScreenSaver(const std::optional<std::wstring>& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the desktop key");
    // The byte count includes the terminating zero: the 22 characters of "C:\windows\Earlier.scr"
    // give (22 + 1) * 2 = 46 bytes.
    if (value)
        RegSetValueExW(key, L"SCRNSAVE.EXE", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value->c_str()),
                       DWORD((value->size() + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(key, L"SCRNSAVE.EXE");
    RegCloseKey(key);
}

// Each of the two waits has the full timeout, so the call can take about twice timeoutMs before it
// gives up.
HWND Installer::WaitUntilReady(DWORD timeoutMs) {
    HWND window = nullptr;
    if (!WaitUntil([&] { return (window = wintest::FindTopLevel(Id())) != nullptr; }, timeoutMs))
        return nullptr;
    if (!WaitUntil([&] { return GetForegroundWindow() == window; }, timeoutMs)) return nullptr;
    Sleep(200);  // the focus goes to the first button when the activation is handled
    return window;
}

HWND Installer::WaitForMessageBox(DWORD timeoutMs) {
    HWND box = nullptr;
    // "#32770" is the window class of Windows dialogs, message boxes included; it tells the box
    // apart from the main window of the same process.
    if (!WaitUntil([&] { return (box = wintest::FindTopLevel(Id(), L"#32770")) != nullptr; },
                   timeoutMs))
        return nullptr;
    if (!WaitUntil([&] { return GetForegroundWindow() == box; }, timeoutMs)) return nullptr;
    Sleep(200);
    return box;
}

}  // namespace install_test
