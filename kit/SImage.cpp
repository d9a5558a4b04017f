#include "kit/SImage.h"

namespace kit {

TSImage::TSImage(ui::WinControl* parent) : ui::Image(parent) {}

void TSImage::MouseEnterNotification(ui::Control& source) {
    ui::Image::MouseEnterNotification(source);
    inside_ = true;
    MouseEnter();
}

void TSImage::MouseLeaveNotification(ui::Control& source) {
    ui::Image::MouseLeaveNotification(source);
    inside_ = false;
    MouseLeave();
}

void TSImage::MouseEnter() { ui::Fire(OnMouseEnter, *this); }

void TSImage::MouseLeave() { ui::Fire(OnMouseLeave, *this); }

}  // namespace kit
