#include "Input.h"

#include <cstdint>
#include <stdexcept>

#include "Waiting.h"

namespace wintest {

namespace {

void Send(INPUT input) { SendInput(1, &input, sizeof input); }

INPUT Key(WORD virtualKey, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    return input;
}

void MouseButtons(DWORD downFlag, DWORD upFlag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = downFlag;
    Send(input);
    input.mi.dwFlags = upFlag;
    Send(input);
}

}  // namespace

void KeyDown(WORD virtualKey) { Send(Key(virtualKey, 0)); }

void KeyUp(WORD virtualKey) { Send(Key(virtualKey, KEYEVENTF_KEYUP)); }

void PressKey(WORD virtualKey) {
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void PressKeyWithAlt(WORD virtualKey) {
    KeyDown(VK_MENU);
    PressKey(virtualKey);
    KeyUp(VK_MENU);
}

void TypeText(const std::wstring& text) {
    for (wchar_t c : text) {
        SHORT key = VkKeyScanW(c);
        if (key == -1) throw std::runtime_error("a character no key types");
        bool shift = (key >> 8) & 1;
        if (shift) KeyDown(VK_SHIFT);
        PressKey(static_cast<WORD>(key & 0xFF));
        if (shift) KeyUp(VK_SHIFT);
    }
}

void SendPointerTo(POINT screen) {
    // Absolute input is in 1/65536 of the screen; round up so the system's
    // scaling back lands on the pixel asked for.
    auto normalized = [](LONG pixel, int size) {
        return LONG((std::int64_t(pixel) * 65536 + size - 1) / size);
    };
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = normalized(screen.x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = normalized(screen.y, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(input);
}

bool MoveMouseTo(POINT screen) {
    SendPointerTo(screen);
    return WaitUntil(
        [&] {
            POINT p;
            return GetCursorPos(&p) && p.x == screen.x && p.y == screen.y;
        },
        2000);
}

void ClickLeft() { MouseButtons(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }

void ClickAtScreen(POINT screen) {
    MoveMouseTo(screen);
    Sleep(50);  // the program's idle work sees the pointer over the control first
    ClickLeft();
}

void ClickAtCentre(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    ClickAtScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

}  // namespace wintest
