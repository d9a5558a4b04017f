#include "WindowFinding.h"

namespace wintest {

namespace {

constexpr wchar_t kDialogClass[] = L"#32770";

struct TopLevelSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TopLevelSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->processId || !IsWindowVisible(window)) return TRUE;
    if (search->className != nullptr) {
        if (ClassName(window) != search->className) return TRUE;
    } else if (GetWindow(window, GW_OWNER) != nullptr || ClassName(window) == kDialogClass) {
        // A box shown before the main window has no owner: the class tells.
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

struct DescendantSearch {
    const std::wstring* className;
    const std::wstring* text;
    HWND found;
};

BOOL CALLBACK MatchDescendant(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DescendantSearch*>(param);
    if (ClassName(window) == *search->className && WindowText(window) == *search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::wstring WindowText(HWND window) {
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

HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& text) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        if (ClassName(child) == className && WindowText(child) == text) return child;
    return nullptr;
}

HWND FindDescendant(HWND parent, const std::wstring& className, const std::wstring& text) {
    DescendantSearch search{&className, &text, nullptr};
    EnumChildWindows(parent, MatchDescendant, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindTopLevel(DWORD processId, const wchar_t* className) {
    TopLevelSearch search{processId, className, nullptr};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{sizeof info};
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

}  // namespace wintest
