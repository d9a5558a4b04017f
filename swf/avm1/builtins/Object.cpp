// Object and Function.
#include <cmath>

#include "../Interpreter.h"
#include "../Machine.h"

namespace swf::avm1 {

namespace {

Object* constructorFunction(Machine& m, Object* proto, NativeFunction call,
                            NativeFunction construct) {
    Object* f = m.newFunction(std::move(call), proto);
    f->nativeConstruct = std::move(construct);
    return f;
}

}  // namespace

void installObject(Machine& m) {
    Object* proto = m.objectProto;
    NativeFunction make = [](Machine& m, Object*, std::span<Value> args) -> Value {
        Value v = arg(args, 0);
        if (v.isNullish()) return m.newPlain();
        return m.toObject(v);
    };
    // Called as a function with nothing to convert, Object answers a bare
    // object: no prototype, so it reads as "[type Object]".
    NativeFunction call = [make](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (arg(args, 0).isNullish()) return m.newObject(nullptr);
        return make(m, self, args);
    };
    Object* ctor = constructorFunction(m, proto, call, make);
    m.objectCtor = ctor;
    m.defineOwn(m.global, "Object", ctor, propFlags::DontEnum);

    defineMethod(m, proto, "toString", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (self && self->kind == ObjectKind::Function) return std::string("[type Function]");
        return std::string("[object Object]");
    });
    defineMethod(m, proto, "toLocaleString",
                 [](Machine& m, Object* self, std::span<Value>) -> Value {
                     return m.callMethod(Value(self), "toString", {});
                 });
    defineMethod(m, proto, "valueOf",
                 [](Machine&, Object* self, std::span<Value>) -> Value { return Value(self); });
    defineMethod(m, proto, "hasOwnProperty",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     if (!self || args.empty()) return false;
                     std::string name = m.toString(arg(args, 0));
                     if (name.empty()) return false;
                     // Every object holds its own __proto__.
                     if (name == "__proto__") return self->proto != nullptr;
                     if (self->kind == ObjectKind::Array && name == "length") return true;
                     return self->findOwn(m.key(name)) != nullptr;
                 });
    defineMethod(m, proto, "isPropertyEnumerable",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     if (!self) return false;
                     Property* p = self->findOwn(m.key(m.toString(arg(args, 0))));
                     return p && !(p->flags & propFlags::DontEnum);
                 });
    defineMethod(m, proto, "isPrototypeOf",
                 [](Machine&, Object* self, std::span<Value> args) -> Value {
                     Value v = arg(args, 0);
                     if (!self || !v.isObject()) return false;
                     int guard = 0;
                     for (Object* o = v.object->proto; o && guard < 256; o = o->proto, ++guard)
                         if (o == self) return true;
                     return false;
                 });
    defineMethod(m, proto, "addProperty",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     std::string name = m.toString(arg(args, 0));
                     Value getter = arg(args, 1), setter = arg(args, 2);
                     // The setter may be null, but it must be given.
                     if (!self || args.size() < 3 || name.empty() || !getter.isObject() || !getter.object->callable())
                         return false;
                     if (!setter.isNull() && !(setter.isObject() && setter.object->callable()) &&
                         !setter.isUndefined())
                         return false;
                     std::string k = m.key(name);
                     Property* p = self->findOwn(k);
                     if (!p) p = &self->addOwn(k, name, Value());
                     p->getter = getter.object;
                     p->setter = setter.isObject() ? setter.object : nullptr;
                     return true;
                 });
    defineMethod(m, proto, "watch", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (args.size() < 2) return false;
        return m.watch(self, m.toString(args[0]), args[1], arg(args, 2));
    });
    defineMethod(m, proto, "unwatch", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (args.empty()) return false;
        return m.unwatch(self, m.toString(args[0]));
    });
    defineMethod(m, ctor, "registerClass", [](Machine& m, Object*, std::span<Value> args) -> Value {
        // A function registers the class, null or undefined unregisters it;
        // anything else (or a missing argument) is refused.
        if (args.size() < 2) return false;
        std::string name = m.toString(args[0]);
        const Value& c = args[1];
        if (c.isObject() && c.object->callable()) {
            m.registeredClasses[name] = c.object;
            return true;
        }
        if (!c.isNullish()) return false;
        m.registeredClasses.erase(name);
        return true;
    });
}

void installFunction(Machine& m) {
    Object* proto = m.functionProto;
    proto->kind = ObjectKind::Function;
    Object* ctor = m.newFunction(
        [](Machine& m, Object*, std::span<Value>) -> Value { return m.newPlain(); }, proto);
    m.defineOwn(m.global, "Function", ctor, propFlags::DontEnum);
    defineMethod(m, proto, "call", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self) return {};
        Value thisValue = arg(args, 0);
        // Called on nothing, the function runs on the global object.
        if (thisValue.isNullish()) thisValue = m.global;
        std::span<Value> rest = args.empty() ? args : args.subspan(1);
        return m.call(Value(self), thisValue, rest);
    });
    defineMethod(m, proto, "apply", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self) return {};
        std::vector<Value> list;
        Value a = arg(args, 1);
        if (a.isObject()) list = m.arrayItems(a.object);
        Value thisValue = arg(args, 0);
        if (thisValue.isNullish()) thisValue = m.global;
        return m.call(Value(self), thisValue, list);
    });
}

}  // namespace swf::avm1
