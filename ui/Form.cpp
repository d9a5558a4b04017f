/*
 * Runs top-level windows from setup to teardown. Border and icon settings wait in fields until
 * CreateParams turns them into window styles, so sizes asked for earlier are worked out from the
 * border style alone. A modeless form puts Close to OnClose and acts at once, while a modal one
 * records a result that the ShowModal loop picks up and then puts to OnClose. Tab moves and the
 * first focus on activation share one list of tab stops.
 */
#include "ui/Form.h"

#include <vector>

#include "ui/Application.h"
#include "ui/Exception.h"

namespace ui {

namespace {

struct Styles {
    DWORD style;
    DWORD exStyle;
};

// Walks depth first, a control before its children, so the tab order follows Controls(). A hidden
// or disabled container drops its whole subtree. The cast relies on the IsWindowed test.
void CollectTabStops(WinControl& parent, std::vector<WinControl*>& out) {
    for (Control* c : parent.Controls()) {
        if (!c->IsWindowed()) continue;
        auto* w = static_cast<WinControl*>(c);
        if (!w->Visible() || !w->Enabled()) continue;
        if (w->TabStop()) out.push_back(w);
        CollectTabStops(*w, out);
    }
}

struct DisabledWindows {
    HWND except;
    std::vector<HWND> windows;
};

BOOL CALLBACK DisableThreadWindow(HWND window, LPARAM param) {
    auto* state = reinterpret_cast<DisabledWindows*>(param);
    // Records just the windows disabled here, so one that was already disabled, say by an outer
    // modal form, stays disabled after the restore.
    if (window != state->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        state->windows.push_back(window);
    }
    return TRUE;
}

}  // namespace

Form::Form(Form* owner) : WinControl(nullptr), owner_(owner) {
    visible_ = false;
    SetColor(clBtnFace);
}

Form::~Form() = default;

void Form::AfterConstruction() {
    // An explicit stack walks the tree, a parent's Loaded before its children's. Controls() is
    // read after Loaded returns, so children added by that hook are visited too.
    std::vector<Control*> pending{this};
    while (!pending.empty()) {
        Control* c = pending.back();
        pending.pop_back();
        c->Loaded();
        if (c->IsWindowed())
            for (Control* child : static_cast<WinControl*>(c)->Controls()) pending.push_back(child);
    }
    // Like any handler's error, one from OnCreate goes to the error box; the form stays.
    try {
        Fire(OnCreate, *this);
    } catch (...) {
        Application::Instance().HandleException();
    }
}

void Form::SetBorderIcons(bool systemMenu, bool minimize, bool maximize) {
    systemMenu_ = systemMenu;
    minimizeBox_ = minimize;
    maximizeBox_ = maximize;
}

void Form::SetStayOnTop(bool onTop) {
    stayOnTop_ = onTop;
    // Without a window the flag waits for CreateParams.
    if (HandleAllocated())
        SetWindowPos(Handle(), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::CreateParams(WindowParams& params) {
    WinControl::CreateParams(params);
    DWORD icons = (systemMenu_ ? WS_SYSMENU : 0) | (minimizeBox_ ? WS_MINIMIZEBOX : 0) |
                  (maximizeBox_ ? WS_MAXIMIZEBOX : 0);
    params.exStyle = WS_EX_CONTROLPARENT;
    switch (borderStyle_) {
        case BorderStyle::None:
            params.style = WS_POPUP;
            break;
        case BorderStyle::Single:
            params.style = WS_CAPTION | icons;
            break;
        case BorderStyle::Sizeable:
            params.style = WS_CAPTION | WS_THICKFRAME | icons;
            break;
        case BorderStyle::Dialog:
            params.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
            params.exStyle |= WS_EX_DLGMODALFRAME;
            break;
    }
    params.style |= WS_CLIPCHILDREN;
    if (!Enabled()) params.style |= WS_DISABLED;
    if (stayOnTop_) params.exStyle |= WS_EX_TOPMOST;
    params.parent = owner_ != nullptr ? owner_->Handle() : nullptr;
}

// The size of the frame around the client area for the current settings.
static RECT FrameOf(Form& form, bool allocated, HWND window, BorderStyle border) {
    // Growing an empty rectangle leaves the frame in r, with left and top negative: left -8 and
    // right 8 make a frame 16 wide.
    RECT r{0, 0, 0, 0};
    if (allocated) {
        AdjustWindowRectEx(&r, GetWindowLongW(window, GWL_STYLE), FALSE,
                           GetWindowLongW(window, GWL_EXSTYLE));
        return r;
    }
    (void)form;
    switch (border) {
        case BorderStyle::None:
            break;
        case BorderStyle::Dialog:
            AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION | DS_MODALFRAME, FALSE,
                               WS_EX_DLGMODALFRAME);
            break;
        case BorderStyle::Single:
            AdjustWindowRectEx(&r, WS_CAPTION, FALSE, 0);
            break;
        case BorderStyle::Sizeable:
            AdjustWindowRectEx(&r, WS_CAPTION | WS_THICKFRAME, FALSE, 0);
            break;
    }
    return r;
}

RECT Form::ClientRect() {
    if (HandleAllocated()) return WinControl::ClientRect();
    RECT frame = FrameOf(*this, false, nullptr, borderStyle_);
    return RECT{0, 0, Width() - (frame.right - frame.left), Height() - (frame.bottom - frame.top)};
}

int Form::ClientWidth() { return ClientRect().right; }
int Form::ClientHeight() { return ClientRect().bottom; }

// The inverse of ClientRect: a client width of 300 with frame edges -8 and 8 gives 300 + 8 - (-8)
// = 316.
void Form::SetClientSize(int width, int height) {
    RECT frame =
        FrameOf(*this, HandleAllocated(), HandleAllocated() ? Handle() : nullptr, borderStyle_);
    SetBounds(Left(), Top(), width + frame.right - frame.left, height + frame.bottom - frame.top);
}

void Form::CenterOnScreen() {
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2,
              (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(), Height());
}

void Form::SetVisible(bool visible) {
    if (visible) {
        HWND window = Handle();
        // Centring happens on the first showing only, so a later position survives hiding and
        // showing again.
        if (!shownOnce_) {
            shownOnce_ = true;
            if (position_ == FormPosition::ScreenCenter) CenterOnScreen();
        }
        visible_ = true;
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
    } else {
        visible_ = false;
        if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    }
}

bool Form::Active() { return HandleAllocated() && GetActiveWindow() == Handle(); }

void Form::Close() {
    // OnClose is not asked here: the ShowModal loop sees mrCancel and asks it through CloseModal.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    CloseAction action = CloseAction::Hide;
    Fire(OnClose, *this, action);
    if (action == CloseAction::None) return;
    // For the main form both Hide and Free end the program. For other forms Free destroys the
    // window but not the C++ object, which its holder must still delete.
    if (Application::Instance().MainForm() == this)
        Application::Instance().Terminate();
    else if (action == CloseAction::Hide)
        Hide();
    else
        DestroyHandle();
}

// None vetoes by clearing the result, so the modal loop goes on; Hide and Free both let it end.
void Form::CloseModal() {
    CloseAction action = CloseAction::Hide;
    Fire(OnClose, *this, action);
    if (action == CloseAction::None) modalResult_ = mrNone;
}

int Form::ShowModal() {
    if (Visible() || modal_) throw Exception(L"Cannot make a visible window modal");
    // A window holding the mouse capture would go on receiving mouse input during the modal loop.
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    DisabledWindows disabled{Handle(), {}};
    EnumThreadWindows(GetCurrentThreadId(), &DisableThreadWindow,
                      reinterpret_cast<LPARAM>(&disabled));
    // Runs on both the normal and the throwing path, so an error does not leave the other windows
    // disabled.
    auto restore = [&] {
        for (HWND w : disabled.windows) EnableWindow(w, TRUE);
        modal_ = false;
    };
    modal_ = true;
    modalResult_ = mrNone;
    try {
        Show();
        Application& app = Application::Instance();
        for (;;) {
            app.HandleMessage();
            // Once the program is terminating, a veto from OnClose no longer keeps the loop
            // running; the mrNone it leaves becomes mrCancel below.
            if (app.Terminated()) modalResult_ = mrCancel;
            if (modalResult_ != mrNone) {
                CloseModal();
                if (modalResult_ != mrNone || app.Terminated()) break;
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    // The other windows are enabled before this one hides; with all of them disabled, the system
    // could activate another program's window instead.
    restore();
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    Hide();
    if (owner_ != nullptr && owner_->HandleAllocated()) SetActiveWindow(owner_->Handle());
    return modalResult_;
}

void Form::SelectNext(bool forward) {
    std::vector<WinControl*> stops;
    CollectTabStops(*this, stops);
    if (stops.empty()) return;
    HWND focus = GetFocus();
    // stops.size() means that no stop has the focus: forward then starts at 0, backward at the
    // last. With three stops, going back from 0 gives (0 + 3 - 1) % 3 = 2; adding the size first
    // keeps the unsigned index from wrapping below zero.
    size_t index = stops.size();
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i]->HandleAllocated() && stops[i]->Handle() == focus) index = i;
    size_t next;
    if (index == stops.size())
        next = forward ? 0 : stops.size() - 1;
    else
        next = forward ? (index + 1) % stops.size() : (index + stops.size() - 1) % stops.size();
    stops[next]->SetFocus();
}

void Form::WndProc(Message& m) {
    switch (m.msg) {
        case WM_CLOSE:
            Close();
            return;
        case WM_ACTIVATE:
            // Default handling runs first because it may put the focus on the form itself, which
            // is what the test below looks for.
            DefaultHandler(m);
            if (LOWORD(m.wParam) != WA_INACTIVE) {
                if (GetFocus() == Handle()) {
                    // Give the focus to the first control that takes it, as a dialog does.
                    std::vector<WinControl*> stops;
                    CollectTabStops(*this, stops);
                    if (!stops.empty()) stops.front()->SetFocus();
                }
                Fire(OnActivate, *this);
            } else {
                Fire(OnDeactivate, *this);
            }
            return;
    }
    WinControl::WndProc(m);
}

// The flag makes OnDestroy fire once, even if a window is created and destroyed again.
void Form::HandleDestroying() {
    if (destroyed_) return;
    destroyed_ = true;
    Fire(OnDestroy, *this);
}

}  // namespace ui
