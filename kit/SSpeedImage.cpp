#include "kit/SSpeedImage.h"

namespace kit {

TSSpeedImage::TSSpeedImage(ui::WinControl* parent) : TSImage(parent) {}

void TSSpeedImage::Loaded() {
    TSImage::Loaded();
    if (!GetPicture().Empty()) normalPicture_ = GetPicture();
}

bool TSSpeedImage::CanSwapOnHover() const {
    return Enabled() && !pressed_ && !mouseEnterPicture_.Empty();
}

void TSSpeedImage::MouseEnter() {
    TSImage::MouseEnter();
    if (CanSwapOnHover()) SetPicture(mouseEnterPicture_);
}

void TSSpeedImage::MouseLeave() {
    TSImage::MouseLeave();
    if (CanSwapOnHover()) SetPicture(normalPicture_);
}

void TSSpeedImage::MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    TSImage::MouseDown(button, shift, x, y);
    if (!Enabled() || button != ui::MouseButton::Left) return;
    pressed_ = true;
    if (!mouseDownPicture_.Empty()) SetPicture(mouseDownPicture_);
}

void TSSpeedImage::MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    TSImage::MouseUp(button, shift, x, y);
    if (!Enabled() || button != ui::MouseButton::Left) return;
    if (!mouseDownPicture_.Empty()) {
        bool hover = IsMouseInside() && !mouseEnterPicture_.Empty();
        SetPicture(hover ? mouseEnterPicture_ : normalPicture_);
    }
    pressed_ = false;
}

}  // namespace kit
