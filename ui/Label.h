// A line or block of text drawn by its parent window.
#pragma once

#include "ui/Control.h"

namespace ui {

enum class Alignment { Left, Right, Center };
enum class TextLayout { Top, Center, Bottom };

class Label : public Control {
public:
    explicit Label(WinControl* parent);

    void SetCaption(const std::wstring& caption) override;
    void SetFont(const Font& font) override;
    void SetAlignment(Alignment alignment);
    void SetLayout(TextLayout layout);
    void SetWordWrap(bool wrap);
    // With AutoSize the label takes the size of its text.
    void SetAutoSize(bool autoSize);
    // A transparent label lets its parent show through around the text.
    void SetTransparent(bool transparent);

    void Paint(Canvas& canvas) override;
    void Loaded() override { AdjustSize(); }

protected:
    void BoundsChanged() override { AdjustSize(); }

private:
    UINT TextFormat() const;
    void AdjustSize();

    Alignment alignment_ = Alignment::Left;
    TextLayout layout_ = TextLayout::Top;
    bool wordWrap_ = false;
    bool autoSize_ = true;
    bool transparent_ = false;
};

}  // namespace ui
