/*
 * Wraps the system message box and the common file dialogs. The message helpers differ in their
 * flags and share one function that picks the caption and passes the box to the application
 * object. A file dialog copies its public fields into the system structure, runs the open or save
 * call and stores the chosen path on success.
 */
#include "ui/Dialogs.h"

#include <commdlg.h>

#include <vector>

#include "ui/Application.h"

namespace ui {

namespace {

int Box(const std::wstring& text, const std::optional<std::wstring>& caption, UINT flags) {
    Application& app = Application::Instance();
    return app.ShowMessageBox(text, caption ? *caption : app.Title(), flags);
}

}  // namespace

void ShowWarning(const std::wstring& text, const std::optional<std::wstring>& caption) {
    Box(text, caption, MB_OK | MB_ICONWARNING);
}

bool AskYesNo(const std::wstring& text, const std::optional<std::wstring>& caption) {
    return Box(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowInformation(const std::wstring& text, const std::optional<std::wstring>& caption) {
    Box(text, caption, MB_OK | MB_ICONINFORMATION);
}

// "Text|*.txt" becomes Text, NUL, *.txt, NUL, NUL: the system reads string pairs until it meets an
// empty string.
std::wstring SystemFilter(const std::wstring& filter) {
    std::wstring out = filter;
    for (wchar_t& c : out)
        if (c == L'|') c = L'\0';
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

bool FileDialog::Execute() {
    // The buffer carries the proposed name in and the path out. Copying at most size - 1
    // characters keeps the last one NUL.
    std::vector<wchar_t> buffer(32768, L'\0');
    fileName.copy(buffer.data(), buffer.size() - 1);
    std::wstring filterText = SystemFilter(filter);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filter.empty() ? nullptr : filterText.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (overwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (hideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
    if (enableSizing) ofn.Flags |= OFN_ENABLESIZING;
    if (fileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
    BOOL chosen = save_ ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // Cancelling and a dialog error both end here, with fileName unchanged.
    if (!chosen) return false;
    fileName = buffer.data();
    return true;
}

}  // namespace ui
