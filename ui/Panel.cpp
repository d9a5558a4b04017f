#include "ui/Panel.h"

namespace ui {

namespace {

void DrawBevel(HDC dc, RECT& r, Bevel bevel) {
    if (bevel == Bevel::None) return;
    DrawEdge(dc, &r, bevel == Bevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER,
             BF_RECT | BF_ADJUST);
}

}  // namespace

Panel::Panel(WinControl* parent) : WinControl(parent) {}

void Panel::SetBevelOuter(Bevel bevel) {
    outer_ = bevel;
    Invalidate();
}

void Panel::SetBevelInner(Bevel bevel) {
    inner_ = bevel;
    Invalidate();
}

void Panel::SetCaptionAlignment(Alignment alignment) {
    alignment_ = alignment;
    Invalidate();
}

void Panel::Paint(Canvas& canvas) {
    RECT r = ClientRect();
    canvas.FillRect(r);
    DrawBevel(canvas.Handle(), r, outer_);
    DrawBevel(canvas.Handle(), r, inner_);
    if (Caption().empty()) return;
    canvas.SetBrush(GetColor(), BrushStyle::Clear);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX;
    if (alignment_ == Alignment::Center) format |= DT_CENTER;
    if (alignment_ == Alignment::Right) format |= DT_RIGHT;
    canvas.DrawTextInRect(Caption(), r, format);
}

GroupBox::GroupBox(WinControl* parent) : WinControl(parent) {}

void GroupBox::Paint(Canvas& canvas) {
    RECT r = ClientRect();
    canvas.FillRect(r);
    int textHeight = canvas.TextHeight(L"W");
    RECT frame{r.left, r.top + textHeight / 2, r.right, r.bottom};
    DrawEdge(canvas.Handle(), &frame, EDGE_ETCHED, BF_RECT);
    if (Caption().empty()) return;
    SIZE size = canvas.TextExtent(Caption());
    RECT text{8, 0, 8 + size.cx + 2, size.cy};
    canvas.FillRect(text);
    canvas.SetBrush(GetColor(), BrushStyle::Clear);
    canvas.PrintText(9, 0, Caption());
}

void BevelFrame::Paint(Canvas& canvas) {
    RECT r = ClientRect();
    DrawEdge(canvas.Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
}

void Shape::Paint(Canvas& canvas) { canvas.FrameRect(ClientRect(), pen_); }

}  // namespace ui
