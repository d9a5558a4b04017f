// Pixels as the tests read them: 32-bit top-down bitmaps, 0x00RRGGBB.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace wintest {

// The header of a 32-bit device-independent bitmap whose first row is its top.
BITMAPINFO TopDownBitmapInfo(int width, int height);

// A rectangle of a window's client area (of the screen when `window` is
// null), row by row, as 0x00RRGGBB.
std::vector<std::uint32_t> WindowPixels(HWND window, int x, int y, int width, int height);

// A rectangle of the screen, row by row, as 0x00RRGGBB.
inline std::vector<std::uint32_t> ScreenPixels(int x, int y, int width, int height) {
    return WindowPixels(nullptr, x, y, width, height);
}

}  // namespace wintest
