// Colours, fonts, bitmaps and the canvas that paint hooks draw on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/Handles.h"

namespace ui {

// A colour in the system's blue-green-red order (0x00BBGGRR), or a system
// colour: 0x80000000 plus the GetSysColor index.
using Color = std::uint32_t;

constexpr Color SystemColor(int index) { return 0x80000000u | static_cast<Color>(index); }
constexpr Color clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clBlue = 0xFF0000,
                clLime = 0x00FF00, clNavy = 0x800000, clYellow = 0x00FFFF, clGray = 0x808080,
                clSilver = 0xC0C0C0, clMaroon = 0x000080, clGreen = 0x008000;
constexpr Color clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr Color clWindow = SystemColor(COLOR_WINDOW);
constexpr Color clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr Color clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr Color clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr Color clGrayText = SystemColor(COLOR_GRAYTEXT);

// The plain RGB value of a colour, system colours resolved.
COLORREF ColorToRgb(Color color);

struct Font {
    std::wstring name = L"MS Sans Serif";
    int height = -11;  // pixels; negative gives the character height, positive the cell height
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Color color = clWindowText;
    BYTE charset = DEFAULT_CHARSET;

    FontHandle Create() const;
    bool operator==(const Font&) const = default;
};

// A device-independent bitmap picture. Copies are deep; an empty bitmap holds no graphic.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;

    // 32-bit top-down pixels 0xAARRGGBB, width * height of them.
    static Bitmap FromPixels(int width, int height, const std::uint32_t* pixels);
    // A BITMAP resource of the module, or a .bmp file; throw ResourceError / FileOpenError.
    static Bitmap FromResource(HINSTANCE module, const wchar_t* name);
    static Bitmap FromFile(const std::wstring& fileName);

    bool Empty() const { return !handle_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    HBITMAP Handle() const { return handle_.Get(); }

    void Draw(HDC dc, int x, int y) const;
    void StretchDraw(HDC dc, const RECT& target) const;
    // Draws the bitmap with the colour of its bottom-left pixel left out, as glyphs are drawn.
    void DrawTransparent(HDC dc, int x, int y) const;

private:
    void Adopt(HBITMAP bitmap);

    BitmapHandle handle_;
    int width_ = 0;
    int height_ = 0;
};
using Picture = Bitmap;

enum class BrushStyle { Solid, Clear };

// A device context with the current font, brush and pen colour of a paint hook.
class Canvas {
public:
    explicit Canvas(HDC dc);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Handle() const { return dc_; }
    void SetFont(const Font& font);
    const Font& GetFont() const { return font_; }
    void SetBrush(Color color, BrushStyle style = BrushStyle::Solid);
    BrushStyle GetBrushStyle() const { return brushStyle_; }

    void FillRect(const RECT& rect);
    void FrameRect(const RECT& rect, Color color);
    void PrintText(int x, int y, const std::wstring& text);
    // DrawTextW with the canvas font and colour; returns the text height.
    int DrawTextInRect(const std::wstring& text, RECT& rect, UINT format);
    SIZE TextExtent(const std::wstring& text);
    int TextHeight(const std::wstring& text) { return TextExtent(text).cy; }
    void Draw(int x, int y, const Bitmap& bitmap) { bitmap.Draw(dc_, x, y); }
    void StretchDraw(const RECT& rect, const Bitmap& bitmap) { bitmap.StretchDraw(dc_, rect); }

private:
    HDC dc_;
    int saved_;
    Font font_;
    FontHandle fontHandle_;
    Color brushColor_ = clWhite;
    BrushStyle brushStyle_ = BrushStyle::Solid;
};

}  // namespace ui
