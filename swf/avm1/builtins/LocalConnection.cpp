// LocalConnection: messages between movies on one computer. Nothing leaves
// the player: connections reach each other only within this player, so a
// movie may still talk to itself, and every other channel is unanswered.
#include "../Machine.h"
#include "Accessors.h"
#include "NoNetwork.h"

namespace swf::avm1 {

namespace {

// The player's channels, by name: the connection objects listening on them.
// Kept on the class so the collector sees them.
const char* const kChannels = "__channels";

Object* channels(Machine& m) {
    Value ctor = m.get(m.global, "LocalConnection");
    if (!ctor.isObject()) return nullptr;
    Value table = m.get(ctor.object, kChannels);
    return table.isObject() ? table.object : nullptr;
}

// A message's delivery after the frame: (sender, channel, method, args...).
Value deliver(Machine& m, Object*, std::span<Value> args) {
    Value sender = arg(args, 0);
    Object* table = channels(m);
    Value receiver = table ? m.get(table, m.toString(arg(args, 1))) : Value();
    std::string level = "error";
    if (receiver.isObject()) {
        const std::string method = m.toString(arg(args, 2));
        Value fn = m.get(receiver.object, method);
        level = "status";
        if (fn.isObject() && fn.object->callable()) {
            std::vector<Value> rest(args.begin() + std::min<size_t>(3, args.size()), args.end());
            m.call(fn, receiver, rest);
        }
    }
    Object* info = m.newPlain();
    m.set(info, "level", level);
    Value status[1] = {Value(info)};
    if (sender.isObject()) m.callMethod(sender, "onStatus", status);
    return {};
}

}  // namespace

void installLocalConnection(Machine& m) {
    Object* proto = m.newPlain();
    Object* ctor = defineClass(m, m.global, "LocalConnection", proto,
                               [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    m.defineOwn(ctor, kChannels, m.newObject(nullptr), propFlags::DontEnum | propFlags::DontDelete);
    const uint16_t hidden = propFlags::DontEnum | propFlags::DontDelete;
    auto method = [&](const std::string& name, NativeFunction fn) {
        m.defineOwn(proto, name, m.newFunction(std::move(fn)), hidden);
    };
    // A movie played from a file belongs to the local host.
    method("domain",
           [](Machine&, Object*, std::span<Value>) -> Value { return std::string("localhost"); });
    method("connect", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        Value name = arg(args, 0);
        Object* table = channels(m);
        if (!self || !table || !name.isString() || name.string.empty() ||
            name.string.find(':') != std::string::npos)
            return false;
        if (m.get(self, "__channel").isString()) return false;
        if (m.get(table, name.string).isObject()) return false;
        m.set(table, name.string, Value(self));
        m.defineOwn(self, "__channel", name, propFlags::DontEnum);
        return true;
    });
    method("close", [](Machine& m, Object* self, std::span<Value>) -> Value {
        Object* table = channels(m);
        Value name = self ? m.get(self, "__channel") : Value();
        if (table && name.isString()) {
            m.remove(table, name.string);
            m.remove(self, "__channel");
        }
        return {};
    });
    method("send", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self || args.size() < 2 || !args[0].isString() || !args[1].isString() ||
            args[1].string.empty())
            return false;
        Interval iv;
        iv.target = Value(m.newFunction(deliver));
        iv.args.push_back(Value(self));
        iv.args.insert(iv.args.end(), args.begin(), args.end());
        iv.once = true;
        m.addInterval(std::move(iv));
        return true;
    });
}

}  // namespace swf::avm1
