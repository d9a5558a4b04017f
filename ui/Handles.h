// Owning wrappers of system handles: each frees its handle once, when it goes
// out of scope or is reset, and can only be moved.
#pragma once

#include <windows.h>

#include <utility>

namespace ui {

// Holds one handle of type H or the empty value. Traits supplies both the empty value, which
// differs between kinds of handle, and the call that closes a handle, so one template serves them
// all.
template <typename H, typename Traits>
class UniqueHandle {
public:
    UniqueHandle() noexcept = default;
    explicit UniqueHandle(H handle) noexcept : handle_(handle) {}
    // The source is left empty, so its destructor closes nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { Reset(); }

    H Get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }
    // Gives up ownership without closing: the caller must now free the handle.
    H Release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
    // Stores the new handle before closing the old one. Passing the handle already held would
    // close it and keep the dead value.
    void Reset(H handle = Traits::Invalid()) noexcept {
        H old = std::exchange(handle_, handle);
        if (old != Traits::Invalid()) Traits::Close(old);
    }

private:
    H handle_ = Traits::Invalid();
};

// Deleting a GDI object fails while it is selected into a device context, so deselect it before
// its wrapper goes.
struct GdiObjectTraits {
    static HGDIOBJ Invalid() { return nullptr; }
    static void Close(HGDIOBJ h) { DeleteObject(h); }
};
struct FontTraits {
    static HFONT Invalid() { return nullptr; }
    static void Close(HFONT h) { DeleteObject(h); }
};
struct BrushTraits {
    static HBRUSH Invalid() { return nullptr; }
    static void Close(HBRUSH h) { DeleteObject(h); }
};
struct BitmapTraits {
    static HBITMAP Invalid() { return nullptr; }
    static void Close(HBITMAP h) { DeleteObject(h); }
};
struct RegionTraits {
    static HRGN Invalid() { return nullptr; }
    static void Close(HRGN h) { DeleteObject(h); }
};
struct WindowTraits {
    static HWND Invalid() { return nullptr; }
    static void Close(HWND h) { DestroyWindow(h); }
};
// CreateFile reports failure with INVALID_HANDLE_VALUE, not null, so file handles need their own
// empty value.
struct FileTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
// For kernel objects whose create calls return null on failure, such as events and threads.
// Wrapping a failed file handle in this type would make it look valid.
struct KernelHandleTraits {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct RegKeyTraits {
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY h) { RegCloseKey(h); }
};
// Closing removes the hook, so the wrapper must live as long as the hook is wanted.
struct HookTraits {
    static HHOOK Invalid() { return nullptr; }
    static void Close(HHOOK h) { UnhookWindowsHookEx(h); }
};
// DeleteDC suits contexts made with CreateCompatibleDC; one from GetDC must be released instead,
// as WindowDc does.
struct DcTraits {
    static HDC Invalid() { return nullptr; }
    static void Close(HDC h) { DeleteDC(h); }
};

using GdiObject = UniqueHandle<HGDIOBJ, GdiObjectTraits>;
using FontHandle = UniqueHandle<HFONT, FontTraits>;
using BrushHandle = UniqueHandle<HBRUSH, BrushTraits>;
using BitmapHandle = UniqueHandle<HBITMAP, BitmapTraits>;
using RegionHandle = UniqueHandle<HRGN, RegionTraits>;
using WindowHandle = UniqueHandle<HWND, WindowTraits>;
using FileHandle = UniqueHandle<HANDLE, FileTraits>;
using KernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using RegKeyHandle = UniqueHandle<HKEY, RegKeyTraits>;
using HookHandle = UniqueHandle<HHOOK, HookTraits>;
using MemoryDc = UniqueHandle<HDC, DcTraits>;

// Selects an object into a device context for the lifetime of this guard.
class SelectGuard {
public:
    // Both the context and the object must outlive the guard, so declare it after them;
    // destruction in reverse order then restores the old object first.
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~SelectGuard() { SelectObject(dc_, old_); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A device context of a window, released on scope exit.
class WindowDc {
public:
    // A null window gives the context of the whole screen, and ReleaseDC takes the same null back.
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() { ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    // Kept because ReleaseDC needs the window as well as the context.
    HWND window_;
    HDC dc_;
};

}  // namespace ui
