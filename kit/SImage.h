// An image that reports the pointer coming onto it and leaving it, and
// knows whether the pointer is over it.
#pragma once

#include "ui/Image.h"

namespace kit {

class TSImage : public ui::Image {
public:
    explicit TSImage(ui::WinControl* parent);

    // Called with the image as sender.
    ui::NotifyEvent OnMouseEnter;
    ui::NotifyEvent OnMouseLeave;

    // The pointer is over the image (disabled or not).
    bool IsMouseInside() const { return inside_; }

    void MouseEnterNotification(ui::Control& source) override;
    void MouseLeaveNotification(ui::Control& source) override;

protected:
    // The base versions fire OnMouseEnter and OnMouseLeave.
    virtual void MouseEnter();
    virtual void MouseLeave();

private:
    bool inside_ = false;
};

}  // namespace kit
