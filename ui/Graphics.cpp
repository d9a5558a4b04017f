/*
 * Wraps GDI drawing in objects that own what they create. Each bitmap source, whether pixels, a
 * resource, a file or a copy, ends in Adopt, which takes the handle and reads its size. Drawing
 * selects the bitmap into a temporary memory context and copies from there. A Canvas saves the
 * state of a borrowed device context, changes font and colours on it, and puts the state back when
 * it is destroyed.
 */
#include "ui/Graphics.h"

#include <cstring>

#include "ui/Exception.h"

namespace ui {

COLORREF ColorToRgb(Color color) {
    // The top bit marks a system colour and the low byte is its index: 0x8000000F asks for index
    // 15, the button face.
    if (color & 0x80000000u) return GetSysColor(static_cast<int>(color & 0xFFu));
    return color & 0xFFFFFFu;
}

FontHandle Font::Create() const {
    return FontHandle(CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline,
                                  FALSE, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name.c_str()));
}

// --- Bitmap ---

Bitmap::Bitmap(const Bitmap& other) { *this = other; }

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this == &other) return *this;
    if (other.Empty()) {
        handle_.Reset();
        width_ = height_ = 0;
    } else {
        // A failed copy yields null, which Adopt turns into an empty bitmap rather than an error.
        Adopt(static_cast<HBITMAP>(
            CopyImage(other.Handle(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    }
    return *this;
}

// Takes ownership of the handle and frees the previous one. Null, or a handle whose size cannot be
// read, gives size 0 by 0.
void Bitmap::Adopt(HBITMAP bitmap) {
    handle_.Reset(bitmap);
    BITMAP info{};
    if (bitmap != nullptr && GetObjectW(bitmap, sizeof info, &info) != 0) {
        width_ = info.bmWidth;
        height_ = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    } else {
        width_ = height_ = 0;
    }
}

Bitmap Bitmap::FromPixels(int width, int height, const std::uint32_t* pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down, matching the order of the source
    // pixels.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) ThrowLastError(L"CreateDIBSection");
    // Rows of 32-bit pixels need no padding, so one copy is enough: 3 by 2 pixels take 24 bytes.
    // The bits belong to the bitmap and are not freed separately.
    std::memcpy(bits, pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    Bitmap result;
    result.Adopt(bitmap);
    return result;
}

Bitmap Bitmap::FromResource(HINSTANCE module, const wchar_t* name) {
    auto bitmap =
        static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap == nullptr) throw ResourceError(L"Bitmap resource not found");
    Bitmap result;
    result.Adopt(bitmap);
    return result;
}

Bitmap Bitmap::FromFile(const std::wstring& fileName) {
    auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, fileName.c_str(), IMAGE_BITMAP, 0, 0,
                                                  LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    if (bitmap == nullptr) throw FileOpenError(fileName, GetLastError());
    Bitmap result;
    result.Adopt(bitmap);
    return result;
}

void Bitmap::Draw(HDC dc, int x, int y) const {
    StretchDraw(dc, RECT{x, y, x + width_, y + height_});
}

void Bitmap::StretchDraw(HDC dc, const RECT& target) const {
    if (Empty()) return;
    MemoryDc source(CreateCompatibleDC(dc));
    // Declared after source, so the bitmap is deselected before the context is deleted. A bitmap
    // can be selected into only one context at a time.
    SelectGuard select(source.Get(), handle_.Get());
    // Shrinking drops surplus rows and columns instead of combining their colours; the caller's
    // mode is put back afterwards.
    int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
               source.Get(), 0, 0, width_, height_, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

void Bitmap::DrawTransparent(HDC dc, int x, int y) const {
    if (Empty()) return;
    MemoryDc source(CreateCompatibleDC(dc));
    SelectGuard select(source.Get(), handle_.Get());
    // The bottom row of a 16-pixel-high bitmap is y = 15. Every pixel of this colour is left out,
    // not just those at the edge.
    COLORREF key = GetPixel(source.Get(), 0, height_ - 1);
    GdiTransparentBlt(dc, x, y, width_, height_, source.Get(), 0, 0, width_, height_, key);
}

// --- Canvas ---

Canvas::Canvas(HDC dc) : dc_(dc), saved_(SaveDC(dc)) { SetFont(font_); }

// The destructor body runs before the members are destroyed, so the font is deselected by the time
// fontHandle_ deletes it.
Canvas::~Canvas() { RestoreDC(dc_, saved_); }

void Canvas::SetFont(const Font& font) {
    font_ = font;
    // The new font is selected while the old one still exists, since a font must not be deleted
    // while a context uses it.
    FontHandle created = font.Create();
    SelectObject(dc_, created.Get());
    fontHandle_ = std::move(created);  // the old font is no longer selected
    SetTextColor(dc_, ColorToRgb(font.color));
}

void Canvas::SetBrush(Color color, BrushStyle style) {
    brushColor_ = color;
    brushStyle_ = style;
    // The brush also governs text: Clear keeps what lies behind the letters, Solid fills their
    // cells with the brush colour.
    SetBkMode(dc_, style == BrushStyle::Clear ? TRANSPARENT : OPAQUE);
    SetBkColor(dc_, ColorToRgb(color));
}

void Canvas::FillRect(const RECT& rect) {
    if (brushStyle_ == BrushStyle::Clear) return;
    BrushHandle brush(CreateSolidBrush(ColorToRgb(brushColor_)));
    ::FillRect(dc_, &rect, brush.Get());
}

void Canvas::FrameRect(const RECT& rect, Color color) {
    BrushHandle brush(CreateSolidBrush(ColorToRgb(color)));
    ::FrameRect(dc_, &rect, brush.Get());
}

void Canvas::PrintText(int x, int y, const std::wstring& text) {
    ::TextOutW(dc_, x, y, text.c_str(), static_cast<int>(text.size()));
}

// With DT_CALCRECT in format nothing is drawn and rect is resized to fit the text, hence the
// non-const reference.
int Canvas::DrawTextInRect(const std::wstring& text, RECT& rect, UINT format) {
    return ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

SIZE Canvas::TextExtent(const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

}  // namespace ui
