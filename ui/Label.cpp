#include "ui/Label.h"

namespace ui {

Label::Label(WinControl* parent) : Control(parent) {}

void Label::SetCaption(const std::wstring& caption) {
    Control::SetCaption(caption);
    AdjustSize();
}

void Label::SetFont(const Font& font) {
    Control::SetFont(font);
    AdjustSize();
}

void Label::SetAlignment(Alignment alignment) {
    alignment_ = alignment;
    Invalidate();
}

void Label::SetLayout(TextLayout layout) {
    layout_ = layout;
    Invalidate();
}

void Label::SetWordWrap(bool wrap) {
    wordWrap_ = wrap;
    AdjustSize();
    Invalidate();
}

void Label::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustSize();
}

void Label::SetTransparent(bool transparent) {
    transparent_ = transparent;
    Invalidate();
}

UINT Label::TextFormat() const {
    UINT format = DT_EXPANDTABS | DT_NOPREFIX;
    if (wordWrap_) format |= DT_WORDBREAK;
    if (alignment_ == Alignment::Center) format |= DT_CENTER;
    if (alignment_ == Alignment::Right) format |= DT_RIGHT;
    return format;
}

void Label::AdjustSize() {
    if (!autoSize_ || GetAlign() != Align::None) return;
    HDC dc = GetDC(nullptr);
    {
        Canvas canvas(dc);
        canvas.SetFont(GetFont());
        RECT r{0, 0, wordWrap_ ? Width() : 0, 0};
        std::wstring text = Caption().empty() ? L" " : Caption();
        canvas.DrawTextInRect(text, r, TextFormat() | DT_CALCRECT);
        SetBounds(Left(), Top(), wordWrap_ ? Width() : r.right, r.bottom);
    }
    ReleaseDC(nullptr, dc);
}

void Label::Paint(Canvas& canvas) {
    RECT r = ClientRect();
    if (!transparent_) canvas.FillRect(r);
    canvas.SetBrush(GetColor(), BrushStyle::Clear);
    Font font = GetFont();
    if (!Enabled()) font.color = clGrayText;
    canvas.SetFont(font);
    if (layout_ != TextLayout::Top) {
        RECT measure = r;
        int height = canvas.DrawTextInRect(Caption(), measure, TextFormat() | DT_CALCRECT);
        int space = (r.bottom - r.top) - height;
        r.top += layout_ == TextLayout::Center ? space / 2 : space;
    }
    canvas.DrawTextInRect(Caption(), r, TextFormat());
}

}  // namespace ui
