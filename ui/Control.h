// The control tree. Windowed controls own a window; graphic controls have
// none and are painted and hit-tested by their windowed parent. Mouse input
// reaches every control through the overridable hooks MouseDown, MouseUp,
// MouseMove and Click, whose base versions fire the public events.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/Graphics.h"
#include "ui/Handles.h"

namespace ui {

class WinControl;
class Form;

// What sends an event: a control, a timer.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;
};

enum class MouseButton { Left, Right, Middle };

// Keys and buttons held during an input event.
using ShiftState = unsigned;
constexpr ShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;
ShiftState CurrentShiftState();

enum class Align { None, Top, Bottom, Left, Right, Client };
enum class Cursor { Default, Arrow, HandPoint, IBeam, Cross, Wait, None };

using NotifyEvent = std::function<void(Component& sender)>;
using MouseEvent =
    std::function<void(Component& sender, MouseButton button, ShiftState shift, int x, int y)>;
using MouseMoveEvent = std::function<void(Component& sender, ShiftState shift, int x, int y)>;
// A handler may set key to 0 to swallow the key.
using KeyEvent = std::function<void(Component& sender, WORD& key, ShiftState shift)>;

// Calls an event handler through a copy, so a handler may unbind or rebind its own event.
template <typename Event, typename... Args>
void Fire(const Event& event, Args&&... args) {
    if (!event) return;
    Event handler = event;
    handler(std::forward<Args>(args)...);
}

class Control : public Component {
public:
    explicit Control(WinControl* parent);
    ~Control() override;

    WinControl* Parent() const { return parent_; }
    // The form at the top of the parent chain (the control itself for a form).
    Form* ParentForm();
    virtual bool IsWindowed() const { return false; }
    // The windowed control whose window shows this control.
    WinControl* WindowedHost();

    // Bounds in pixels, relative to the parent's client area.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    RECT BoundsRect() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }
    void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
    void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
    virtual RECT ClientRect();
    Align GetAlign() const { return align_; }
    void SetAlign(Align align);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so are all its parents.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    const std::wstring& Caption() const { return caption_; }
    virtual void SetCaption(const std::wstring& caption);

    // The font and colour are the parent's until set on the control itself.
    Font GetFont() const;
    virtual void SetFont(const Font& font);
    void SetFontColor(Color color);
    Color GetColor() const;
    virtual void SetColor(Color color);

    Cursor GetCursor() const { return cursor_; }
    void SetCursor(Cursor cursor) { cursor_ = cursor; }
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& hint) { hint_ = hint; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show) { showHint_ = show; }

    virtual void Invalidate();
    POINT ClientToScreen(POINT point);
    POINT ScreenToClient(POINT point);

    // Whether this control holds the mouse capture (all mouse input goes to it).
    bool MouseCapture();
    void SetMouseCapture(bool capture);

    NotifyEvent OnClick;
    MouseEvent OnMouseDown;
    MouseEvent OnMouseUp;
    MouseMoveEvent OnMouseMove;

    // Called once for every control of a form after the form's constructor has
    // built it, before the form's OnCreate.
    virtual void Loaded() {}

    // The paint hook: draws the control's face with the canvas origin at its top-left corner.
    virtual void Paint(Canvas& canvas);

    // Mouse hooks; x and y are client coordinates of this control.
    virtual void MouseDown(MouseButton button, ShiftState shift, int x, int y);
    virtual void MouseUp(MouseButton button, ShiftState shift, int x, int y);
    virtual void MouseMove(ShiftState shift, int x, int y);
    virtual void Click();

    // The pointer came onto or left `source` (this control or one of its
    // children); the base versions pass the notification on to the parent.
    virtual void MouseEnterNotification(Control& source);
    virtual void MouseLeaveNotification(Control& source);

    // Framework entry points for mouse input that reaches this control:
    // capture and click bookkeeping around the hooks.
    void HandleMouseDown(MouseButton button, ShiftState shift, int x, int y);
    void HandleMouseUp(MouseButton button, ShiftState shift, int x, int y);
    void HandleMouseMove(ShiftState shift, int x, int y) { MouseMove(shift, x, y); }

protected:
    // The windows of stock controls capture the mouse and report clicks themselves.
    bool captureOnLeftPress_ = true;
    bool clickOnLeftRelease_ = true;
    bool visible_ = true;

    virtual void BoundsChanged() {}
    virtual void FontChanged() {}
    virtual void ColorChanged() { Invalidate(); }

private:
    friend class WinControl;

    WinControl* parent_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    Align align_ = Align::None;
    bool enabled_ = true;
    bool clicked_ = false;
    std::wstring caption_;
    bool ownFont_ = false;
    Font font_;
    bool ownColor_ = false;
    Color color_ = clBtnFace;
    Cursor cursor_ = Cursor::Default;
    std::wstring hint_;
    bool showHint_ = false;
};

// The parameters a window is created with; CreateParams overrides may change them.
struct WindowParams {
    std::wstring className;
    std::wstring caption;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    HWND parent = nullptr;
};

struct Message {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
};

class WinControl : public Control {
public:
    explicit WinControl(WinControl* parent);
    ~WinControl() override;

    bool IsWindowed() const override { return true; }
    // The control's window, created (with its parents' windows) on first use.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    // Destroys the window (and the windows of the children); a later Handle() makes a new one.
    void DestroyHandle();

    const std::vector<Control*>& Controls() const { return children_; }
    // The topmost visible child whose bounds hold the client point.
    Control* ControlAtPos(POINT point, bool allowDisabled, bool allowWindowed) const;

    void SetBounds(int left, int top, int width, int height) override;
    RECT ClientRect() override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void SetCaption(const std::wstring& caption) override;
    void Invalidate() override;

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    bool CanFocus();
    void SetFocus();
    bool Focused();

    // Shapes the window; the system owns the region afterwards.
    void SetWindowRegion(RegionHandle region);

    KeyEvent OnKeyDown;

    // The message handler of the window. Override to see every message and
    // call the base version for the framework's handling.
    virtual void WndProc(Message& message);
    // The key hook; the base version fires OnKeyDown.
    virtual void KeyDown(WORD& key, ShiftState shift);

    // Lays out the children that have an alignment.
    void Realign();

protected:
    // The parameters of the window about to be created.
    virtual void CreateParams(WindowParams& params);
    // The window exists: apply state kept while it did not.
    virtual void HandleCreated();
    // The window is being destroyed (WM_DESTROY).
    virtual void HandleDestroying() {}
    // The window's own procedure (the stock class's, or DefWindowProc).
    void DefaultHandler(Message& message);
    // Notifications that the parent window receives for this control.
    virtual void CommandNotify(WORD /*code*/) {}
    virtual HBRUSH ControlColor(HDC dc);

    void FontChanged() override;
    void ColorChanged() override;
    bool ownsChildPaint_ = true;  // false for stock window classes that paint themselves

private:
    friend class Control;
    friend class Application;
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void CreateWindowHandle();
    void RouteMouse(Message& message);
    void PaintControls(HDC dc);
    void HandleSetCursor(Message& message);
    void ApplyFont();
    void InvalidateChild(const RECT& rect);

    HWND handle_ = nullptr;
    WNDPROC defaultProc_ = nullptr;
    std::vector<Control*> children_;
    bool tabStop_ = false;
    FontHandle fontHandle_;
    BrushHandle colorBrush_;
};

// The control of one of this thread's windows, or null.
Control* FindControl(HWND window);

// The module handle of the program.
HINSTANCE ModuleInstance();

}  // namespace ui

namespace ui {
// The control that holds the mouse capture: the one whose window has it, or
// the graphic control of that window that took it. Null when no window of
// this program has the capture.
Control* GetCaptureControl();
}  // namespace ui
