// Replaces the procedure of a window (of any class) by a callable, and puts
// the old one back when the hook is destroyed.
#pragma once

#include <windows.h>

#include <functional>

namespace ui {

class WindowProcHook {
public:
    using Procedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

    WindowProcHook(HWND window, Procedure procedure);
    ~WindowProcHook();
    WindowProcHook(const WindowProcHook&) = delete;
    WindowProcHook& operator=(const WindowProcHook&) = delete;

    HWND Window() const { return window_; }
    // Calls the procedure the window had before the hook.
    LRESULT CallOld(UINT msg, WPARAM wParam, LPARAM lParam) const;
    // Puts the old procedure back now.
    void Remove();

private:
    static LRESULT CALLBACK Thunk(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND window_;
    WNDPROC old_ = nullptr;
    Procedure procedure_;
};

}  // namespace ui
