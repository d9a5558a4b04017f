// Push buttons, buttons with a glyph, check boxes and radio buttons: the
// system's button class, whose window reports clicks itself.
#pragma once

#include "ui/Control.h"

namespace ui {

class Button : public WinControl {
public:
    explicit Button(WinControl* parent);

    // Enter presses the default button, Escape the cancel button of the form.
    void SetDefault(bool isDefault);
    void SetCancel(bool isCancel);
    // Set on the form when the button is clicked (ends a modal form).
    void SetModalResult(int result) { modalResult_ = result; }

    void Click() override;

protected:
    void CreateParams(WindowParams& params) override;
    void CommandNotify(WORD code) override;
    bool isDefault_ = false;

private:
    int modalResult_ = 0;
};

// A push button that shows a glyph beside its caption.
class BitButton : public Button {
public:
    using Button::Button;
    void SetGlyph(const Bitmap& glyph);

protected:
    void HandleCreated() override;

private:
    Bitmap glyph_;
};

class CheckBox : public WinControl {
public:
    explicit CheckBox(WinControl* parent);
    bool Checked();
    void SetChecked(bool checked);
    NotifyEvent OnChange;

protected:
    void CreateParams(WindowParams& params) override;
    void HandleCreated() override;
    void CommandNotify(WORD code) override;
    virtual DWORD ButtonStyle() const { return BS_AUTOCHECKBOX; }
    bool checked_ = false;
};

// Radio buttons that share a parent form one group: checking one clears the others.
class RadioButton : public CheckBox {
public:
    using CheckBox::CheckBox;
    void SetChecked(bool checked);

protected:
    DWORD ButtonStyle() const override { return BS_AUTORADIOBUTTON; }
    void CommandNotify(WORD code) override;
};

}  // namespace ui
