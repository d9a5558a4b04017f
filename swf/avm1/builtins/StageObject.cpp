// The scripts' Stage object: the stage's size, scale mode, alignment, menu
// and display state, with listeners told of onResize and onFullScreen.
#include <cctype>

#include "../../display/Interaction.h"
#include "../../display/Stage.h"
#include "../Machine.h"

namespace swf::avm1 {

namespace {

// Works byte by byte on its own copy. The cast to unsigned char is needed because std::tolower is
// undefined for negative values, which bytes above 0x7F give where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Returns a reference, so the setters below write straight into the interaction's settings and the
// getters read the same object. Nothing is cached in the script object.
StageSettings& settings(Machine& m) { return m.stage().interaction().stageSettings; }

// Defines one property whose value comes from native code. With no `set` the property keeps only
// its getter, as width and height do.
void accessor(Machine& m, Object* on, const std::string& name, NativeFunction get,
              NativeFunction set = nullptr) {
    Property& p =
        on->addOwn(m.key(name), name, Value(), propFlags::DontEnum | propFlags::DontDelete);
    p.getter = m.newFunction(std::move(get));
    if (set) p.setter = m.newFunction(std::move(set));
}

// The modes by the names scripts read back; anything else shows all.
std::string scaleModeNamed(const std::string& name) {
    // Case is ignored in the comparison but the answer is the listed spelling, so "NOSCALE" is
    // stored as "noScale" and later comparisons can use exact text.
    for (const char* mode : {"showAll", "exactFit", "noBorder", "noScale"})
        if (lower(name) == lower(mode)) return mode;
    return "showAll";
}

// The sides named anywhere in the text, always in the order L, T, R, B.
std::string alignmentOf(const std::string& text) {
    // Each side is looked for once, so order and repeats in the input don't matter: "BL" and "blb"
    // both give "LB". Text with none of the four letters gives an empty string.
    std::string l = lower(text), out;
    for (char side : {'l', 't', 'r', 'b'})
        if (l.find(side) != std::string::npos) out += char(std::toupper(side));
    return out;
}

}  // namespace

void installStageObject(Machine& m) {
    Object* stage = m.newPlain();
    m.defineOwn(m.global, "Stage", stage, propFlags::DontEnum);
    initializeBroadcaster(m, stage);
    accessor(m, stage, "width", [](Machine& m, Object*, std::span<Value>) -> Value {
        return m.stage().interaction().stageWidth();
    });
    accessor(m, stage, "height", [](Machine& m, Object*, std::span<Value>) -> Value {
        return m.stage().interaction().stageHeight();
    });
    accessor(
        m, stage, "scaleMode",
        [](Machine& m, Object*, std::span<Value>) -> Value { return settings(m).scaleMode; },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            StageSettings& s = settings(m);
            std::string mode = scaleModeNamed(m.toString(arg(args, 0)));
            // Must be worked out before s.scaleMode is overwritten, since it compares the old mode
            // with the new one. Assigning the current mode again, or having no viewport width yet,
            // counts as no resize.
            bool resized = mode != s.scaleMode && (mode == "noScale" || s.scaleMode == "noScale") &&
                           s.viewportWidth > 0;
            // Stored before the broadcast, so a listener that reads the Stage finds the new mode.
            s.scaleMode = mode;
            // Leaving or entering the unscaled mode changes the size scripts see.
            if (resized && mode == "noScale") broadcast(m, self, "onResize", {});
            return {};
        });
    accessor(
        m, stage, "align",
        [](Machine& m, Object*, std::span<Value>) -> Value { return settings(m).align; },
        [](Machine& m, Object*, std::span<Value> args) -> Value {
            settings(m).align = alignmentOf(m.toString(arg(args, 0)));
            return {};
        });
    accessor(
        m, stage, "showMenu",
        [](Machine& m, Object*, std::span<Value>) -> Value { return settings(m).showMenu; },
        [](Machine& m, Object*, std::span<Value> args) -> Value {
            settings(m).showMenu = m.toBoolean(arg(args, 0));
            return {};
        });
    accessor(
        m, stage, "displayState",
        [](Machine& m, Object*, std::span<Value>) -> Value {
            return settings(m).fullScreen ? "fullScreen" : "normal";
        },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            // Case is ignored here too, while the getter answers "fullScreen" or "normal". Other
            // text leaves the state alone and tells no listener.
            std::string state = lower(m.toString(arg(args, 0)));
            if (state != "normal" && state != "fullscreen") return {};
            bool full = state == "fullscreen";
            // Assigning the present state ends here, so onFullScreen goes out only on a real
            // change.
            if (full == settings(m).fullScreen) return {};
            settings(m).fullScreen = full;
            Value event[] = {Value(full)};
            broadcast(m, self, "onFullScreen", event);
            return {};
        });
}

}  // namespace swf::avm1
