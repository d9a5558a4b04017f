// A panel that reports the pointer coming onto it (or onto one of its
// children) and leaving it, can drag the form it sits on, and paints its
// face without the background being erased first.
#pragma once

#include "ui/Panel.h"

namespace kit {

class TSPanel : public ui::Panel {
public:
    explicit TSPanel(ui::WinControl* parent);

    // A left press on the panel starts dragging the form that is the panel's
    // direct parent; the drag lasts until the next release of any button.
    bool DragForm() const { return dragForm_; }
    void SetDragForm(bool dragForm) { dragForm_ = dragForm; }
    bool IsDragging() const { return dragging_; }

    // Set: the erase-background request is swallowed and the face is drawn
    // by the paint hook alone. Clear: the framework fills the background
    // with the panel's colour before painting.
    bool EraseBkgnd() const { return eraseBkgnd_; }
    void SetEraseBkgnd(bool eraseBkgnd) { eraseBkgnd_ = eraseBkgnd; }

    // Called with the panel as sender, also when the pointer comes onto or
    // leaves one of the panel's children.
    ui::NotifyEvent OnMouseEnter;
    ui::NotifyEvent OnMouseLeave;

    void MouseEnterNotification(ui::Control& source) override;
    void MouseLeaveNotification(ui::Control& source) override;
    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void MouseMove(ui::ShiftState shift, int x, int y) override;
    void MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void WndProc(ui::Message& message) override;

protected:
    // The base versions fire OnMouseEnter and OnMouseLeave.
    virtual void MouseEnter();
    virtual void MouseLeave();
    // The answer to WM_ERASEBKGND; returns false to leave it to the framework.
    virtual bool EraseBackground(ui::Message& message);

private:
    bool dragForm_ = false;
    bool eraseBkgnd_ = true;
    bool dragging_ = false;
    POINT dragOrigin_{0, 0};
};

}  // namespace kit
