#include "kit/SImagePanel.h"

namespace kit {

TSImagePanel::TSImagePanel(ui::WinControl* parent) : TSPanel(parent) {}

void TSImagePanel::TakePictureSize() {
    if (autoSize_ && !picture_.Empty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

void TSImagePanel::SetAutoSize(bool autoSize) {
    if (autoSize == autoSize_) return;
    autoSize_ = autoSize;
    TakePictureSize();
}

void TSImagePanel::SetPicture(const ui::Picture& picture) {
    picture_ = picture;
    TakePictureSize();
    Invalidate();
}

bool TSImagePanel::EraseBackground(ui::Message& message) {
    message.result = 0;
    return true;
}

void TSImagePanel::Paint(ui::Canvas& canvas) {
    if (picture_.Empty()) {
        TSPanel::Paint(canvas);
        return;
    }
    RECT r = ClientRect();
    canvas.StretchDraw(r, picture_);
    canvas.SetBrush(GetColor(), ui::BrushStyle::Clear);
    canvas.SetFont(GetFont());
    // The caption sits in a band as high as "W", centred between top and
    // bottom of the whole face; what does not fit in the band is cut off.
    int h = canvas.TextHeight(L"W");
    r.top = (r.top + r.bottom - h) / 2;
    r.bottom = r.top + h;
    UINT format = DT_EXPANDTABS | DT_VCENTER;
    switch (CaptionAlignment()) {
        case ui::Alignment::Left:
            format |= DT_LEFT;
            break;
        case ui::Alignment::Right:
            format |= DT_RIGHT;
            break;
        case ui::Alignment::Center:
            format |= DT_CENTER;
            break;
    }
    ::DrawTextW(canvas.Handle(), Caption().c_str(), -1, &r, format);
}

}  // namespace kit
