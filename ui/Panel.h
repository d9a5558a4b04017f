// Containers drawn by the framework: panels (also used as pages shown one at
// a time), group boxes and bevels.
#pragma once

#include "ui/Control.h"
#include "ui/Label.h"

namespace ui {

enum class Bevel { None, Lowered, Raised };

class Panel : public WinControl {
public:
    explicit Panel(WinControl* parent);
    void SetBevelOuter(Bevel bevel);
    void SetBevelInner(Bevel bevel);
    Alignment CaptionAlignment() const { return alignment_; }
    void SetCaptionAlignment(Alignment alignment);
    void Paint(Canvas& canvas) override;

private:
    Bevel outer_ = Bevel::Raised;
    Bevel inner_ = Bevel::None;
    Alignment alignment_ = Alignment::Center;
};

// A frame with a caption around a group of controls.
class GroupBox : public WinControl {
public:
    explicit GroupBox(WinControl* parent);
    void Paint(Canvas& canvas) override;
};

// A sunken frame drawn by the parent window.
class BevelFrame : public Control {
public:
    using Control::Control;
    void Paint(Canvas& canvas) override;
};

// A rectangle outline drawn by the parent window.
class Shape : public Control {
public:
    using Control::Control;
    void SetPenColor(Color color) {
        pen_ = color;
        Invalidate();
    }
    void Paint(Canvas& canvas) override;

private:
    Color pen_ = clBlack;
};

}  // namespace ui
