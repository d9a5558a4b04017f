// The player control with mouse events: it raises press, release, move and
// click events from the raw mouse messages of its window before the player
// sees them, and can keep right presses and button releases from the player.
#pragma once

#include "flash/ShockwaveFlash.h"
#include "ui/PopupMenu.h"

class TShockwaveFlashEx : public flash::TShockwaveFlash {
public:
    using flash::TShockwaveFlash::TShockwaveFlash;

    // These replace the control base's events of the same names: the player
    // control raises none of them through the framework.
    ui::MouseEvent OnMouseDown;      // left press
    ui::MouseEvent OnMouseUp;        // left release
    ui::MouseMoveEvent OnMouseMove;  // every move
    ui::NotifyEvent OnClick;         // after OnMouseUp, when a press was seen

    // When true, button releases do not reach the player.
    bool LockMouseClick = false;
    // Shown at the pointer on a right click, when set.
    ui::PopupMenu* PopupMenu = nullptr;

    void WndProc(ui::Message& message) override;

    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void MouseMove(ui::ShiftState shift, int x, int y) override;
    void Click() override;
    // The framework's notice that the pointer left the control clears the press flag.
    void MouseLeaveNotification(ui::Control& source) override;

protected:
    // Hands a message to the player. Mouse messages skip the framework's own
    // routing, which would raise the events a second time.
    virtual void PassToPlayer(ui::Message& message);

private:
    bool pressed_ = false;  // a left or right press was seen, shared by both buttons
};
