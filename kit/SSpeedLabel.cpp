#include "kit/SSpeedLabel.h"

namespace kit {

TSSpeedLabel::TSSpeedLabel(ui::WinControl* parent)
    : TSLabel(parent), normalColor_(GetFont().color) {}

void TSSpeedLabel::SetNormalColor(ui::Color color) {
    normalColor_ = color;
    SetFontColor(color);
}

void TSSpeedLabel::MouseEnter() {
    inside_ = true;
    SetFontColor(pressed_ ? mouseDownColor_ : mouseEnterColor_);
    TSLabel::MouseEnter();
}

void TSSpeedLabel::MouseLeave() {
    inside_ = false;
    SetFontColor(pressed_ ? mouseDownColor_ : normalColor_);
    TSLabel::MouseLeave();
}

void TSSpeedLabel::MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    if (button == ui::MouseButton::Left) {
        pressed_ = true;
        SetFontColor(mouseDownColor_);
    }
    TSLabel::MouseDown(button, shift, x, y);
}

void TSSpeedLabel::MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    if (button == ui::MouseButton::Left) {
        pressed_ = false;
        SetFontColor(inside_ ? mouseEnterColor_ : normalColor_);
    }
    TSLabel::MouseUp(button, shift, x, y);
}

}  // namespace kit
