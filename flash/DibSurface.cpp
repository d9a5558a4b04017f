#include "flash/DibSurface.h"

#include <algorithm>

#include "ui/Exception.h"

namespace flash {

void DibSurface::Resize(int width, int height) {
    if (width == width_ && height == height_ && !Empty()) return;
    if (dc_ && oldBitmap_ != nullptr) SelectObject(dc_.Get(), oldBitmap_);
    oldBitmap_ = nullptr;
    bitmap_.Reset();
    pixels_ = nullptr;
    width_ = height_ = 0;
    if (width <= 0 || height <= 0) return;
    if (!dc_) {
        dc_.Reset(CreateCompatibleDC(nullptr));
        if (!dc_) ui::ThrowLastError(L"CreateCompatibleDC");
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows, as the engine writes them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) ui::ThrowLastError(L"CreateDIBSection");
    bitmap_.Reset(bitmap);
    oldBitmap_ = SelectObject(dc_.Get(), bitmap);
    pixels_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
}

void DibSurface::Fill(COLORREF color) {
    uint32_t pixel = 0xFF000000u | (uint32_t(GetRValue(color)) << 16) |
                     (uint32_t(GetGValue(color)) << 8) | GetBValue(color);
    std::fill(pixels_, pixels_ + size_t(width_) * height_, pixel);
}

void DibSurface::Blit(HDC target) const {
    if (Empty()) return;
    GdiFlush();
    BitBlt(target, 0, 0, width_, height_, dc_.Get(), 0, 0, SRCCOPY);
}

}  // namespace flash
