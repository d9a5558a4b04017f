#include "SaverDriver.h"

#include "support/Pixels.h"
#include "support/WindowFinding.h"

namespace saver_test {

namespace {

constexpr wchar_t kSettingsKey[] = L"software\\TamberScreenSaver";

std::wstring TestFilesFolder() {
    return wintest::TestFolder(L"saver-test-files");
}

}  // namespace

std::wstring MakeScreenSaver(const std::wstring& name, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> bytes =
        ReadFileBytes(std::wstring(TSS_WIN_BINARY_DIR) + L"\\SaverStub\\SaverStub.exe");
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    std::wstring path = TestFilesFolder() + L"\\" + name + L".scr";
    wintest::WriteFileBytes(path, bytes);
    return path;
}

HWND Program::WaitForMainWindow(DWORD timeoutMs, const wchar_t* className) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = wintest::FindTopLevel(Id(), className)) != nullptr; },
              timeoutMs);
    return found;
}

HWND Program::WaitUntilReady(DWORD timeoutMs) {
    HWND window = WaitForMainWindow(timeoutMs);
    if (window == nullptr) return nullptr;
    if (!WaitUntil([&] { return GetForegroundWindow() == window; }, timeoutMs)) return nullptr;
    Sleep(300);  // the activation handler runs after the window comes to the front
    return window;
}

bool Program::CloseAndWait(HWND window, DWORD timeoutMs) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return WaitForExit(timeoutMs);
}

Screenshot CaptureScreen() {
    Screenshot shot;
    shot.width = GetSystemMetrics(SM_CXSCREEN);
    shot.height = GetSystemMetrics(SM_CYSCREEN);
    shot.pixels = wintest::ScreenPixels(0, 0, shot.width, shot.height);
    return shot;
}

void DeleteSettingsKey() { RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey); }

bool SettingsKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

DWORD SettingsValueCount() {
    HKEY key = nullptr;
    DWORD values = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return values;
}

void SetSettingDword(const wchar_t* name, DWORD value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, name, REG_DWORD, &value, sizeof value);
}

void SetSettingString(const wchar_t* name, const wchar_t* value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, name, REG_SZ, value,
                    DWORD((wcslen(value) + 1) * sizeof(wchar_t)));
}

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return folder;
}

std::set<std::wstring> TempMovieFiles() {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((TempFolder() + L"~*.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.insert(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

}  // namespace saver_test
