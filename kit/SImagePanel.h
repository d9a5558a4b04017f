// A panel that paints its picture stretched over its whole face with the
// caption on top, and can take the size of its picture. Without a picture
// it paints as a plain panel.
#pragma once

#include "kit/SPanel.h"

namespace kit {

class TSImagePanel : public TSPanel {
public:
    explicit TSImagePanel(ui::WinControl* parent);

    // When set, the panel takes the size of its picture; set only on a
    // change to True (a picture that changed size since is not followed).
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    const ui::Picture& GetPicture() const { return picture_; }
    // Copies the picture, takes its size under AutoSize, and repaints.
    void SetPicture(const ui::Picture& picture);

    void Paint(ui::Canvas& canvas) override;

protected:
    // Never erased; EraseBkgnd plays no part here.
    bool EraseBackground(ui::Message& message) override;

private:
    void TakePictureSize();

    bool autoSize_ = false;
    ui::Picture picture_;
};

}  // namespace kit
