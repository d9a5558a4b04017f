/*
 * Shows a private copy of a bitmap, stretched, centred or at the top left, and can size itself to
 * the picture.
 */
#include "ui/Image.h"

namespace ui {

Image::Image(WinControl* parent) : Control(parent) {}

void Image::SetPicture(const Bitmap& picture) {
    picture_ = picture;
    AdjustSize();
    Invalidate();
}

void Image::SetStretch(bool stretch) {
    stretch_ = stretch;
    Invalidate();
}

void Image::SetCenter(bool center) {
    center_ = center;
    Invalidate();
}

void Image::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustSize();
}

void Image::AdjustSize() {
    // An empty picture keeps the current size instead of collapsing the control to nothing.
    if (autoSize_ && !picture_.Empty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

void Image::Paint(Canvas& canvas) {
    // An empty image draws nothing: what lies beneath shows through.
    if (picture_.Empty()) return;
    // Stretching wins when both flags are set.
    if (stretch_) {
        canvas.StretchDraw(ClientRect(), picture_);
    } else if (center_) {
        // A 40-pixel picture in a 100-pixel control starts at 30; a larger one starts at a
        // negative offset, so its middle stays in view.
        canvas.Draw((Width() - picture_.Width()) / 2, (Height() - picture_.Height()) / 2, picture_);
    } else {
        canvas.Draw(0, 0, picture_);
    }
}

}  // namespace ui
