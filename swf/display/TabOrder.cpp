#include "TabOrder.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "../avm1/Machine.h"
#include "HitTest.h"
#include "Stage.h"

namespace swf {

namespace {

using avm1::Machine;
using avm1::Value;

// Clip handlers that make a clip act as a button, and so take the focus.
const char* const kButtonHandlers[] = {"onPress",   "onRelease",  "onReleaseOutside", "onRollOver",
                                       "onRollOut", "onDragOver", "onDragOut"};

constexpr uint32_t kButtonClipEvents =
    clipEvents::Press | clipEvents::Release | clipEvents::ReleaseOutside | clipEvents::RollOver |
    clipEvents::RollOut | clipEvents::DragOver | clipEvents::DragOut;

Value property(Machine& m, DisplayObject& obj, const char* name) {
    if (!obj.scriptObject) return {};
    try {
        return m.get(obj.scriptObject, name);
    } catch (const avm1::ScriptThrow&) {
        return {};
    } catch (const avm1::ScriptAbort&) {
        return {};
    }
}

// A flag a script may set: undefined leaves the player's own choice.
bool flag(Machine& m, DisplayObject& obj, const char* name, bool fallback) {
    Value v = property(m, obj, name);
    return v.isUndefined() ? fallback : m.toBoolean(v);
}

// The tab index as the player orders by it, 32-bit and signed (text fields
// keep theirs unsigned); -1 or none means the object has no place of its own.
std::optional<int32_t> tabIndexOf(Machine& m, DisplayObject& obj) {
    Value v = property(m, obj, "tabIndex");
    if (v.isNullish()) return std::nullopt;
    double n = std::trunc(m.toNumber(v));
    int32_t index;
    if (n >= -2147483648.0 && n < 2147483648.0)
        index = int32_t(n);
    else if (n >= 0 && n < 4294967296.0)
        index = int32_t(uint32_t(n));
    else
        index = INT32_MIN;
    if (index == -1) return std::nullopt;
    return index;
}

void collect(Stage& stage, Container& container, std::vector<DisplayObject*>& out) {
    Machine& m = stage.machine();
    for (auto& [depth, child] : container.children) {
        DisplayObject& obj = *child;
        if (!obj.visible) continue;
        if (tabbable(stage, obj)) out.push_back(&obj);
        if (MovieClip* clip = obj.asClip(); clip && flag(m, *clip, "tabChildren", true))
            collect(stage, *clip, out);
    }
}

}  // namespace

bool actsAsButton(Stage& stage, MovieClip& clip) {
    if (clip.clipActions && (clip.clipActions->allEvents & kButtonClipEvents)) return true;
    if (!clip.scriptObject) return false;
    for (const char* name : kButtonHandlers)
        if (stage.machine().has(clip.scriptObject, name)) return true;
    return false;
}

bool takesFocus(Stage& stage, DisplayObject& obj) {
    switch (obj.kind()) {
        case DisplayKind::Button:
        case DisplayKind::EditText:
            return true;
        case DisplayKind::MovieClip:
            return actsAsButton(stage, *obj.asClip()) ||
                   flag(stage.machine(), obj, "focusEnabled", false);
        default:
            return false;
    }
}

bool tabbable(Stage& stage, DisplayObject& obj) {
    Machine& m = stage.machine();
    switch (obj.kind()) {
        case DisplayKind::Button:
            return flag(m, obj, "tabEnabled", true);
        case DisplayKind::EditText:
            return static_cast<EditText&>(obj).model(stage.movie()).editable &&
                   flag(m, obj, "tabEnabled", true);
        case DisplayKind::MovieClip:
            // A tab index of its own asks for a place too.
            return flag(m, obj, "tabEnabled",
                        actsAsButton(stage, *obj.asClip()) || tabIndexOf(m, obj).has_value());
        default:
            return false;
    }
}

std::vector<DisplayObject*> tabOrder(Stage& stage) {
    Machine& m = stage.machine();
    std::vector<DisplayObject*> objects;
    if (stage.root().visible && flag(m, stage.root(), "tabChildren", true))
        collect(stage, stage.root(), objects);

    struct Entry {
        DisplayObject* obj;
        std::optional<int32_t> index;
        Rect bounds;
    };
    std::vector<Entry> entries;
    bool custom = false;
    for (DisplayObject* obj : objects) {
        Entry e{obj, tabIndexOf(m, *obj), boundsUnder(*obj, toStage(*obj))};
        custom = custom || e.index.has_value();
        entries.push_back(e);
    }
    if (custom) {
        std::erase_if(entries, [](const Entry& e) { return !e.index; });
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return *a.index < *b.index; });
    } else {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.bounds.yMin != b.bounds.yMin) return a.bounds.yMin < b.bounds.yMin;
            return a.bounds.xMin < b.bounds.xMin;
        });
    }
    std::vector<DisplayObject*> order;
    for (const Entry& e : entries) order.push_back(e.obj);
    return order;
}

DisplayObject* nextInTabOrder(Stage& stage, DisplayObject* current, bool backwards) {
    std::vector<DisplayObject*> order = tabOrder(stage);
    if (order.empty()) return nullptr;
    auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end()) return backwards ? order.back() : order.front();
    size_t i = size_t(at - order.begin());
    size_t n = order.size();
    return order[backwards ? (i + n - 1) % n : (i + 1) % n];
}

}  // namespace swf
