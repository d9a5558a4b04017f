// AsBroadcaster: listener lists on any object (Key, Mouse, Stage and the
// scripts' own broadcasters share its three methods).
#include "../Machine.h"

namespace swf::avm1 {

namespace {

Object* listenersOf(Machine& m, Object* self) {
    if (!self) return nullptr;
    Value list = m.get(self, "_listeners");
    return list.isObject() ? list.object : nullptr;
}

Value addListener(Machine& m, Object* self, std::span<Value> args) {
    Object* list = listenersOf(m, self);
    if (!list) return true;
    Value listener = arg(args, 0);
    // A listener added twice is still called once.
    std::vector<Value> items = m.arrayItems(list);
    std::erase_if(items, [&](const Value& v) { return m.strictEquals(v, listener); });
    items.push_back(listener);
    m.setArrayItems(list, items);
    return true;
}

Value removeListener(Machine& m, Object* self, std::span<Value> args) {
    Object* list = listenersOf(m, self);
    if (!list) return false;
    Value listener = arg(args, 0);
    std::vector<Value> items = m.arrayItems(list);
    for (auto it = items.begin(); it != items.end(); ++it)
        if (m.strictEquals(*it, listener)) {
            items.erase(it);
            m.setArrayItems(list, items);
            return true;
        }
    return false;
}

Value broadcastMessage(Machine& m, Object* self, std::span<Value> args) {
    Object* list = listenersOf(m, self);
    if (!list || args.empty()) return {};
    std::string message = m.toString(args[0]);
    std::vector<Value> rest(args.begin() + 1, args.end());
    uint32_t count = m.arrayLength(list);
    // Listeners a handler removes are not skipped over: the list is read as it stands.
    for (uint32_t i = 0; i < count; ++i) {
        Value listener = m.arrayGet(list, i);
        if (!listener.isObject()) continue;
        std::vector<Value> callArgs = rest;
        m.callMethod(listener, message, callArgs);
    }
    return count > 0 ? Value(true) : Value();
}

}  // namespace

void initializeBroadcaster(Machine& m, Object* target) {
    Value broadcaster = m.get(m.global, "AsBroadcaster");
    if (!target || !broadcaster.isObject()) return;
    for (const char* name : {"broadcastMessage", "addListener", "removeListener"})
        m.defineOwn(target, name, m.get(broadcaster.object, name), propFlags::DontEnum);
    m.defineOwn(target, "_listeners", m.newArray(), propFlags::DontEnum);
}

void broadcast(Machine& m, Object* source, const std::string& message, std::span<Value> args) {
    if (!source || !listenersOf(m, source)) return;
    std::vector<Value> all{Value(message)};
    all.insert(all.end(), args.begin(), args.end());
    m.callMethod(source, "broadcastMessage", all);
}

void installAsBroadcaster(Machine& m) {
    Object* ctor = m.newFunction([](Machine&, Object*, std::span<Value>) -> Value { return {}; },
                                 m.newPlain());
    m.defineOwn(m.global, "AsBroadcaster", ctor, propFlags::DontEnum);
    defineMethod(m, ctor, "initialize", [](Machine& m, Object*, std::span<Value> args) -> Value {
        Value target = arg(args, 0);
        if (target.isObject()) initializeBroadcaster(m, target.object);
        return {};
    });
    defineMethod(m, ctor, "addListener", addListener);
    defineMethod(m, ctor, "removeListener", removeListener);
    defineMethod(m, ctor, "broadcastMessage", broadcastMessage);
}

}  // namespace swf::avm1
