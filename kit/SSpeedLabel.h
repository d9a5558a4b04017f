// A label that recolours its text while the pointer is over it and while a
// left press is held on it. The text shows MouseDownColor while pressed,
// else MouseEnterColor while the pointer is inside, else NormalColor.
#pragma once

#include "kit/SLabel.h"

namespace kit {

class TSSpeedLabel : public TSLabel {
public:
    // NormalColor starts as the font colour the label has at creation.
    explicit TSSpeedLabel(ui::WinControl* parent);

    ui::Color NormalColor() const { return normalColor_; }
    // Shows the colour at once, whatever the pointer and buttons do.
    void SetNormalColor(ui::Color color);
    ui::Color MouseDownColor() const { return mouseDownColor_; }
    // Takes effect at the next transition that recolours.
    void SetMouseDownColor(ui::Color color) { mouseDownColor_ = color; }
    ui::Color MouseEnterColor() const { return mouseEnterColor_; }
    // Takes effect at the next transition that recolours.
    void SetMouseEnterColor(ui::Color color) { mouseEnterColor_ = color; }

    // A left press began on the label and is not released yet.
    bool IsPressed() const { return pressed_; }
    // The pointer is over the label.
    bool IsMouseInside() const { return inside_; }

    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;

protected:
    // Each step recolours before the base version fires the event, so
    // handlers see the new colour.
    void MouseEnter() override;
    void MouseLeave() override;

private:
    ui::Color normalColor_;
    ui::Color mouseDownColor_ = ui::clRed;
    ui::Color mouseEnterColor_ = ui::clBlue;
    bool pressed_ = false;
    bool inside_ = false;
};

}  // namespace kit
