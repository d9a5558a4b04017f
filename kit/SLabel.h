// A label that reports the pointer coming onto it and leaving it.
#pragma once

#include "ui/Label.h"

namespace kit {

class TSLabel : public ui::Label {
public:
    explicit TSLabel(ui::WinControl* parent);

    // Called with the label as sender.
    ui::NotifyEvent OnMouseEnter;
    ui::NotifyEvent OnMouseLeave;

    void MouseEnterNotification(ui::Control& source) override;
    void MouseLeaveNotification(ui::Control& source) override;

protected:
    // The base versions fire OnMouseEnter and OnMouseLeave.
    virtual void MouseEnter();
    virtual void MouseLeave();
};

}  // namespace kit
