/*
 * Paints a page header in layers: gradient, bottom line, glyph, then caption and comment. The
 * setters only store a value and invalidate, so changes show at the next paint.
 */
#include "ui/WizardHeader.h"

namespace ui {

namespace {

// Interpolates each 8-bit channel separately with integer division. From 0 to 255 at step 30 of 60
// gives 127; step 59 gives 250, so the last row stops just short of the end colour.
COLORREF Blend(COLORREF from, COLORREF to, int step, int steps) {
    auto channel = [&](int shift) {
        int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return static_cast<COLORREF>(a + (b - a) * step / steps) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

}  // namespace

WizardHeader::WizardHeader(WinControl* parent) : Control(parent) {}

void WizardHeader::SetComment(const std::wstring& comment) {
    comment_ = comment;
    Invalidate();
}

void WizardHeader::SetGlyph(const Bitmap& glyph) {
    glyph_ = glyph;
    Invalidate();
}

void WizardHeader::SetGradientStart(Color color) {
    start_ = color;
    Invalidate();
}

void WizardHeader::Paint(Canvas& canvas) {
    COLORREF from = ColorToRgb(start_), to = ColorToRgb(clWindow);
    int height = Height() > 0 ? Height() : 1;
    for (int y = 0; y < height; ++y) {
        canvas.SetBrush(Blend(from, to, y, height));
        canvas.FillRect(RECT{0, y, Width(), y + 1});
    }
    RECT line{0, height - 2, Width(), height};
    DrawEdge(canvas.Handle(), &line, EDGE_ETCHED, BF_TOP);

    if (!glyph_.Empty())
        glyph_.DrawTransparent(canvas.Handle(), Width() - glyph_.Width() - 10,
                               (height - glyph_.Height()) / 2);

    // Keeps 10 pixels between text and glyph: with width 500 and a glyph 48 wide, the glyph starts
    // at 442 and the text ends at 432.
    int textRight = Width() - (glyph_.Empty() ? 10 : glyph_.Width() + 20);
    // Works on a copy, so the bold caption leaves the control's own font for the comment line.
    Font captionFont = GetFont();
    captionFont.bold = true;
    captionFont.height = -12;
    canvas.SetFont(captionFont);
    canvas.SetBrush(clWindow, BrushStyle::Clear);
    RECT captionRect{12, 12, textRight, 30};
    // DT_NOPREFIX draws an ampersand literally, and text too long for the rectangle ends in an
    // ellipsis.
    canvas.DrawTextInRect(Caption(), captionRect, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    Font commentFont = GetFont();
    canvas.SetFont(commentFont);
    RECT commentRect{24, 34, textRight, 52};
    canvas.DrawTextInRect(comment_, commentRect, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace ui
