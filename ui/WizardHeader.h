// A page header: a bold caption with one comment line below it and a glyph
// at the right, on a vertical gradient from the header's colour down to the
// window colour, closed by an etched line at the bottom.
#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

class WizardHeader : public Control {
public:
    explicit WizardHeader(WinControl* parent);

    const std::wstring& Comment() const { return comment_; }
    void SetComment(const std::wstring& comment);
    void SetGlyph(const Bitmap& glyph);
    // The colour at the top of the gradient.
    void SetGradientStart(Color color);

    void Paint(Canvas& canvas) override;

private:
    std::wstring comment_;
    Bitmap glyph_;
    Color start_ = clHighlight;
};

}  // namespace ui
