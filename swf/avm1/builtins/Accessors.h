#pragma once
// Native getter/setter properties for the built-in classes that expose
// state through properties (XMLNode.firstChild, Rectangle.width, ...).
#include "../Machine.h"

namespace swf::avm1 {

// A property read through `get` and, when given, written through `set`;
// without a setter, writes are ignored.
inline void defineAccessor(Machine& m, Object* on, const std::string& name, NativeFunction get,
                           NativeFunction set = nullptr,
                           uint16_t flags = propFlags::DontEnum | propFlags::DontDelete) {
    m.defineOwn(on, name, Value(), flags);
    Property* p = on->findOwn(m.key(name));
    p->getter = m.newFunction(std::move(get));
    p->setter =
        set ? m.newFunction(std::move(set))
            : m.newFunction([](Machine&, Object*, std::span<Value>) -> Value { return {}; });
}

// A class constructor whose instances are set up by `init` on the new
// object, so that subclasses calling super() get the same set-up.
inline Object* defineClass(Machine& m, Object* on, const std::string& name, Object* proto,
                           NativeFunction init) {
    Object* ctor = m.newFunction(std::move(init), proto);
    m.defineOwn(on, name, ctor, propFlags::DontEnum);
    return ctor;
}

}  // namespace swf::avm1

namespace swf::avm1 {

// A package object such as flash.geom under the global object, made on first
// use so that each class family can add its own package to `flash`.
inline Object* packageObject(Machine& m, const std::string& dotted) {
    Object* at = m.global;
    size_t start = 0;
    while (start <= dotted.size()) {
        size_t dot = dotted.find('.', start);
        if (dot == std::string::npos) dot = dotted.size();
        const std::string part = dotted.substr(start, dot - start);
        Value v = m.get(at, part);
        if (!v.isObject()) {
            Object* pkg = m.newPlain();
            m.defineOwn(at, part, pkg, propFlags::DontEnum);
            v = Value(pkg);
        }
        at = v.object;
        start = dot + 1;
    }
    return at;
}

}  // namespace swf::avm1
