/*
 * Builds the tree of controls and ties it to system windows. A plain Control has no window: its
 * parent paints it and passes it mouse input. A WinControl gets its window on the first call of
 * Handle(), and a window property leads from that window back to the object. WindowProcedure hands
 * messages to WndProc, which routes the mouse, paints graphic children and returns notifications
 * from child windows to their own objects. Font and colour changes run down the tree, mouse enter
 * and leave notices up it.
 */
#include "ui/Control.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/Application.h"
#include "ui/Exception.h"
#include "ui/Form.h"

namespace ui {

namespace {

// Window property that holds the object's pointer; FindControl and WindowProcedure read it back.
constexpr wchar_t kControlProp[] = L"ui.Control";
constexpr wchar_t kWindowClass[] = L"ui.Window";

// The graphic control (or windowed control) that took the capture.
Control* g_captureControl = nullptr;

void RegisterWindowClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    // The class itself does nothing special. CreateWindowHandle subclasses each window after
    // creation, so messages sent during CreateWindowExW do not reach WndProc.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        ThrowLastError(L"RegisterClassEx");
    registered = true;
}

LPCWSTR SystemCursor(Cursor cursor) {
    switch (cursor) {
        case Cursor::HandPoint:
            return IDC_HAND;
        case Cursor::IBeam:
            return IDC_IBEAM;
        case Cursor::Cross:
            return IDC_CROSS;
        case Cursor::Wait:
            return IDC_WAIT;
        // HandleSetCursor deals with Default and None before it asks for a system cursor.
        default:
            return IDC_ARROW;
    }
}

}  // namespace

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

// GetKeyState reports the keys as of the last message taken from the queue, so the result fits the
// message being handled. The value is negative while the key is down.
ShiftState CurrentShiftState() {
    ShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
    if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
    return s;
}

Control* FindControl(HWND window) {
    if (window == nullptr) return nullptr;
    // Another process's window may carry a property of the same name.
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
    return static_cast<Control*>(GetPropW(window, kControlProp));
}

Control* GetCaptureControl() {
    Control* holder = FindControl(GetCapture());
    if (holder == nullptr) return nullptr;
    // The system knows only which window has the capture. If a graphic control asked for it, that
    // window is its host, and g_captureControl names the real holder; the host test rejects a
    // record that no longer matches.
    if (g_captureControl != nullptr && g_captureControl->WindowedHost() == holder)
        return g_captureControl;
    return holder;
}

// --- Control ---

Control::Control(WinControl* parent) : parent_(parent) {
    // The order of children_ is the stacking order: later children are painted last and hit first.
    // The parent keeps plain pointers and does not delete its children.
    if (parent_ != nullptr) parent_->children_.push_back(this);
}

Control::~Control() {
    if (g_captureControl == this) g_captureControl = nullptr;
    Application::Instance().ForgetControl(this);
    // The pointer is null if the parent was destroyed first, since the parent's destructor
    // detaches its children.
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        if (!IsWindowed() && visible_) parent_->InvalidateChild(BoundsRect());
    }
}

// Climbs to the root of the tree; the result is null when the root is not a form.
Form* Control::ParentForm() {
    Control* c = this;
    while (c->parent_ != nullptr) c = c->parent_;
    return dynamic_cast<Form*>(c);
}

// A graphic control's host is simply its parent, which by type has a window. The result is null
// for a graphic control without a parent.
WinControl* Control::WindowedHost() {
    return IsWindowed() ? static_cast<WinControl*>(this) : parent_;
}

void Control::SetBounds(int left, int top, int width, int height) {
    // Unchanged bounds must end here: moving a window sends WM_WINDOWPOSCHANGED, whose handler
    // comes back to this method with the same numbers.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    RECT old = BoundsRect();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (parent_ != nullptr && !IsWindowed() && visible_) {
        // Both areas need repainting: the old one to uncover what lay beneath, the new one to show
        // the control.
        parent_->InvalidateChild(old);
        parent_->InvalidateChild(BoundsRect());
    }
    BoundsChanged();
}

RECT Control::ClientRect() { return RECT{0, 0, width_, height_}; }

void Control::SetAlign(Align align) {
    align_ = align;
    if (parent_ != nullptr) parent_->Realign();
}

void Control::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (parent_ != nullptr) {
        if (!IsWindowed()) parent_->InvalidateChild(BoundsRect());
        // An aligned control gives up its strip when hidden and takes it back when shown, so the
        // siblings move.
        if (align_ != Align::None) parent_->Realign();
    }
}

bool Control::Showing() const {
    for (const Control* c = this; c != nullptr; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void Control::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Invalidate();
}

void Control::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    Invalidate();
}

// Climbs until a control has a font of its own; the root's font is the last resort. GetColor works
// the same way.
Font Control::GetFont() const {
    if (ownFont_ || parent_ == nullptr) return font_;
    return parent_->GetFont();
}

void Control::SetFont(const Font& font) {
    font_ = font;
    ownFont_ = true;
    FontChanged();
    Invalidate();
}

void Control::SetFontColor(Color color) {
    // Starts from the font in effect, possibly inherited. SetFont then makes the copy the
    // control's own, so later changes of the parent's font no longer reach it.
    Font font = GetFont();
    font.color = color;
    SetFont(font);
}

Color Control::GetColor() const {
    if (ownColor_ || parent_ == nullptr) return color_;
    return parent_->GetColor();
}

void Control::SetColor(Color color) {
    color_ = color;
    ownColor_ = true;
    ColorChanged();
}

void Control::Invalidate() {
    if (parent_ != nullptr && visible_) parent_->InvalidateChild(BoundsRect());
}

POINT Control::ClientToScreen(POINT point) {
    if (IsWindowed()) {
        ::ClientToScreen(static_cast<WinControl*>(this)->Handle(), &point);
        return point;
    }
    // A graphic control adds its offset and lets the parent finish: with the control at (30, 10),
    // its point (5, 5) is (35, 15) in the parent. It must have a parent for this.
    return parent_->ClientToScreen(POINT{point.x + left_, point.y + top_});
}

POINT Control::ScreenToClient(POINT point) {
    if (IsWindowed()) {
        ::ScreenToClient(static_cast<WinControl*>(this)->Handle(), &point);
        return point;
    }
    POINT p = parent_->ScreenToClient(point);
    return POINT{p.x - left_, p.y - top_};
}

bool Control::MouseCapture() { return GetCaptureControl() == this; }

void Control::SetMouseCapture(bool capture) {
    WinControl* host = WindowedHost();
    if (host == nullptr) return;
    if (capture) {
        g_captureControl = this;
        SetCapture(host->Handle());
    } else if (MouseCapture()) {
        g_captureControl = nullptr;
        ReleaseCapture();
    }
}

void Control::Paint(Canvas&) {}

void Control::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
    Fire(OnMouseDown, *this, button, shift, x, y);
}

void Control::MouseUp(MouseButton button, ShiftState shift, int x, int y) {
    Fire(OnMouseUp, *this, button, shift, x, y);
}

void Control::MouseMove(ShiftState shift, int x, int y) { Fire(OnMouseMove, *this, shift, x, y); }

void Control::Click() { Fire(OnClick, *this); }

// Handed up the tree unchanged, with source still naming the control where it began, so an
// ancestor can override this to watch all the controls below it.
void Control::MouseEnterNotification(Control& source) {
    if (parent_ != nullptr) parent_->MouseEnterNotification(source);
}

void Control::MouseLeaveNotification(Control& source) {
    if (parent_ != nullptr) parent_->MouseLeaveNotification(source);
}

void Control::HandleMouseDown(MouseButton button, ShiftState shift, int x, int y) {
    if (button == MouseButton::Left) {
        if (captureOnLeftPress_) SetMouseCapture(true);
        // Arms the click. It fires only if the release comes back to this control and lies inside
        // it.
        clicked_ = clickOnLeftRelease_;
    }
    MouseDown(button, shift, x, y);
}

void Control::HandleMouseUp(MouseButton button, ShiftState shift, int x, int y) {
    if (button == MouseButton::Left) {
        // The capture ends before Click runs, so a handler that opens a dialog does not start with
        // the mouse still captured.
        if (captureOnLeftPress_) SetMouseCapture(false);
        // A left click is delivered inside the release, before the release hook.
        if (clicked_) {
            // Disarmed before the call, so that messages handled inside Click cannot fire it
            // again.
            clicked_ = false;
            RECT r = ClientRect();
            if (PtInRect(&r, POINT{x, y})) Click();
        }
    }
    MouseUp(button, shift, x, y);
}

// --- WinControl ---

WinControl::WinControl(WinControl* parent) : Control(parent) {}

WinControl::~WinControl() {
    // Detaches the children first; otherwise their destructors would later reach into a parent
    // that is gone.
    for (Control* child : children_) child->parent_ = nullptr;
    children_.clear();
    if (handle_ != nullptr) {
        HWND window = handle_;
        // With the property gone and the old procedure back, messages sent by DestroyWindow no
        // longer reach this half-destroyed object. DefWindowProcW needs no restoring, because
        // WindowProcedure falls back to it when it finds no property. The child windows go too,
        // and their own objects clear handle_ on WM_NCDESTROY.
        RemovePropW(window, kControlProp);
        if (defaultProc_ != DefWindowProcW)
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(defaultProc_));
        handle_ = nullptr;
        DestroyWindow(window);
    }
}

HWND WinControl::Handle() {
    // The window is made on first need, so reading the handle may create the parent's window as
    // well and may throw.
    if (handle_ == nullptr) CreateWindowHandle();
    return handle_;
}

// Collects the creation data from the stored state. Overrides call this first and then replace the
// class name or adjust the style.
void WinControl::CreateParams(WindowParams& params) {
    params.className = kWindowClass;
    params.caption = Caption();
    params.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (visible_) params.style |= WS_VISIBLE;
    if (!Enabled()) params.style |= WS_DISABLED;
    if (tabStop_) params.style |= WS_TABSTOP;
    params.x = Left();
    params.y = Top();
    params.width = Width();
    params.height = Height();
    // Asking for the parent's handle may create the parent, and its creation ends by creating its
    // windowed children, this control included. That is why handle_ can already be set when
    // CreateParams returns.
    if (Parent() != nullptr) params.parent = Parent()->Handle();
}

void WinControl::CreateWindowHandle() {
    RegisterWindowClass();
    WindowParams params;
    CreateParams(params);
    if (handle_ != nullptr) return;  // CreateParams made it through a parent's creation
    static UINT_PTR nextId = 100;
    // For a child window this argument is an identifier, counted up from 100; for a top-level
    // window it is a menu, hence null.
    HMENU id = (params.style & WS_CHILD) ? reinterpret_cast<HMENU>(nextId++) : nullptr;
    HWND window = CreateWindowExW(params.exStyle, params.className.c_str(), params.caption.c_str(),
                                  params.style, params.x, params.y, params.width, params.height,
                                  params.parent, id, ModuleInstance(), nullptr);
    if (window == nullptr) ThrowLastError(L"CreateWindowEx");
    handle_ = window;
    // Set before the subclassing below, since WindowProcedure finds its object through this
    // property.
    SetPropW(window, kControlProp, this);
    defaultProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure)));
    if (defaultProc_ == nullptr) defaultProc_ = DefWindowProcW;
    ApplyFont();
    HandleCreated();
    // Walks a copy, because code run by a child's creation may add children and move the vector's
    // storage.
    for (Control* child : std::vector<Control*>(children_))
        if (child->IsWindowed()) static_cast<WinControl*>(child)->Handle();
    // Comes last, when the window's real client area is known and the children can be moved into
    // it.
    Realign();
}

void WinControl::HandleCreated() {}

void WinControl::DestroyHandle() {
    // WindowProcedure clears handle_ on WM_NCDESTROY. The object lives on, and the next Handle()
    // builds a new window from the stored state.
    if (handle_ != nullptr) DestroyWindow(handle_);
}

// Passes the message to the procedure the window had before subclassing, which for a system class
// such as BUTTON does the actual work of the control.
void WinControl::DefaultHandler(Message& m) {
    m.result = CallWindowProcW(defaultProc_ != nullptr ? defaultProc_ : DefWindowProcW, handle_,
                               m.msg, m.wParam, m.lParam);
}

LRESULT CALLBACK WinControl::WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = static_cast<WinControl*>(GetPropW(window, kControlProp));
    if (control == nullptr) return DefWindowProcW(window, msg, wParam, lParam);
    Message m{msg, wParam, lParam, 0};
    // An exception must not leave a window procedure, because the system's own code lies between
    // it and the message loop.
    try {
        control->WndProc(m);
    } catch (...) {
        // An error that escapes a handler goes to the error box; the window stays usable.
        Application::Instance().HandleException();
    }
    // The last message a window gets. The handle is cleared after WndProc, so handlers still see a
    // valid one, and the font can go because no window uses it any more.
    if (msg == WM_NCDESTROY) {
        RemovePropW(window, kControlProp);
        control->handle_ = nullptr;
        control->fontHandle_.Reset();
    }
    return m.result;
}

// A case that returns has dealt with the message; one that breaks goes on to DefaultHandler.
void WinControl::WndProc(Message& m) {
    switch (m.msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_MOUSEMOVE:
            // The control's events run first, then the system's handling, so a native control
            // still tracks the mouse itself.
            RouteMouse(m);
            DefaultHandler(m);
            return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            WORD key = static_cast<WORD>(m.wParam);
            KeyDown(key, CurrentShiftState());
            // A handler that sets key to 0 keeps it from the system control. Other changes to key
            // have no effect, since DefaultHandler passes on the original message.
            if (key == 0) return;
            DefaultHandler(m);
            return;
        }
        case WM_SETCURSOR:
            HandleSetCursor(m);
            return;
        case WM_ERASEBKGND:
            if (ownsChildPaint_) {
                RECT r;
                GetClientRect(handle_, &r);
                BrushHandle brush(CreateSolidBrush(ColorToRgb(GetColor())));
                FillRect(reinterpret_cast<HDC>(m.wParam), &r, brush.Get());
                m.result = 1;
                return;
            }
            break;
        case WM_PAINT:
            if (ownsChildPaint_) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(handle_, &ps);
                {
                    // The inner block ends the canvas before PaintControls and EndPaint use the
                    // device context again.
                    Canvas canvas(dc);
                    canvas.SetFont(GetFont());
                    canvas.SetBrush(GetColor());
                    Paint(canvas);
                }
                // The graphic children come after the control's own Paint and so lie over it.
                PaintControls(dc);
                EndPaint(handle_, &ps);
                return;
            }
            break;
        case WM_COMMAND:
            // The system sends a control's notifications to its parent. They go back to the
            // child's object here; a zero lParam means a menu or accelerator command, which has no
            // control.
            if (m.lParam != 0) {
                if (auto* child =
                        dynamic_cast<WinControl*>(FindControl(reinterpret_cast<HWND>(m.lParam)))) {
                    child->CommandNotify(HIWORD(m.wParam));
                    return;
                }
            }
            break;
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            if (auto* child =
                    dynamic_cast<WinControl*>(FindControl(reinterpret_cast<HWND>(m.lParam)))) {
                // The system asks the parent for the colours of its child controls. The child's
                // object answers, and a null brush leaves the choice to the default handling.
                if (HBRUSH brush = child->ControlColor(reinterpret_cast<HDC>(m.wParam))) {
                    m.result = reinterpret_cast<LRESULT>(brush);
                    return;
                }
            }
            break;
        case WM_WINDOWPOSCHANGED: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(m.lParam);
            // Both flags set means that the window neither moved nor changed size, for example
            // when only its stacking order changed.
            if (!(pos->flags & SWP_NOSIZE) || !(pos->flags & SWP_NOMOVE)) {
                RECT r;
                GetWindowRect(handle_, &r);
                HWND parent = GetAncestor(handle_, GA_PARENT);
                // Left and Top are relative to the parent's client area. With that area starting
                // at screen (100, 80), a child at screen (130, 100) is stored as (30, 20).
                // Top-level windows keep screen coordinates.
                if ((GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD) && parent != nullptr)
                    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
                // Calls the base version on purpose: it records what the system did, whereas the
                // override would call SetWindowPos again.
                Control::SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
                if (!(pos->flags & SWP_NOSIZE)) Realign();
            }
            break;
        }
        case WM_DESTROY:
            // Runs while the window and its handle still exist.
            HandleDestroying();
            break;
    }
    DefaultHandler(m);
}

void WinControl::RouteMouse(Message& m) {
    POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    Control* target = this;
    // A graphic control with the capture gets the mouse even outside its bounds. The check of
    // GetCapture ignores a recorded holder whose window has lost the capture.
    if (g_captureControl != nullptr && g_captureControl->WindowedHost() == this &&
        GetCapture() == handle_) {
        target = g_captureControl;
    } else if (Control* child = ControlAtPos(p, false, false)) {
        target = child;
    }
    if (target != this) {
        // Handlers get coordinates relative to the target: (50, 40) over a child at (30, 10)
        // becomes (20, 30). Under capture the result can be negative.
        p.x -= target->Left();
        p.y -= target->Top();
    }
    ShiftState shift = CurrentShiftState();
    switch (m.msg) {
        case WM_LBUTTONDOWN:
            target->HandleMouseDown(MouseButton::Left, shift, p.x, p.y);
            break;
        case WM_RBUTTONDOWN:
            target->HandleMouseDown(MouseButton::Right, shift, p.x, p.y);
            break;
        case WM_MBUTTONDOWN:
            target->HandleMouseDown(MouseButton::Middle, shift, p.x, p.y);
            break;
        case WM_LBUTTONUP:
            target->HandleMouseUp(MouseButton::Left, shift, p.x, p.y);
            break;
        case WM_RBUTTONUP:
            target->HandleMouseUp(MouseButton::Right, shift, p.x, p.y);
            break;
        case WM_MBUTTONUP:
            target->HandleMouseUp(MouseButton::Middle, shift, p.x, p.y);
            break;
        default:
            target->HandleMouseMove(shift, p.x, p.y);
            break;
    }
}

void WinControl::HandleSetCursor(Message& m) {
    if (LOWORD(m.lParam) == HTCLIENT) {
        Control* target = GetCaptureControl();
        if (target == nullptr || target->WindowedHost() != this) {
            // The message carries no position, so the pointer is asked for. Disabled graphic
            // children count here and still show their cursor.
            POINT p;
            GetCursorPos(&p);
            ::ScreenToClient(handle_, &p);
            target = ControlAtPos(p, true, false);
            if (target == nullptr) target = this;
        }
        if (target->GetCursor() != Cursor::Default) {
            ::SetCursor(target->GetCursor() == Cursor::None
                            ? nullptr
                            : LoadCursorW(nullptr, SystemCursor(target->GetCursor())));
            // TRUE tells the system that the cursor is set. Cursor::Default instead falls through
            // to the system's handling.
            m.result = TRUE;
            return;
        }
    }
    DefaultHandler(m);
}

void WinControl::PaintControls(HDC dc) {
    for (Control* child : children_) {
        if (child->IsWindowed() || !child->visible_) continue;
        RECT r = child->BoundsRect();
        if (!RectVisible(dc, &r)) continue;
        int saved = SaveDC(dc);
        // Clips before the origin moves, since the rectangle is in the parent's coordinates. After
        // the move, a child at (30, 10) paints from its own (0, 0) and cannot draw outside its
        // bounds.
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        SetViewportOrgEx(dc, r.left, r.top, nullptr);
        {
            Canvas canvas(dc);
            canvas.SetFont(child->GetFont());
            canvas.SetBrush(child->GetColor());
            child->Paint(canvas);
        }
        // Undoes the clipping and the origin, so the next child starts from the parent's
        // coordinates again.
        RestoreDC(dc, saved);
    }
}

Control* WinControl::ControlAtPos(POINT p, bool allowDisabled, bool allowWindowed) const {
    // Backwards, the reverse of the painting order, so the topmost of overlapping children wins.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Control* c = *it;
        if (!c->visible_ || (!allowDisabled && !c->Enabled())) continue;
        if (!allowWindowed && c->IsWindowed()) continue;
        RECT r = c->BoundsRect();
        if (PtInRect(&r, p)) return c;
    }
    return nullptr;
}

void WinControl::SetBounds(int left, int top, int width, int height) {
    // The bounds are stored before the window moves, so the resulting WM_WINDOWPOSCHANGED finds
    // them unchanged. If the system settles on another size, its handler stores that one.
    Control::SetBounds(left, top, width, height);
    if (handle_ != nullptr)
        SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT WinControl::ClientRect() {
    // Without a window the stored size stands in; with one, borders are excluded.
    if (handle_ == nullptr) return Control::ClientRect();
    RECT r;
    GetClientRect(handle_, &r);
    return r;
}

void WinControl::SetVisible(bool visible) {
    Control::SetVisible(visible);
    if (handle_ != nullptr)
        ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
    else if (visible && Parent() != nullptr && Parent()->HandleAllocated())
        Handle();
}

void WinControl::SetEnabled(bool enabled) {
    Control::SetEnabled(enabled);
    if (handle_ != nullptr) EnableWindow(handle_, enabled);
}

void WinControl::SetCaption(const std::wstring& caption) {
    Control::SetCaption(caption);
    if (handle_ != nullptr) SetWindowTextW(handle_, caption.c_str());
}

void WinControl::Invalidate() {
    if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
}

void WinControl::InvalidateChild(const RECT& rect) {
    if (handle_ != nullptr) InvalidateRect(handle_, &rect, TRUE);
}

bool WinControl::CanFocus() {
    for (Control* c = this; c != nullptr; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

void WinControl::SetFocus() { ::SetFocus(Handle()); }

bool WinControl::Focused() { return handle_ != nullptr && GetFocus() == handle_; }

void WinControl::SetWindowRegion(RegionHandle region) {
    // On success the system owns the region, so the handle is given up without deleting it; on
    // failure it stays with the parameter.
    if (SetWindowRgn(Handle(), region.Get(), TRUE) != 0) region.Release();
}

void WinControl::KeyDown(WORD& key, ShiftState shift) { Fire(OnKeyDown, *this, key, shift); }

HBRUSH WinControl::ControlColor(HDC dc) {
    // Stock controls show the colour of the control (its parent's unless set).
    SetBkColor(dc, ColorToRgb(GetColor()));
    SetTextColor(dc, ColorToRgb(GetFont().color));
    // The brush is made on first request and kept, as the system only borrows it while painting.
    // ColorChanged drops it, so the next request uses the new colour.
    if (!colorBrush_) colorBrush_.Reset(CreateSolidBrush(ColorToRgb(GetColor())));
    return colorBrush_.Get();
}

void WinControl::ColorChanged() {
    colorBrush_.Reset();
    Invalidate();
    // Children may inherit the colour, so they have to drop their cached brushes too.
    for (Control* child : children_) child->ColorChanged();
}

void WinControl::FontChanged() {
    ApplyFont();
    for (Control* child : children_) child->FontChanged();
}

void WinControl::ApplyFont() {
    if (handle_ == nullptr) return;
    FontHandle font = GetFont().Create();
    // The window gets the new font before the assignment below frees the old one, so it does not
    // hold a deleted font in between.
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
    fontHandle_ = std::move(font);
}

void WinControl::Realign() {
    if (children_.empty()) return;
    RECT area = ClientRect();
    // The pass order decides who gets the corners. In a 300 by 200 area, a top strip of 30 and a
    // bottom strip of 20 take the full width; a left one of 80 is then 150 high, and the client
    // control gets 220 by 150 at (80, 30). Within a pass the order of children_ counts, and hidden
    // controls take no space.
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (Control* c : children_) {
            if (c->GetAlign() != pass || !c->Visible()) continue;
            int w = area.right - area.left, h = area.bottom - area.top;
            switch (pass) {
                case Align::Top:
                    c->SetBounds(area.left, area.top, w, c->Height());
                    // Reads the height again after SetBounds, so the area shrinks by the size the
                    // control really has.
                    area.top += c->Height();
                    break;
                case Align::Bottom:
                    c->SetBounds(area.left, area.bottom - c->Height(), w, c->Height());
                    area.bottom -= c->Height();
                    break;
                case Align::Left:
                    c->SetBounds(area.left, area.top, c->Width(), h);
                    area.left += c->Width();
                    break;
                case Align::Right:
                    c->SetBounds(area.right - c->Width(), area.top, c->Width(), h);
                    area.right -= c->Width();
                    break;
                default:
                    // The area does not shrink here, so several client controls share the same
                    // rectangle.
                    c->SetBounds(area.left, area.top, w, h);
                    break;
            }
        }
    }
}

}  // namespace ui
