// A device-independent bitmap section that the engine draws into and the
// control copies to its window.
#pragma once

#include <windows.h>

#include "swf/raster/Surface.h"
#include "ui/Handles.h"

namespace flash {

class DibSurface {
public:
    // Makes the bitmap the given size (nothing when it already is); a size of
    // zero or less frees it.
    void Resize(int width, int height);
    bool Empty() const { return pixels_ == nullptr; }
    swf::Surface Surface() const { return {pixels_, width_, height_, width_}; }
    void Fill(COLORREF color);
    // Copies the bitmap to the device context at (0, 0).
    void Blit(HDC target) const;

private:
    ui::BitmapHandle bitmap_;
    ui::MemoryDc dc_;
    HGDIOBJ oldBitmap_ = nullptr;
    uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace flash
