/*
 * Joins an edit and a browse button: a click or a call to Browse runs the open dialog and writes
 * the chosen path into the edit, whose own change event is passed on as OnChange.
 */
#include "ui/FilenameEdit.h"

#include "ui/Dialogs.h"

namespace ui {

namespace {

constexpr int kButtonWidth = 22;

}  // namespace

FilenameEdit::FilenameEdit(WinControl* parent) : Panel(parent), edit_(this), browse_(this) {
    SetBevelOuter(Bevel::None);
    edit_.SetReadOnly(true);
    edit_.SetColor(clWindow);
    edit_.OnChange = [this](Component&) { Fire(OnChange, *this); };
    browse_.SetCaption(L"...");
    browse_.SetTabStop(true);
    browse_.OnClick = [this](Component&) { Browse(); };
}

bool FilenameEdit::Browse() {
    OpenDialog dialog;
    dialog.filter = filter_;
    dialog.fileName = edit_.Text();
    // Cancelling leaves the path untouched.
    if (!dialog.Execute()) return false;
    edit_.SetText(dialog.fileName);
    return true;
}

void FilenameEdit::SetEnabled(bool enabled) {
    Panel::SetEnabled(enabled);
    edit_.SetEnabled(enabled);
    browse_.SetEnabled(enabled);
}

void FilenameEdit::BoundsChanged() {
    Panel::BoundsChanged();
    // The edit takes what the button leaves: at width 200 it gets 178.
    edit_.SetBounds(0, 0, Width() - kButtonWidth, Height());
    browse_.SetBounds(Width() - kButtonWidth, 0, kButtonWidth, Height());
}

}  // namespace ui
