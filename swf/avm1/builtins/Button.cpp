// Button: the class of buttons' script objects (from SWF 6). Its prototype
// has enabled and useHandCursor of its own, and shares with clips only the
// depth and the Flash 8 effects, not the timeline methods.
#include "../Machine.h"

namespace swf::avm1 {

void installButton(Machine& m) {
    Object* proto = m.newPlain();
    m.buttonProto = proto;
    Object* ctor =
        m.newFunction([](Machine&, Object*, std::span<Value>) -> Value { return {}; }, proto);
    m.defineOwn(m.global, "Button", ctor, propFlags::DontEnum);
    // Scripts enumerate these on a button.
    m.defineOwn(proto, "enabled", true);
    m.defineOwn(proto, "useHandCursor", true);
    for (const char* name : {"getDepth", "filters", "blendMode", "cacheAsBitmap"}) {
        const Property* p = m.clipProto->findOwn(m.key(name));
        if (!p) continue;
        Property& copy = proto->addOwn(m.key(name), p->name, p->value, p->flags);
        copy.getter = p->getter;
        copy.setter = p->setter;
    }
}

}  // namespace swf::avm1
