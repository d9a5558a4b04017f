#include "Interaction.h"

#include <algorithm>
#include <cmath>

#include "../audio/SoundPlayer.h"
#include "../avm1/Machine.h"
#include "HitTest.h"
#include "Stage.h"
#include "TabOrder.h"

namespace swf {

namespace {

using avm1::Machine;
using avm1::Object;
using avm1::Value;

constexpr uint32_t kButtonClipEvents =
    clipEvents::Press | clipEvents::Release | clipEvents::ReleaseOutside | clipEvents::RollOver |
    clipEvents::RollOut | clipEvents::DragOver | clipEvents::DragOut;

const char* const kButtonHandlers[] = {"onPress",   "onRelease",  "onReleaseOutside", "onRollOver",
                                       "onRollOut", "onDragOver", "onDragOut"};

bool isFunction(const Value& v) { return v.isObject() && v.object->callable(); }

// A script property read without letting a broken getter stop the input.
Value readProperty(Machine& m, Object* o, const std::string& name) {
    try {
        return m.get(o, name);
    } catch (const avm1::ScriptThrow&) {
        return {};
    } catch (const avm1::ScriptAbort&) {
        return {};
    }
}

bool enabled(Machine& m, DisplayObject& obj) {
    if (!obj.scriptObject) return true;
    Value v = readProperty(m, obj.scriptObject, "enabled");
    return v.isUndefined() || m.toBoolean(v);
}

MovieClip* actionTarget(DisplayObject& obj) {
    for (DisplayObject* o = obj.parent; o; o = o->parent)
        if (MovieClip* clip = o->asClip()) return clip;
    return nullptr;
}

bool inside(const Rect& r, Point p) {
    return p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax;
}

// Whether a character placed under `m` covers the stage point: what a
// button's hit state is made of is never placed, so it is tested as defined.
bool characterHit(const Movie& movie, uint16_t id, const Transform& m, Point stagePoint,
                  int nesting) {
    const Character* ch = movie.character(id);
    if (!ch || nesting > kMaxNesting) return false;
    Transform inverse;
    if (!m.inverted(inverse)) return false;
    Point p = inverse.apply(stagePoint);
    switch (ch->kind) {
        case CharacterKind::Shape:
            return geometryContains(static_cast<const ShapeCharacter*>(ch)->geometry, p);
        case CharacterKind::Morph:
            return inside(static_cast<const MorphCharacter*>(ch)->startBounds, p);
        case CharacterKind::Text:
            return inside(static_cast<const TextCharacter*>(ch)->bounds, p);
        case CharacterKind::EditText:
            return inside(static_cast<const EditTextCharacter*>(ch)->field.bounds, p);
        case CharacterKind::Bitmap: {
            const auto* bitmap = static_cast<const BitmapCharacter*>(ch);
            Bitmap probe(bitmap);
            return inside(probe.ownBounds(), p);
        }
        case CharacterKind::Sprite: {
            const Timeline& timeline = static_cast<const SpriteCharacter*>(ch)->timeline;
            if (timeline.frameCount() == 0) return false;
            for (const PlaceCommand& cmd : timeline.frame(0).commands)
                if (cmd.character && !cmd.clipDepth &&
                    characterHit(movie, *cmd.character, m * cmd.matrix.value_or(Transform{}),
                                 stagePoint, nesting + 1))
                    return true;
            return false;
        }
        case CharacterKind::Button: {
            for (const ButtonPart& part : static_cast<const ButtonCharacter*>(ch)->parts)
                if (part.hitTest &&
                    characterHit(movie, part.character, m * part.matrix, stagePoint, nesting + 1))
                    return true;
            return false;
        }
        default:
            return false;
    }
}

bool buttonHit(Stage& stage, const Button& button, double x, double y) {
    Transform m = toStage(button);
    Point p{float(x), float(y)};
    for (const ButtonPart& part : button.button().parts)
        if (part.hitTest &&
            characterHit(stage.movie(), part.character, m * part.matrix, p, button.nesting))
            return true;
    return false;
}

bool clipHit(Stage& stage, MovieClip& clip, double x, double y) {
    if (clip.scriptObject) {
        Value area = readProperty(stage.machine(), clip.scriptObject, "hitArea");
        if (area.isObject() && area.object->clip)
            if (DisplayObject* target = area.object->clip.get(); target && target != &clip)
                return hitTestPoint(*target, x, y, true);
    }
    return hitTestPoint(clip, x, y, true);
}

DisplayObject* pickIn(Stage& stage, Container& container, double x, double y) {
    // Masks below a depth decide whether what they mask can be hit at all.
    std::vector<const DisplayObject*> masks;
    for (auto& [depth, child] : container.children)
        if (child->clipDepth) masks.push_back(child.get());
    for (auto it = container.children.rbegin(); it != container.children.rend(); ++it) {
        DisplayObject& child = *it->second;
        if (!child.visible || child.clipDepth) continue;
        bool maskedOut = false;
        for (const DisplayObject* mask : masks)
            if (mask->depth < child.depth && mask->clipDepth >= child.depth &&
                !hitTestPoint(*mask, x, y, true))
                maskedOut = true;
        if (maskedOut) continue;
        if (child.kind() == DisplayKind::Button) {
            if (takesMouseEvents(stage, child) &&
                buttonHit(stage, static_cast<Button&>(child), x, y))
                return &child;
            continue;
        }
        MovieClip* clip = child.asClip();
        if (!clip) continue;
        if (takesMouseEvents(stage, *clip)) {
            if (clipHit(stage, *clip, x, y)) return clip;
            continue;
        }
        if (DisplayObject* found = pickIn(stage, *clip, x, y)) return found;
    }
    return nullptr;
}

}  // namespace

bool takesMouseEvents(Stage& stage, DisplayObject& obj) {
    Machine& m = stage.machine();
    if (obj.kind() == DisplayKind::Button) return enabled(m, obj);
    MovieClip* clip = obj.asClip();
    if (!clip) return false;
    bool handlers = clip->clipActions && (clip->clipActions->allEvents & kButtonClipEvents);
    if (!handlers && clip->scriptObject && m.version() >= 6)
        for (const char* name : kButtonHandlers)
            if (isFunction(readProperty(m, clip->scriptObject, name))) {
                handlers = true;
                break;
            }
    return handlers && enabled(m, obj);
}

DisplayObject* pickInteractive(Stage& stage, double x, double y) {
    // The root is never a button itself: its children are.
    return pickIn(stage, stage.root(), x, y);
}

int buttonKeyCode(int keyCode, char32_t character) {
    if (character >= 32 && character <= 126) return int(character);
    switch (keyCode) {
        case 37:
            return 1;  // left
        case 39:
            return 2;  // right
        case 36:
            return 3;  // home
        case 35:
            return 4;  // end
        case 45:
            return 5;  // insert
        case 46:
            return 6;  // delete
        case 8:
            return 8;  // backspace
        case 13:
            return 13;  // enter
        case 38:
            return 14;  // up
        case 40:
            return 15;  // down
        case 33:
            return 16;  // page up
        case 34:
            return 17;  // page down
        case 9:
            return 18;  // tab
        case 27:
            return 19;  // escape
        default:
            return 0;
    }
}

Interaction::Interaction(Stage& stage) : stage_(stage) {}

void Interaction::handle(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::MouseMove:
            mouseMoved();
            break;
        case InputEvent::Kind::MouseDown:
            if (e.button == MouseButton::Left) mouseDown();
            break;
        case InputEvent::Kind::MouseUp:
            if (e.button == MouseButton::Left) mouseUp();
            break;
        case InputEvent::Kind::MouseWheel: {
            Value args[] = {Value(double(e.wheelDelta))};
            notifyListeners("Mouse", "onMouseWheel", args);
            break;
        }
        case InputEvent::Kind::KeyDown:
            keyDown(e);
            break;
        case InputEvent::Kind::KeyUp:
            keyUp(e);
            break;
        case InputEvent::Kind::Text:
            break;
    }
    stage_.runActions();
}

void Interaction::callHandler(DisplayObject& obj, const std::string& name, std::span<Value> args) {
    Machine& m = stage_.machine();
    if (m.abandoned || !obj.scriptObject) return;
    try {
        Value fn = m.get(obj.scriptObject, name);
        if (isFunction(fn)) m.call(fn, obj.scriptObject, args);
    } catch (const avm1::ScriptAbort& a) {
        m.diagnostic(a.why);
        m.callDepth = 0;
    } catch (const avm1::ScriptThrow& t) {
        m.callDepth = 0;
        m.reportUncaught(t.value);
    }
}

void Interaction::clipEvent(uint32_t event, const char* handler) {
    Machine& m = stage_.machine();
    stage_.forEachClipNewestFirst([&](MovieClip& clip) {
        DisplayHandle alive = clip.handle();
        if (clip.clipActions)
            for (const ClipAction& action : clip.clipActions->records)
                if ((action.events & event) && alive) m.runFrameScript(clip, action.actions);
        if (handler && alive && m.version() >= 6) callHandler(clip, handler);
    });
}

void Interaction::notifyListeners(const char* source, const char* message, std::span<Value> args) {
    Machine& m = stage_.machine();
    if (m.abandoned) return;
    try {
        Value target = m.get(m.global, source);
        if (target.isObject()) avm1::broadcast(m, target.object, message, args);
    } catch (const avm1::ScriptAbort& a) {
        m.diagnostic(a.why);
        m.callDepth = 0;
    } catch (const avm1::ScriptThrow& t) {
        m.callDepth = 0;
        m.reportUncaught(t.value);
    }
}

void Interaction::mouseMoved() {
    moveDragged();
    clipEvent(clipEvents::MouseMove, "onMouseMove");
    notifyListeners("Mouse", "onMouseMove");
    // What the Tab key rolled over stays until the mouse really moves.
    const InputState& in = stage_.input();
    bool moved = in.mouseX != lastMouse_.x || in.mouseY != lastMouse_.y;
    lastMouse_ = {float(in.mouseX), float(in.mouseY)};
    focusShown_ = false;
    if (keyboardHover_ && !moved) return;
    keyboardHover_ = false;
    updateHover();
}

void Interaction::mouseDown() {
    clipEvent(clipEvents::MouseDown, "onMouseDown");
    notifyListeners("Mouse", "onMouseDown");
    updateHover(true);  // the press itself is not a drag from elsewhere
    focusClicked();
    if (DisplayObject* obj = hovered_.get()) {
        pressed_ = hovered_;
        pressedInside_ = true;
        transition(*obj, Transition::Press);
    }
}

void Interaction::mouseUp() {
    clipEvent(clipEvents::MouseUp, "onMouseUp");
    notifyListeners("Mouse", "onMouseUp");
    DisplayObject* obj = pressed_.get();
    pressed_ = {};
    // A menu dragged onto is released like one pressed.
    if (DisplayObject* menu = hovered_.get(); !obj && menu) transition(*menu, Transition::Release);
    if (obj) {
        bool inside = pressedInside_ &&
                      obj == pickInteractive(stage_, stage_.input().mouseX, stage_.input().mouseY);
        transition(*obj, inside ? Transition::Release : Transition::ReleaseOutside);
        if (!inside) hovered_ = {};
    }
    updateHover();
}

void Interaction::updateHover(bool pressing) {
    const InputState& in = stage_.input();
    DisplayObject* under = pickInteractive(stage_, in.mouseX, in.mouseY);
    DisplayObject* was = hovered_.get();
    auto isMenu = [](DisplayObject* o) {
        return o && o->kind() == DisplayKind::Button &&
               static_cast<Button*>(o)->button().trackAsMenu;
    };
    if (in.buttons[size_t(MouseButton::Left)] && !pressed_ && !pressing) {
        // Held down elsewhere: only menus follow the mouse until it is released.
        if (was != under) {
            if (isMenu(was)) transition(*was, Transition::MenuDragOut);
            if (isMenu(under)) transition(*under, Transition::MenuDragOver);
        }
        hovered_ = isMenu(under) ? under->handle() : DisplayHandle{};
        return;
    }
    if (DisplayObject* pressed = pressed_.get()) {
        // While pressed, only the pressed object hears of the mouse leaving
        // and coming back; menus roll over as the mouse drags across them.
        bool over = under == pressed;
        if (over != pressedInside_) {
            pressedInside_ = over;
            transition(*pressed, over ? Transition::DragOver : Transition::DragOut);
        }
        if (was != under) {
            if (was != pressed && isMenu(was)) transition(*was, Transition::MenuDragOut);
            if (under != pressed && isMenu(under)) transition(*under, Transition::MenuDragOver);
        }
        hovered_ = under ? under->handle() : DisplayHandle{};
        return;
    }
    if (was == under) return;
    hovered_ = under ? under->handle() : DisplayHandle{};
    if (was) transition(*was, Transition::RollOut);
    if (under && hovered_) transition(*under, Transition::RollOver);
}

void Interaction::transition(DisplayObject& obj, Transition t) {
    using namespace buttonConditions;
    struct Step {
        uint16_t condition;
        uint32_t clipEvent;
        const char* handler;
        ButtonState state;
        int sound;  // in DefineButtonSound's order, -1 for none
    };
    static constexpr Step kSteps[] = {
        {IdleToOverUp, clipEvents::RollOver, "onRollOver", ButtonState::Over, 1},
        {OverUpToIdle, clipEvents::RollOut, "onRollOut", ButtonState::Up, 0},
        {OverUpToOverDown, clipEvents::Press, "onPress", ButtonState::Down, 2},
        {OverDownToOverUp, clipEvents::Release, "onRelease", ButtonState::Over, 3},
        {OverDownToOutDown, clipEvents::DragOut, "onDragOut", ButtonState::Over, -1},
        {OutDownToOverDown, clipEvents::DragOver, "onDragOver", ButtonState::Down, -1},
        {OutDownToIdle, clipEvents::ReleaseOutside, "onReleaseOutside", ButtonState::Up, 0},
        {IdleToOverDown, clipEvents::DragOver, "onDragOver", ButtonState::Down, -1},
        {OverDownToIdle, clipEvents::DragOut, "onDragOut", ButtonState::Up, -1},
    };
    const Step& step = kSteps[size_t(t)];
    Machine& m = stage_.machine();
    DisplayHandle alive = obj.handle();
    if (obj.kind() == DisplayKind::Button) {
        auto& button = static_cast<Button&>(obj);
        const ButtonCharacter& definition = button.button();
        stage_.setButtonState(button, step.state);
        if (definition.sounds && step.sound >= 0) {
            const ButtonSound& sound = definition.sounds->sounds[size_t(step.sound)];
            if (sound.soundId && stage_.soundPlayer())
                stage_.soundPlayer()->startButtonSound(sound.soundId, sound.info, button);
        }
        MovieClip* target = actionTarget(button);
        if (target) {
            if (definition.version == 1) {
                if (t == Transition::Release) m.runFrameScript(*target, definition.actions);
            } else {
                for (const ButtonCondAction& action : definition.condActions)
                    if ((action.conditions & step.condition) && alive)
                        m.runFrameScript(*target, action.actions);
            }
        }
    } else if (MovieClip* clip = obj.asClip(); clip && clip->clipActions) {
        for (const ClipAction& action : clip->clipActions->records)
            if ((action.events & step.clipEvent) && alive) m.runFrameScript(*clip, action.actions);
    }
    if (alive && m.version() >= 6) callHandler(obj, step.handler);
}

DisplayObject* Interaction::keyTarget() const {
    // Text fields have no key handlers of their own; buttons and clips do,
    // while the focus shows (moving the mouse hides it).
    DisplayObject* focused = focus_.get();
    if (!focused || !focusShown_ || focused->kind() == DisplayKind::EditText) return nullptr;
    return focused;
}

void Interaction::keyDown(const InputEvent& e) {
    clipEvent(clipEvents::KeyDown, nullptr);
    if (DisplayObject* target = keyTarget()) callHandler(*target, "onKeyDown");
    notifyListeners("Key", "onKeyDown");
    int key = buttonKeyCode(e.keyCode, e.character);
    // Tab moves the focus unless a button or clip waits for it.
    if (key && keyPress(key)) return;
    if (e.keyCode == 9) {
        tabFocus(stage_.input().keys[16]);
        return;
    }
    // Enter and Space press and release the focused button or clip, where
    // the focus is drawn (_focusrect).
    DisplayObject* target = keyTarget();
    if ((e.keyCode == 13 || e.keyCode == 32) && target && focusRect && !pressed_ &&
        takesMouseEvents(stage_, *target)) {
        DisplayHandle alive = target->handle();
        transition(*target, Transition::Press);
        if (DisplayObject* still = alive.get()) transition(*still, Transition::Release);
    }
}

void Interaction::keyUp(const InputEvent&) {
    clipEvent(clipEvents::KeyUp, nullptr);
    if (DisplayObject* target = keyTarget()) callHandler(*target, "onKeyUp");
    notifyListeners("Key", "onKeyUp");
}

bool Interaction::keyPress(int buttonKey) {
    Machine& m = stage_.machine();
    // Every visible clip placed that waits for this key, and the first
    // enabled, visible button that does (one button takes a key), from the top.
    struct Waiting {
        DisplayHandle obj;
        MovieClip* target;  // where the actions run
        std::span<const uint8_t> actions;
    };
    std::vector<Waiting> waiting;
    bool buttonTook = false;
    std::function<void(Container&)> visit = [&](Container& c) {
        for (auto it = c.children.rbegin(); it != c.children.rend(); ++it) {
            DisplayObject& child = *it->second;
            if (!child.visible) continue;
            if (child.kind() == DisplayKind::Button) {
                MovieClip* target = actionTarget(child);
                if (buttonTook || !target || !enabled(m, child)) continue;
                for (const ButtonCondAction& action :
                     static_cast<Button&>(child).button().condActions)
                    if (action.keyCode == buttonKey) {
                        waiting.push_back({child.handle(), target, action.actions});
                        buttonTook = true;
                    }
            } else if (MovieClip* clip = child.asClip()) {
                if (clip->clipActions && (clip->clipActions->allEvents & clipEvents::KeyPress))
                    for (const ClipAction& action : clip->clipActions->records)
                        if ((action.events & clipEvents::KeyPress) && action.keyCode == buttonKey)
                            waiting.push_back({clip->handle(), clip, action.actions});
                visit(*clip);
            }
        }
    };
    visit(stage_.root());
    for (const Waiting& w : waiting)
        if (w.obj && !m.abandoned) m.runFrameScript(*w.target, w.actions);
    return !waiting.empty();
}

bool Interaction::handCursor() {
    DisplayObject* obj = hovered_.get();
    if (!obj || !pointerShown) return false;
    if (!obj->scriptObject) return true;
    Value v = readProperty(stage_.machine(), obj->scriptObject, "useHandCursor");
    return v.isUndefined() || stage_.machine().toBoolean(v);
}

bool Interaction::setFocus(DisplayObject* obj) {
    DisplayObject* old = focus_.get();
    focusShown_ = true;
    if (old == obj) return false;
    Machine& m = stage_.machine();
    focus_ = obj ? obj->handle() : DisplayHandle{};
    auto objectOf = [&](DisplayObject* d) { return d ? Value(m.clipObject(*d)) : Value::null(); };
    if (old) {
        Value args[] = {objectOf(obj)};
        callHandler(*old, "onKillFocus", args);
    }
    if (obj) {
        Value args[] = {objectOf(old)};
        callHandler(*obj, "onSetFocus", args);
    }
    Value args[] = {objectOf(old), objectOf(obj)};
    notifyListeners("Selection", "onSetFocus", args);
    return true;
}

void Interaction::focusClicked() {
    // A click gives the focus to a selectable text field under the mouse
    // (buttons take the click first) and takes it from anything else.
    DisplayObject* target = nullptr;
    if (!hovered_) {
        const InputState& in = stage_.input();
        EditText* field = fieldUnder(stage_.root(), in.mouseX, in.mouseY);
        if (field && field->model(stage_.movie()).selectable) target = field;
    }
    setFocus(target);
}

void Interaction::windowFocusLost() {
    if (DisplayObject* was = hovered_.get(); was && keyboardHover_) {
        hovered_ = {};
        keyboardHover_ = false;
        transition(*was, Transition::RollOut);
    }
    setFocus(nullptr);
    focusShown_ = false;
}

void Interaction::dropFocusWithin(DisplayObject& obj) {
    for (DisplayObject* o = focus_.get(); o; o = o->parent)
        if (o == &obj) {
            setFocus(nullptr);
            return;
        }
}

void Interaction::tabFocus(bool backwards) {
    DisplayObject* next = nextInTabOrder(stage_, focus_.get(), backwards);
    if (!next) return;
    // A text field the Tab key reaches, even the one it leaves, has all its text selected.
    if (next->kind() == DisplayKind::EditText)
        static_cast<EditText*>(next)->model(stage_.movie()).selectAll();
    if (next == focus_.get()) return;
    // The Tab key rolls out of what the mouse or the last Tab was over and
    // over what it focuses, as the mouse would.
    DisplayObject* was = hovered_.get();
    hovered_ = {};
    keyboardHover_ = false;
    if (was && !pressed_) transition(*was, Transition::RollOut);
    if (next->alive() && !pressed_ && takesMouseEvents(stage_, *next)) {
        hovered_ = next->handle();
        keyboardHover_ = true;
        transition(*next, Transition::RollOver);
    }
    if (next->alive()) setFocus(next);
}

void Interaction::startDrag(DisplayObject& obj, bool lockCenter, std::optional<Rect> bounds) {
    drag_.target = obj.handle();
    drag_.bounds = bounds;
    drag_.offset = {0, 0};
    if (!lockCenter && obj.parent) {
        Transform inverse;
        if (toStage(*obj.parent).inverted(inverse)) {
            const InputState& in = stage_.input();
            Point mouse = inverse.apply({float(in.mouseX), float(in.mouseY)});
            drag_.offset = {float(obj.matrix.tx) - mouse.x, float(obj.matrix.ty) - mouse.y};
        }
    }
    moveDragged();
}

void Interaction::stopDrag() { drag_ = {}; }

void Interaction::moveDragged() {
    DisplayObject* obj = drag_.target.get();
    if (!obj) return;
    Point mouse{float(stage_.input().mouseX), float(stage_.input().mouseY)};
    if (obj->parent) {
        Transform inverse;
        if (!toStage(*obj->parent).inverted(inverse)) return;
        mouse = inverse.apply(mouse);
    }
    double x = mouse.x + drag_.offset.x, y = mouse.y + drag_.offset.y;
    if (drag_.bounds) {
        x = std::clamp<double>(x, drag_.bounds->xMin,
                               std::max(drag_.bounds->xMin, drag_.bounds->xMax));
        y = std::clamp<double>(y, drag_.bounds->yMin,
                               std::max(drag_.bounds->yMin, drag_.bounds->yMax));
    }
    obj->matrix.tx = x;
    obj->matrix.ty = y;
    obj->placedByScript = true;
}

void Interaction::afterTick() {
    moveDragged();
    // What moved under a still mouse, or went away, rolls over and out
    // (what the Tab key rolled over stays).
    if (!keyboardHover_ || !hovered_) {
        keyboardHover_ = false;
        updateHover();
    }
}

void Interaction::resize(int width, int height) {
    bool changed = width != stageSettings.viewportWidth || height != stageSettings.viewportHeight;
    stageSettings.viewportWidth = width;
    stageSettings.viewportHeight = height;
    if (!changed || stageSettings.scaleMode != "noScale") return;
    notifyListeners("Stage", "onResize");
    stage_.runActions();
}

double Interaction::stageWidth() const {
    if (stageSettings.scaleMode == "noScale" && stageSettings.viewportWidth > 0)
        return stageSettings.viewportWidth;
    return std::round(stage_.movie().info.widthTwips / 20.0);
}

double Interaction::stageHeight() const {
    if (stageSettings.scaleMode == "noScale" && stageSettings.viewportHeight > 0)
        return stageSettings.viewportHeight;
    return std::round(stage_.movie().info.heightTwips / 20.0);
}

}  // namespace swf
