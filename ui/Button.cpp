/*
 * Wraps the system's BUTTON window class as push buttons, check boxes and radio buttons. The
 * system window tracks the mouse and draws itself, so the constructors turn off the base class's
 * capture, click and paint handling. A click returns as BN_CLICKED to the parent window, whose
 * WndProc passes it to CommandNotify here. Settings made before the window exists wait in fields
 * until CreateParams or HandleCreated applies them.
 */
#include "ui/Button.h"

#include "ui/Form.h"

namespace ui {

Button::Button(WinControl* parent) : WinControl(parent) {
    SetTabStop(true);
    captureOnLeftPress_ = false;
    // Left on, HandleMouseUp would call Click in addition to the one from BN_CLICKED.
    clickOnLeftRelease_ = false;
    ownsChildPaint_ = false;
}

void Button::CreateParams(WindowParams& params) {
    WinControl::CreateParams(params);
    params.className = L"BUTTON";
    params.style &= ~WS_CLIPCHILDREN;
    params.style |= isDefault_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void Button::SetDefault(bool isDefault) {
    isDefault_ = isDefault;
    if (Form* form = ParentForm()) {
        // Clearing removes the form's default only if it is this button, so another button's role
        // survives.
        if (isDefault)
            form->SetDefaultButton(this);
        else if (form->DefaultButton() == this)
            form->SetDefaultButton(nullptr);
    }
    if (HandleAllocated())
        SendMessageW(Handle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void Button::SetCancel(bool isCancel) {
    if (Form* form = ParentForm()) {
        if (isCancel)
            form->SetCancelButton(this);
        else if (form->CancelButton() == this)
            form->SetCancelButton(nullptr);
    }
}

void Button::Click() {
    // The form's result is set before OnClick fires, so the handler runs with it in place. Zero
    // leaves the form alone.
    if (modalResult_ != 0)
        if (Form* form = ParentForm()) form->SetModalResult(modalResult_);
    WinControl::Click();
}

void Button::CommandNotify(WORD code) {
    if (code == BN_CLICKED) Click();
}

void BitButton::SetGlyph(const Bitmap& glyph) {
    glyph_ = glyph;
    // An existing window gets the picture by repeating the creation step.
    if (HandleAllocated()) HandleCreated();
}

void BitButton::HandleCreated() {
    Button::HandleCreated();
    if (!glyph_.Empty())
        SendMessageW(Handle(), BM_SETIMAGE, IMAGE_BITMAP,
                     reinterpret_cast<LPARAM>(glyph_.Handle()));
}

CheckBox::CheckBox(WinControl* parent) : WinControl(parent) {
    SetTabStop(true);
    captureOnLeftPress_ = false;
    clickOnLeftRelease_ = false;
    ownsChildPaint_ = false;
}

void CheckBox::CreateParams(WindowParams& params) {
    WinControl::CreateParams(params);
    params.className = L"BUTTON";
    params.style &= ~WS_CLIPCHILDREN;
    params.style |= ButtonStyle();
}

void CheckBox::HandleCreated() {
    WinControl::HandleCreated();
    SendMessageW(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CheckBox::Checked() {
    // The user can toggle the window directly, so it is asked while it exists; checked_ carries
    // the state when there is none.
    if (HandleAllocated()) checked_ = SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    return checked_;
}

void CheckBox::SetChecked(bool checked) {
    // Checked() refreshes the state first, so OnChange fires only on a real change.
    bool changed = Checked() != checked;
    checked_ = checked;
    if (HandleAllocated())
        SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (changed) Fire(OnChange, *this);
}

void CheckBox::CommandNotify(WORD code) {
    if (code != BN_CLICKED) return;
    // The automatic style has already toggled the box when BN_CLICKED arrives, so the state is
    // only read back.
    checked_ = SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    Fire(OnChange, *this);
    Click();
}

void RadioButton::SetChecked(bool checked) {
    if (checked && Parent() != nullptr) {
        // The siblings are cleared first; one that was checked fires its OnChange before this
        // button is set.
        for (Control* c : Parent()->Controls())
            if (auto* other = dynamic_cast<RadioButton*>(c); other != nullptr && other != this)
                other->CheckBox::SetChecked(false);
    }
    CheckBox::SetChecked(checked);
}

void RadioButton::CommandNotify(WORD code) {
    if (code != BN_CLICKED) return;
    SetChecked(true);
    Click();
}

}  // namespace ui
