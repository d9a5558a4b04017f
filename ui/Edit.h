// Single-line text boxes and the status bar: stock window classes.
#pragma once

#include "ui/Control.h"

namespace ui {

class Edit : public WinControl {
public:
    explicit Edit(WinControl* parent);
    std::wstring Text();
    void SetText(const std::wstring& text) { SetCaption(text); }
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }
    NotifyEvent OnChange;

protected:
    void CreateParams(WindowParams& params) override;
    void CommandNotify(WORD code) override;

private:
    bool readOnly_ = false;
};

// A bar along the bottom of a form with one simple text panel.
class StatusBar : public WinControl {
public:
    explicit StatusBar(WinControl* parent);
    void SetSimpleText(const std::wstring& text);
    const std::wstring& SimpleText() const { return text_; }

protected:
    void CreateParams(WindowParams& params) override;
    void HandleCreated() override;
    void BoundsChanged() override;

private:
    std::wstring text_;
};

}  // namespace ui
