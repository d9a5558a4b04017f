// The message boxes of the windows and the file dialogs. Message boxes are
// owned by the active window and captioned with the application's title
// unless a caption is given.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace ui {

// A warning icon and one OK button.
void ShowWarning(const std::wstring& text, const std::optional<std::wstring>& caption = {});
// A question icon with Yes and No; true for Yes.
bool AskYesNo(const std::wstring& text, const std::optional<std::wstring>& caption = {});
// An information icon and one OK button.
void ShowInformation(const std::wstring& text, const std::optional<std::wstring>& caption = {});

// Filters take the form "description|*.ext|description|*.a;*.b".
class FileDialog {
public:
    std::wstring filter;
    std::wstring fileName;  // proposed name in, chosen path out
    std::wstring defaultExt;
    std::wstring title;
    std::wstring initialDir;
    bool overwritePrompt = false;
    bool hideReadOnly = true;
    bool enableSizing = true;
    bool fileMustExist = false;

    // Shows the dialog; true when the user chose a file.
    bool Execute();

protected:
    explicit FileDialog(bool save) : save_(save) {}

private:
    bool save_;
};

class SaveDialog : public FileDialog {
public:
    SaveDialog() : FileDialog(true) {}
};

class OpenDialog : public FileDialog {
public:
    OpenDialog() : FileDialog(false) { fileMustExist = true; }
};

// The filter text in the system's form: '|' becomes NUL, ending in two NULs.
std::wstring SystemFilter(const std::wstring& filter);

}  // namespace ui
