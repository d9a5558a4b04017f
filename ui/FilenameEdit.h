// A file chooser: an edit that shows the chosen path, which the user cannot
// type into, and a browse button beside it that opens a file-open dialog.
// OnChange fires when a choice changes the path.
#pragma once

#include <string>

#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Panel.h"

namespace ui {

class FilenameEdit : public Panel {
public:
    explicit FilenameEdit(WinControl* parent);

    std::wstring FileName() { return edit_.Text(); }
    void SetFileName(const std::wstring& fileName) { edit_.SetText(fileName); }
    // The open dialog's filter, "description|*.ext".
    void SetFilter(const std::wstring& filter) { filter_ = filter; }
    // Opens the dialog, as the browse button does; true when a file was chosen.
    bool Browse();

    void SetEnabled(bool enabled) override;

    NotifyEvent OnChange;

protected:
    void BoundsChanged() override;

private:
    Edit edit_;
    Button browse_;
    std::wstring filter_;
};

}  // namespace ui
