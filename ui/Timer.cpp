/*
 * Delivers periodic ticks through a system timer attached to a hidden message-only window. Both
 * setters store their value and let Update rebuild the system timer from the two fields. Each tick
 * arrives as WM_TIMER, so the thread that enabled the timer must pump messages; the window's user
 * data leads back to the object.
 */
#include "ui/Timer.h"

#include "ui/Application.h"
#include "ui/Exception.h"

namespace ui {

namespace {
constexpr wchar_t kTimerClass[] = L"ui.Timer";
constexpr UINT_PTR kTimerId = 1;
}  // namespace

Timer::~Timer() {
    if (window_) {
        KillTimer(window_.Get(), kTimerId);
        // A message that still reaches the window after this finds a null pointer instead of a
        // dying object.
        SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
    }
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Update();
}

void Timer::SetInterval(unsigned milliseconds) {
    interval_ = milliseconds;
    Update();
}

void Timer::Update() {
    // Stopping first makes every change start a full new interval; an interval of 0 leaves the
    // timer stopped even when enabled.
    if (window_) KillTimer(window_.Get(), kTimerId);
    if (!enabled_ || interval_ == 0) return;
    if (!window_) {
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = &WindowProcedure;
            wc.hInstance = ModuleInstance();
            wc.lpszClassName = kTimerClass;
            RegisterClassExW(&wc);
            registered = true;
        }
        HWND window = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      ModuleInstance(), nullptr);
        if (window == nullptr) ThrowLastError(L"CreateWindowEx");
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        window_.Reset(window);
    }
    if (SetTimer(window_.Get(), kTimerId, interval_, nullptr) == 0) ThrowLastError(L"SetTimer");
}

LRESULT CALLBACK Timer::WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        auto* timer = reinterpret_cast<Timer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // KillTimer does not withdraw a WM_TIMER already queued, so a late tick is dropped here.
        if (timer != nullptr && timer->enabled_) {
            try {
                Fire(timer->OnTimer, *timer);
            } catch (...) {
                // Exceptions must not unwind through the system code that called this procedure.
                Application::Instance().HandleException();
            }
        }
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace ui
