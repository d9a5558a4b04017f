#pragma once
// What the mouse and the keyboard do to a running movie: the clip events and
// listeners every input event reaches, the object under the mouse (buttons
// and clips with button handlers), their rollover and press states, dragging,
// the focused object, and the scripted Stage object's settings.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "../Geometry.h"
#include "../host/Input.h"
#include "DisplayObject.h"

namespace swf {

class Stage;

namespace avm1 {
struct Value;
}

// What the scripts' Stage object holds.
struct StageSettings {
    std::string scaleMode = "showAll";
    std::string align;  // the letters of L, T, R, B that are set, in that order
    bool showMenu = true;
    bool fullScreen = false;
    int viewportWidth = 0, viewportHeight = 0;  // pixels; 0 = the movie's own size
};

class Interaction {
public:
    explicit Interaction(Stage& stage);

    // After the stage recorded the event in its input state.
    void handle(const InputEvent& event);
    // After each tick: a dragged clip follows the mouse, and what moved under
    // a still mouse rolls over or out.
    void afterTick();

    // The object the mouse is over that takes mouse events (a button or a
    // clip with button handlers), or null.
    DisplayObject* hovered() const { return hovered_.get(); }
    // Whether the host should show the hand pointer now.
    bool handCursor();

    // The focused object (a button, a clip or a text field), or null.
    DisplayObject* focus() const { return focus_.get(); }
    // Moves the focus, telling both objects (onKillFocus, onSetFocus) and
    // Selection's listeners. Returns false when nothing changed.
    bool setFocus(DisplayObject* obj);
    // The host's window lost the keyboard: what the Tab key rolled over
    // rolls out and the focus goes.
    void windowFocusLost();
    // `obj` leaves the display list or is hidden: the focus leaves it and
    // anything below it.
    void dropFocusWithin(DisplayObject& obj);

    // startDrag: `obj` follows the mouse until stopDrag, its registration
    // point under the mouse (`lockCenter`) or kept where it is relative to
    // it, within `bounds` (parent's twips) when given.
    void startDrag(DisplayObject& obj, bool lockCenter, std::optional<Rect> bounds);
    void stopDrag();
    DisplayObject* dragged() const { return drag_.target.get(); }

    // The host's window size changed (pixels): Stage listeners hear onResize
    // when the stage is not scaled.
    void resize(int width, int height);
    // The Stage object's width and height, in pixels.
    double stageWidth() const;
    double stageHeight() const;

    bool pointerShown = true;  // Mouse.show / Mouse.hide
    bool focusRect = true;     // the global _focusrect: the focus is drawn and keys press
    StageSettings stageSettings;

private:
    enum class Transition : uint8_t {
        RollOver,        // idle to over-up
        RollOut,         // over-up to idle
        Press,           // over-up to over-down
        Release,         // over-down to over-up
        DragOut,         // over-down to out-down
        DragOver,        // out-down to over-down
        ReleaseOutside,  // out-down to idle
        MenuDragOver,    // idle to over-down (menus)
        MenuDragOut,     // over-down to idle (menus)
    };

    void mouseMoved();
    void mouseDown();
    void mouseUp();
    void keyDown(const InputEvent& event);
    void keyUp(const InputEvent& event);
    // `pressing`: the mouse went down just now, so it is not held from elsewhere.
    void updateHover(bool pressing = false);
    void transition(DisplayObject& obj, Transition t);
    void moveDragged();

    // Every clip's onClipEvent(`event`) and (movies of version 6 on) its
    // `handler` (when given), newest clip first.
    void clipEvent(uint32_t event, const char* handler);
    // The listeners of the global object `source` (Mouse, Key, Stage, ...).
    void notifyListeners(const char* source, const char* message, std::span<avm1::Value> args = {});
    // Runs the button and clip actions that wait for the key typed; false
    // when none does.
    bool keyPress(int buttonKey);
    void callHandler(DisplayObject& obj, const std::string& name, std::span<avm1::Value> args = {});
    void tabFocus(bool backwards);
    void focusClicked();
    // The focused button or clip that hears keys now, or null.
    DisplayObject* keyTarget() const;

    Stage& stage_;
    DisplayHandle hovered_;  // under the mouse, taking mouse events
    DisplayHandle pressed_;  // pressed and not yet released
    bool pressedInside_ = false;
    DisplayHandle focus_;
    bool keyboardHover_ = false;  // hovered_ was rolled over by the Tab key
    bool focusShown_ = false;     // the focus was set and no mouse move came since
    Point lastMouse_;             // stage twips at the last mouse move
    struct Drag {
        DisplayHandle target;
        Point offset;  // the object's origin minus the mouse, in the parent's twips
        std::optional<Rect> bounds;
    } drag_;
};

// Whether `obj` takes mouse events: an enabled button, or a clip with
// handlers for button events (on(press), onRelease, ...) that is enabled.
bool takesMouseEvents(Stage& stage, DisplayObject& obj);
// The topmost object under the stage point (twips) that takes mouse events.
DisplayObject* pickInteractive(Stage& stage, double x, double y);
// The key a button's keyPress condition names for a key pressed (1 to 19
// for the special keys, the character for printable ones), or 0.
int buttonKeyCode(int keyCode, char32_t character);

}  // namespace swf
