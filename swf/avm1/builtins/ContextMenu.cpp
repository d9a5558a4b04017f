// ContextMenu and ContextMenuItem: the menu a movie offers on a right click.
// A screen saver shows no menu, so these stay plain objects a script builds,
// copies and reads back.
#include "../Machine.h"
#include "Accessors.h"

namespace swf::avm1 {

namespace {

// The player's own entries, listed save first when enumerated.
const char* const kBuiltInItems[] = {"print", "forward_back", "rewind", "loop",
                                     "play",  "quality",      "zoom",   "save"};

Value copyMenu(Machine& m, Object* self) {
    std::vector<Value> args{m.get(self, "onSelect")};
    Value copy = m.construct(m.get(m.global, "ContextMenu"), args);
    if (!copy.isObject()) return copy;
    Value builtIn = m.get(self, "builtInItems");
    Value copiedBuiltIn = m.get(copy.object, "builtInItems");
    if (builtIn.isObject() && copiedBuiltIn.isObject()) {
        for (const char* name : kBuiltInItems)
            m.set(copiedBuiltIn.object, name, m.get(builtIn.object, name));
    }
    Value custom = m.get(self, "customItems");
    std::vector<Value> items;
    if (custom.isObject()) {
        for (const Value& item : m.arrayItems(custom.object)) {
            items.push_back(item.isObject() ? m.callMethod(item, "copy", {}) : item);
        }
    }
    m.set(copy.object, "customItems", m.newArray(items));
    return copy;
}

void installMenu(Machine& m) {
    Object* proto = m.newPlain();
    defineClass(m, m.global, "ContextMenu", proto,
                [](Machine& m, Object* self, std::span<Value> args) -> Value {
                    if (!self) return {};
                    m.set(self, "onSelect", arg(args, 0));
                    Object* builtIn = m.newPlain();
                    for (const char* name : kBuiltInItems) m.set(builtIn, name, true);
                    m.set(self, "builtInItems", builtIn);
                    m.set(self, "customItems", m.newArray());
                    return {};
                });
    defineMethod(m, proto, "copy", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return self ? copyMenu(m, self) : Value();
    });
    defineMethod(m, proto, "hideBuiltInItems",
                 [](Machine& m, Object* self, std::span<Value>) -> Value {
                     Value builtIn = self ? m.get(self, "builtInItems") : Value();
                     if (builtIn.isObject()) {
                         for (const char* name : kBuiltInItems) m.set(builtIn.object, name, false);
                     }
                     return {};
                 });
}

void installMenuItem(Machine& m) {
    Object* proto = m.newPlain();
    defineClass(m, m.global, "ContextMenuItem", proto,
                [](Machine& m, Object* self, std::span<Value> args) -> Value {
                    if (!self) return {};
                    auto flag = [&](size_t i, bool otherwise) {
                        return i < args.size() ? Value(m.toBoolean(args[i])) : Value(otherwise);
                    };
                    m.set(self, "caption", arg(args, 0));
                    m.set(self, "onSelect", arg(args, 1));
                    m.set(self, "separatorBefore", flag(2, false));
                    m.set(self, "enabled", flag(3, true));
                    m.set(self, "visible", flag(4, true));
                    return {};
                });
    defineMethod(m, proto, "copy", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (!self) return {};
        std::vector<Value> args;
        for (const char* name : {"caption", "onSelect", "separatorBefore", "enabled", "visible"})
            args.push_back(m.get(self, name));
        return m.construct(m.get(m.global, "ContextMenuItem"), args);
    });
}

}  // namespace

void installContextMenu(Machine& m) {
    installMenu(m);
    installMenuItem(m);
}

}  // namespace swf::avm1
