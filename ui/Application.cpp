/*
 * Runs the message loop and holds what spans the whole program: the owned forms, the main form,
 * the control under the pointer and one shared tooltip. A message taken from the queue goes
 * through the key preview and is dispatched only if the preview leaves it alone; with the queue
 * empty, the pointer is checked and the thread sleeps until something arrives. WM_QUIT only sets
 * terminated_, which Run tests between messages. Dying controls call ForgetControl, which clears
 * the raw pointers kept here.
 */
#include "ui/Application.h"

#include <commctrl.h>

#include "ui/Button.h"
#include "ui/Exception.h"
#include "ui/Text.h"

namespace ui {

Application& Application::Instance() {
    static Application app;
    return app;
}

// Destroys the forms newest first while the other members still exist, because the destructor of a
// control calls back into ForgetControl.
Application::~Application() {
    while (!forms_.empty()) forms_.pop_back();
}

void Application::Initialize() {
    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
}

void Application::Run() {
    if (mainForm_ != nullptr) mainForm_->Show();
    while (!terminated_) HandleMessage();
    while (!forms_.empty()) forms_.pop_back();
    // Back to the starting state: a later CreateForm picks a new main form, and Run can loop
    // again.
    mainForm_ = nullptr;
    mouseControl_ = nullptr;
    terminated_ = false;
}

// The loop does not stop here. It ends when ProcessMessage takes out WM_QUIT, which the system
// delivers after the messages already posted.
void Application::Terminate() { PostQuitMessage(0); }

void Application::ProcessMessages() {
    while (ProcessMessage()) {
    }
}

void Application::HandleMessage() {
    if (!ProcessMessage()) Idle();
}

bool Application::ProcessMessage() {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    // WM_QUIT belongs to no window, so it is recorded instead of dispatched. It still counts as
    // handled: ProcessMessages drains the queue past it, and Run sees the flag afterwards.
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    // A key that the preview used up skips TranslateMessage as well, so no WM_CHAR follows it.
    if (!PreviewKey(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

// Keys before they reach the focused control: the form's key preview, then
// the dialog keys (Tab, Enter for the default button, Escape for the cancel button).
bool Application::PreviewKey(MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    Control* target = FindControl(msg.hwnd);
    if (target == nullptr) return false;
    Form* form = target->ParentForm();
    if (form == nullptr) return false;
    try {
        WORD key = static_cast<WORD>(msg.wParam);
        ShiftState shift = CurrentShiftState();
        // When the form itself has the focus, its own WndProc calls KeyDown; a preview here would
        // raise the event twice.
        if (form->KeyPreview() && target != form) {
            form->KeyDown(key, shift);
            // A handler sets key to 0 to swallow it. Any other new value steers only the switch
            // below, since msg keeps the original key.
            if (key == 0) return true;
        }
        // Keys pressed with Alt get the form's preview but are not dialog keys.
        if (msg.message != WM_KEYDOWN) return false;
        switch (key) {
            case VK_TAB:
                if (shift & (ssCtrl | ssAlt)) return false;
                form->SelectNext(!(shift & ssShift));
                return true;
            case VK_RETURN: {
                // A focused button takes Enter before the default button does. If the chosen
                // button is hidden or disabled, Enter goes on to the focused control as an
                // ordinary key.
                Button* button = dynamic_cast<Button*>(target);
                if (button == nullptr) button = form->DefaultButton();
                if (button == nullptr || !button->CanFocus()) return false;
                button->Click();
                return true;
            }
            case VK_ESCAPE: {
                Button* button = form->CancelButton();
                if (button == nullptr || !button->CanFocus()) return false;
                button->Click();
                return true;
            }
        }
    } catch (...) {
        HandleException();
        return true;
    }
    return false;
}

void Application::Idle() {
    CheckMouseControl();
    // Handlers called by CheckMouseControl may pump messages and take out WM_QUIT; waiting after
    // that could block a loop that has already been told to end.
    if (!terminated_) WaitMessage();
}

Control* Application::ControlAtScreen(POINT point) {
    HWND window = WindowFromPoint(point);
    Control* control = nullptr;
    // A window of a foreign class inside one of ours counts as its nearest control.
    while (window != nullptr && (control = FindControl(window)) == nullptr)
        window = GetAncestor(window, GA_PARENT);
    if (control == nullptr) return nullptr;
    // Go down to the innermost control: graphic children, and windowed children
    // that the system passed over because they are disabled.
    while (control->IsWindowed()) {
        auto* parent = static_cast<WinControl*>(control);
        POINT local = point;
        ::ScreenToClient(parent->Handle(), &local);
        Control* found = nullptr;
        // Later children lie on top, so the search runs backwards. Example: for a graphic label
        // inside a disabled panel, the system reports the form; the first round finds the panel,
        // the second the label, and the loop ends because a label has no window.
        for (auto it = parent->Controls().rbegin(); it != parent->Controls().rend(); ++it) {
            Control* c = *it;
            RECT r = c->BoundsRect();
            if (c->IsWindowed() && !c->Enabled() && c->Visible() && PtInRect(&r, local)) {
                found = c;
                break;
            }
        }
        if (found == nullptr) found = parent->ControlAtPos(local, true, false);
        if (found == nullptr) break;
        control = found;
    }
    return control;
}

void Application::CheckMouseControl() {
    POINT point;
    if (!GetCursorPos(&point)) return;
    try {
        Control* control = ControlAtScreen(point);
        if (control == mouseControl_) return;
        Control* capture = GetCaptureControl();
        Control* old = mouseControl_;
        // Stored before the handlers run, so that a nested call from one of them compares against
        // the new control and does not repeat the notices.
        mouseControl_ = control;
        // While a control holds the capture, only that control is told.
        if (old != nullptr && (capture == nullptr || old == capture))
            old->MouseLeaveNotification(*old);
        // The leave handler may have destroyed the new control, in which case ForgetControl has
        // cleared mouseControl_. For the same reason the hint below uses the member and not the
        // local.
        if (control != nullptr && mouseControl_ == control &&
            (capture == nullptr || control == capture))
            control->MouseEnterNotification(*control);
        UpdateHint(mouseControl_);
    } catch (...) {
        HandleException();
    }
}

// Creates the tooltip on first use with a single tracked tool, then reuses that tool with new text
// for each control. If the window cannot be created, no hint shows and the next call tries again.
void Application::UpdateHint(Control* control) {
    if (!hintWindow_) {
        HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                   ModuleInstance(), nullptr);
        if (tip == nullptr) return;
        hintWindow_.Reset(tip);
        TTTOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V1_SIZE;
        info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        info.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V1_SIZE;
    // Hides the previous hint first, so leaving for a control without a hint needs nothing more.
    SendMessageW(hintWindow_.Get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
    if (control == nullptr || !control->ShowHint() || control->Hint().empty()) return;
    std::wstring text = control->Hint();
    info.lpszText = text.data();
    SendMessageW(hintWindow_.Get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    POINT p;
    GetCursorPos(&p);
    // Placed off the pointer: at (100, 200) the tip appears at (112, 220).
    SendMessageW(hintWindow_.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM(p.x + 12, p.y + 20));
    SendMessageW(hintWindow_.Get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
}

// Rethrows the current exception to sort it by type, so it must run inside a catch block; with no
// exception active, the bare throw would end the program.
void Application::HandleException() {
    std::wstring message;
    try {
        throw;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = Utf8ToWide(e.what());
    } catch (...) {
        message = L"Unknown error";
    }
    ShowMessageBox(message, title_, MB_OK | MB_ICONERROR);
}

int Application::ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT flags) {
    HWND owner = GetActiveWindow();
    // Asks HandleAllocated first, because Handle() would create the window, and a failed creation
    // may be the very error being reported.
    if (owner == nullptr && mainForm_ != nullptr && mainForm_->HandleAllocated())
        owner = mainForm_->Handle();
    return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

// Called from the destructor of Control, so the pointer is only compared, not used.
void Application::ForgetControl(Control* control) {
    if (mouseControl_ == control) mouseControl_ = nullptr;
    if (mainForm_ == control) mainForm_ = nullptr;
}

}  // namespace ui
