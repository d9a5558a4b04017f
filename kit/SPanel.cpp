#include "kit/SPanel.h"

#include "ui/Form.h"

namespace kit {

TSPanel::TSPanel(ui::WinControl* parent) : ui::Panel(parent) {}

void TSPanel::MouseEnterNotification(ui::Control& source) {
    ui::Panel::MouseEnterNotification(source);
    MouseEnter();
}

void TSPanel::MouseLeaveNotification(ui::Control& source) {
    ui::Panel::MouseLeaveNotification(source);
    MouseLeave();
}

void TSPanel::MouseEnter() { ui::Fire(OnMouseEnter, *this); }

void TSPanel::MouseLeave() { ui::Fire(OnMouseLeave, *this); }

void TSPanel::MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    ui::Panel::MouseDown(button, shift, x, y);
    if (button == ui::MouseButton::Left && dragForm_) {
        dragging_ = true;
        dragOrigin_ = POINT{x, y};
    }
}

void TSPanel::MouseMove(ui::ShiftState shift, int x, int y) {
    ui::Panel::MouseMove(shift, x, y);
    // DragForm is not looked at again: clearing it mid-drag does not stop the drag.
    if (!dragging_) return;
    auto* form = dynamic_cast<ui::Form*>(Parent());
    if (form == nullptr) return;
    // The form follows the pointer, so the pressed point stays under it.
    form->SetLeft(form->Left() + (x - dragOrigin_.x));
    form->SetTop(form->Top() + (y - dragOrigin_.y));
}

void TSPanel::MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    ui::Panel::MouseUp(button, shift, x, y);
    dragging_ = false;
}

bool TSPanel::EraseBackground(ui::Message& message) {
    if (!eraseBkgnd_) return false;
    message.result = 0;  // not erased: the paint hook draws the whole face
    return true;
}

void TSPanel::WndProc(ui::Message& message) {
    if (message.msg == WM_ERASEBKGND && EraseBackground(message)) return;
    ui::Panel::WndProc(message);
}

}  // namespace kit
