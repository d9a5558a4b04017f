#include "ui/SpeedButton.h"

namespace ui {

SpeedButton::SpeedButton(WinControl* parent) : Control(parent) {}

void SpeedButton::SetGlyph(const Bitmap& glyph) {
    glyph_ = glyph;
    Invalidate();
}

void SpeedButton::SetFlat(bool flat) {
    flat_ = flat;
    Invalidate();
}

void SpeedButton::SetDown(bool down) {
    if (down_ == down) return;
    down_ = down;
    if (down && groupIndex_ != 0 && Parent() != nullptr) {
        for (Control* c : Parent()->Controls()) {
            auto* other = dynamic_cast<SpeedButton*>(c);
            if (other != nullptr && other != this && other->groupIndex_ == groupIndex_)
                other->SetDown(false);
        }
    }
    Invalidate();
}

void SpeedButton::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
    if (button == MouseButton::Left) {
        pressed_ = true;
        Invalidate();
    }
    Control::MouseDown(button, shift, x, y);
}

void SpeedButton::MouseUp(MouseButton button, ShiftState shift, int x, int y) {
    if (button == MouseButton::Left) {
        pressed_ = false;
        Invalidate();
    }
    Control::MouseUp(button, shift, x, y);
}

void SpeedButton::Click() {
    if (groupIndex_ != 0) SetDown(!(down_ && allowAllUp_));
    Control::Click();
}

void SpeedButton::MouseEnterNotification(Control& source) {
    if (&source == this) {
        hover_ = true;
        Invalidate();
    }
    Control::MouseEnterNotification(source);
}

void SpeedButton::MouseLeaveNotification(Control& source) {
    if (&source == this) {
        hover_ = false;
        Invalidate();
    }
    Control::MouseLeaveNotification(source);
}

void SpeedButton::Paint(Canvas& canvas) {
    RECT r = ClientRect();
    canvas.FillRect(r);
    bool sunken = down_ || (pressed_ && hover_);
    if (sunken)
        DrawEdge(canvas.Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
    else if (!flat_ || (hover_ && Enabled()))
        DrawEdge(canvas.Handle(), &r, BDR_RAISEDINNER, BF_RECT);
    int shift = sunken ? 1 : 0;
    int textHeight = Caption().empty() ? 0 : canvas.TextHeight(L"W");
    int gap = (!glyph_.Empty() && textHeight > 0) ? 4 : 0;
    int total = glyph_.Height() + gap + textHeight;
    int y = (Height() - total) / 2 + shift;
    if (!glyph_.Empty())
        glyph_.DrawTransparent(canvas.Handle(), (Width() - glyph_.Width()) / 2 + shift, y);
    if (textHeight == 0) return;
    Font font = GetFont();
    if (!Enabled()) font.color = clGrayText;
    canvas.SetFont(font);
    canvas.SetBrush(GetColor(), BrushStyle::Clear);
    RECT text{r.left + shift, y + glyph_.Height() + gap, r.right + shift, r.bottom};
    canvas.DrawTextInRect(Caption(), text, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace ui
