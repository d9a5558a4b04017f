// A button without a window, drawn by its parent: a glyph above its caption,
// optionally flat (raised only under the pointer). Buttons with the same
// non-zero group index on one parent act as one group: a click leaves the
// clicked one down and raises the others.
#pragma once

#include "ui/Control.h"

namespace ui {

class SpeedButton : public Control {
public:
    explicit SpeedButton(WinControl* parent);

    void SetGlyph(const Bitmap& glyph);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index) { groupIndex_ = index; }
    bool Down() const { return down_; }
    // Putting a grouped button down raises the others of its group.
    void SetDown(bool down);
    // Whether a click on the down button of a group raises it again.
    void SetAllowAllUp(bool allow) { allowAllUp_ = allow; }
    void SetFlat(bool flat);

    void Paint(Canvas& canvas) override;
    void MouseDown(MouseButton button, ShiftState shift, int x, int y) override;
    void MouseUp(MouseButton button, ShiftState shift, int x, int y) override;
    void Click() override;
    void MouseEnterNotification(Control& source) override;
    void MouseLeaveNotification(Control& source) override;

private:
    Bitmap glyph_;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    bool flat_ = false;
    bool pressed_ = false;
    bool hover_ = false;
};

}  // namespace ui
