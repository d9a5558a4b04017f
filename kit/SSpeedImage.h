// An image button: shows MouseEnterPicture while the pointer is over it and
// MouseDownPicture while a left press is held on it. The picture it returns
// to (the normal picture) is the one it held when its form was loaded.
#pragma once

#include "kit/SImage.h"

namespace kit {

class TSSpeedImage : public TSImage {
public:
    explicit TSSpeedImage(ui::WinControl* parent);

    // Writing a picture copies it; an empty picture means "no picture".
    const ui::Picture& MouseDownPicture() const { return mouseDownPicture_; }
    void SetMouseDownPicture(const ui::Picture& picture) { mouseDownPicture_ = picture; }
    const ui::Picture& MouseEnterPicture() const { return mouseEnterPicture_; }
    void SetMouseEnterPicture(const ui::Picture& picture) { mouseEnterPicture_ = picture; }

    // Set by a left press on the enabled image, cleared by the next left
    // release on the enabled image; a disabling in between leaves it set.
    bool IsPressed() const { return pressed_; }

    // Takes the normal picture from the picture shown at loading.
    void Loaded() override;
    // The swaps follow the base versions, so event handlers see the picture
    // from before the swap.
    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;
    void MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) override;

protected:
    void MouseEnter() override;
    void MouseLeave() override;

private:
    // Swapping is held off while disabled and while a left press is held.
    bool CanSwapOnHover() const;

    ui::Picture normalPicture_;
    ui::Picture mouseDownPicture_;
    ui::Picture mouseEnterPicture_;
    bool pressed_ = false;
};

}  // namespace kit
