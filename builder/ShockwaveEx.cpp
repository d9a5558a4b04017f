/*
 * Raises the mouse events from raw window messages, then either swallows a message or hands it on
 * to the player. The pressed_ flag links a press to the click or popup menu that its release
 * brings.
 */
#include "builder/ShockwaveEx.h"

void TShockwaveFlashEx::MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    ui::Fire(OnMouseDown, *this, button, shift, x, y);
}

void TShockwaveFlashEx::MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    ui::Fire(OnMouseUp, *this, button, shift, x, y);
    // Click depends on the flag still being set, so WndProc clears it only after this returns.
    if (pressed_) Click();
}

void TShockwaveFlashEx::MouseMove(ui::ShiftState shift, int x, int y) {
    ui::Fire(OnMouseMove, *this, shift, x, y);
}

void TShockwaveFlashEx::Click() { ui::Fire(OnClick, *this); }

void TShockwaveFlashEx::MouseLeaveNotification(ui::Control& source) {
    if (&source == this) pressed_ = false;
    flash::TShockwaveFlash::MouseLeaveNotification(source);
}

void TShockwaveFlashEx::WndProc(ui::Message& m) {
    // Signed, so points left of or above the control (under capture) stay negative.
    int x = static_cast<short>(LOWORD(m.lParam));
    int y = static_cast<short>(HIWORD(m.lParam));
    switch (m.msg) {
        case WM_MOUSEMOVE:
            MouseMove(0, x, y);
            break;
        case WM_LBUTTONDOWN:
            MouseDown(ui::MouseButton::Left, 0, x, y);
            pressed_ = true;
            break;
        case WM_LBUTTONUP:
            MouseUp(ui::MouseButton::Left, 0, x, y);
            pressed_ = false;
            break;
        case WM_RBUTTONDOWN:
            pressed_ = true;
            break;
        case WM_RBUTTONUP:
            if (PopupMenu != nullptr && pressed_) {
                // Cleared before Popup, so whatever is handled while the menu is open starts
                // without a press.
                pressed_ = false;
                PopupMenu->Popup(ClientToScreen(POINT{x, y}));
            }
            break;
    }
    // Decided after the events were raised, so a locked release still gives OnMouseUp and OnClick.
    bool consumed = (m.msg == WM_RBUTTONDOWN && !Menu()) ||
                    ((m.msg == WM_LBUTTONUP || m.msg == WM_RBUTTONUP) && LockMouseClick);
    if (consumed) {
        m.result = 0;
        return;
    }
    PassToPlayer(m);
}

void TShockwaveFlashEx::PassToPlayer(ui::Message& m) {
    // The range ends before the wheel messages, which take the ordinary route.
    bool mouseMessage = m.msg >= WM_MOUSEMOVE && m.msg <= WM_MBUTTONDBLCLK;
    if (mouseMessage)
        DefaultHandler(m);
    else
        flash::TShockwaveFlash::WndProc(m);
}
