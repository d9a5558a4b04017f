#include "kit/SLabel.h"

namespace kit {

TSLabel::TSLabel(ui::WinControl* parent) : ui::Label(parent) {}

void TSLabel::MouseEnterNotification(ui::Control& source) {
    ui::Label::MouseEnterNotification(source);
    MouseEnter();
}

void TSLabel::MouseLeaveNotification(ui::Control& source) {
    ui::Label::MouseLeaveNotification(source);
    MouseLeave();
}

void TSLabel::MouseEnter() { ui::Fire(OnMouseEnter, *this); }

void TSLabel::MouseLeave() { ui::Fire(OnMouseLeave, *this); }

}  // namespace kit
