// The collector: mark and sweep, run between frames only, when no action is
// running. Roots are the global object, the display list's script objects,
// the built-in prototypes and what intervals hold.
#include <functional>

#include "../display/Stage.h"
#include "Machine.h"

namespace swf::avm1 {

void Machine::markValue(const Value& v, std::vector<Object*>& work) {
    if (v.isObject()) mark(v.object, work);
}

void Machine::mark(Object* o, std::vector<Object*>& work) {
    if (o && !o->marked) {
        o->marked = true;
        work.push_back(o);
    }
}

namespace {

void markDisplay(DisplayObject& d, const std::function<void(Object*)>& mark) {
    if (d.scriptObject) mark(d.scriptObject);
    if (Container* c = d.asContainer())
        for (auto& [depth, child] : c->children) markDisplay(*child, mark);
}

}  // namespace

void Machine::collect() {
    std::vector<Object*> work;
    for (Object* o : {global, objectProto, functionProto, arrayProto, stringProto, numberProto,
                      booleanProto, clipProto, errorProto, objectCtor, arrayCtor})
        mark(o, work);
    for (Object* o : tempRoots_) mark(o, work);
    for (auto& [name, o] : registeredClasses) mark(o, work);
    for (const Interval& iv : intervals_) {
        markValue(iv.target, work);
        for (const Value& v : iv.args) markValue(v, work);
    }
    markDisplay(stage_.root(), [&](Object* o) { mark(o, work); });
    while (!work.empty()) {
        Object* o = work.back();
        work.pop_back();
        mark(o->proto, work);
        mark(o->interfaces, work);
        mark(o->superThis, work);
        mark(o->superHome, work);
        for (Object* s : o->scope) mark(s, work);
        markValue(o->primitive, work);
        if (o->watchers)
            for (const auto& [key, w] : *o->watchers) {
                mark(w.callback, work);
                markValue(w.userData, work);
            }
        for (const Property& p : o->properties()) {
            markValue(p.value, work);
            mark(p.getter, work);
            mark(p.setter, work);
        }
    }
    // Sweep: a clip's object that is freed must not stay on its display object.
    size_t kept = 0;
    bytes_ = 0;
    for (auto& slot : heap_) {
        if (slot->marked) {
            slot->marked = false;
            bytes_ += measure(*slot);
            heap_[kept++] = std::move(slot);
        } else if (DisplayObject* d = slot->clip.get(); d && d->scriptObject == slot.get()) {
            d->scriptObject = nullptr;
        }
    }
    heap_.resize(kept);
    collectAt_ = std::max<size_t>(10000, kept * 2);
    collectBytesAt_ = std::max(size_t(16) << 20, std::min(bytes_ * 2, maxScriptBytes / 2));
}

}  // namespace swf::avm1
