#include "FrameworkPump.h"

#include <algorithm>

#include "Input.h"
#include "WindowFinding.h"
#include "ui/Application.h"
#include "ui/Timer.h"

namespace uitest {

bool PumpUntil(const std::function<bool()>& cond, int timeoutMs) {
    // A ticking timer keeps the loop from waiting forever in its idle step.
    ui::Timer wake;
    wake.SetInterval(10);
    wake.SetEnabled(true);
    auto& app = ui::Application::Instance();
    DWORD start = GetTickCount();
    while (!cond()) {
        if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
        app.HandleMessage();
    }
    return true;
}

void PumpFor(int milliseconds) {
    DWORD start = GetTickCount();
    PumpUntil([&] { return static_cast<int>(GetTickCount() - start) >= milliseconds; },
              milliseconds + 1000);
}

bool MoveMouseTo(POINT screen) {
    wintest::SendPointerTo(screen);
    // Wait until the system has moved the pointer.
    return PumpUntil(
        [&] {
            POINT p;
            GetCursorPos(&p);
            return p.x == screen.x && p.y == screen.y;
        },
        2000);
}

void MouseButton(bool left, bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = left ? (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP)
                            : (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
    SendInput(1, &input, sizeof input);
}

namespace {

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
    auto* info = reinterpret_cast<MessageBoxInfo*>(param);
    std::wstring cls = wintest::ClassName(child);
    std::transform(cls.begin(), cls.end(), cls.begin(), ::towlower);
    if (cls == L"button") {
        info->buttons.push_back(GetDlgCtrlID(child));
    } else if (cls == L"static") {
        if (GetWindowLongW(child, GWL_STYLE) & SS_ICON) {
            info->icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        } else {
            std::wstring text = wintest::WindowText(child);
            if (!text.empty()) info->text += (info->text.empty() ? L"" : L"\n") + text;
        }
    }
    return TRUE;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<HWND*>(param);
    if (wintest::ClassName(window) == L"#32770" && IsWindowVisible(window)) {
        *found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

MessageBoxInfo FindMessageBox() {
    MessageBoxInfo info;
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) return info;
    info.window = box;
    info.caption = wintest::WindowText(box);
    EnumChildWindows(box, &CollectChild, reinterpret_cast<LPARAM>(&info));
    return info;
}

}  // namespace uitest

namespace uitest {

MessageBoxInfo AnswerMessageBox(int buttonId, const std::function<void()>& show) {
    MessageBoxInfo seen;
    DWORD start = GetTickCount();
    ui::Timer watcher;
    watcher.SetInterval(30);
    watcher.OnTimer = [&](ui::Component&) {
        MessageBoxInfo info = FindMessageBox();
        if (info.window == nullptr) return;
        if (seen.window == nullptr) {
            seen = info;
            HWND button = GetDlgItem(info.window, buttonId);
            if (button != nullptr)
                PostMessageW(info.window, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                             reinterpret_cast<LPARAM>(button));
        } else if (GetTickCount() - start > 5000) {
            EndDialog(info.window, IDABORT);
        }
    };
    watcher.SetEnabled(true);
    show();
    watcher.SetEnabled(false);
    return seen;
}

}  // namespace uitest
