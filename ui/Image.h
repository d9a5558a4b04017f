// A bitmap picture drawn by its parent window.
#pragma once

#include "ui/Control.h"

namespace ui {

class Image : public Control {
public:
    explicit Image(WinControl* parent);

    const Bitmap& GetPicture() const { return picture_; }
    // Copies the picture; with AutoSize the image takes its size.
    void SetPicture(const Bitmap& picture);
    void SetStretch(bool stretch);
    void SetCenter(bool center);
    void SetAutoSize(bool autoSize);

    void Paint(Canvas& canvas) override;

private:
    void AdjustSize();

    Bitmap picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool autoSize_ = false;
};

}  // namespace ui
