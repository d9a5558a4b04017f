/*
 * Subclasses a window by swapping in a static procedure, which finds its hook object through a
 * window property and forwards messages to the stored callable. The callable can pass a message on
 * with CallOld while the hook is in place.
 */
#include "ui/WindowHook.h"

#include "ui/Application.h"
#include "ui/Exception.h"

namespace ui {

namespace {
constexpr wchar_t kHookProp[] = L"ui.WindowProcHook";
}

WindowProcHook::WindowProcHook(HWND window, Procedure procedure)
    : window_(window), procedure_(std::move(procedure)) {
    // The property goes in before the procedure is swapped, so Thunk can find the hook from its
    // first message.
    if (!SetPropW(window_, kHookProp, this)) ThrowLastError(L"SetProp");
    old_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Thunk)));
    if (old_ == nullptr) {
        RemovePropW(window_, kHookProp);
        ThrowLastError(L"SetWindowLongPtr");
    }
}

WindowProcHook::~WindowProcHook() { Remove(); }

void WindowProcHook::Remove() {
    if (old_ == nullptr) return;
    // The window may have been destroyed before the hook, leaving nothing to restore.
    if (IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_));
        RemovePropW(window_, kHookProp);
    }
    old_ = nullptr;
}

LRESULT WindowProcHook::CallOld(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return CallWindowProcW(old_, window_, msg, wParam, lParam);
}

LRESULT CALLBACK WindowProcHook::Thunk(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* hook = static_cast<WindowProcHook*>(GetPropW(window, kHookProp));
    // Covers messages that arrive before the constructor has stored old_.
    if (hook == nullptr || hook->old_ == nullptr)
        return DefWindowProcW(window, msg, wParam, lParam);
    try {
        return hook->procedure_(window, msg, wParam, lParam);
    } catch (...) {
        Application::Instance().HandleException();
        return 0;
    }
}

}  // namespace ui
