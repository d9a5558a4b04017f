// Key: what the keyboard holds and the last key pressed, with listeners told
// of onKeyDown and onKeyUp by the stage.
#include "../../display/Stage.h"
#include "../Machine.h"

namespace swf::avm1 {

namespace {

bool validCode(double code) { return code >= 0 && code < 256; }

}  // namespace

void installKey(Machine& m) {
    Object* key = m.newPlain();
    m.defineOwn(m.global, "Key", key, propFlags::DontEnum);
    initializeBroadcaster(m, key);
    const uint16_t constant = propFlags::DontEnum | propFlags::DontDelete | propFlags::ReadOnly;
    const std::pair<const char*, int> codes[] = {
        {"ALT", 18},    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46},
        {"DOWN", 40},   {"END", 35},      {"ENTER", 13},    {"ESCAPE", 27},  {"HOME", 36},
        {"INSERT", 45}, {"LEFT", 37},     {"PGDN", 34},     {"PGUP", 33},    {"RIGHT", 39},
        {"SHIFT", 16},  {"SPACE", 32},    {"TAB", 9},       {"UP", 38},
    };
    for (auto [name, code] : codes) m.defineOwn(key, name, double(code), constant);
    defineMethod(m, key, "isDown", [](Machine& m, Object*, std::span<Value> args) -> Value {
        double code = m.toNumber(arg(args, 0));
        return validCode(code) && m.stage().input().keys[size_t(code)];
    });
    defineMethod(m, key, "isToggled", [](Machine& m, Object*, std::span<Value> args) -> Value {
        double code = m.toNumber(arg(args, 0));
        return validCode(code) && m.stage().input().toggled[size_t(code)];
    });
    defineMethod(m, key, "getCode", [](Machine& m, Object*, std::span<Value>) -> Value {
        return double(m.stage().input().lastKey);
    });
    defineMethod(m, key, "getAscii", [](Machine& m, Object*, std::span<Value>) -> Value {
        return double(m.stage().input().lastCharacter);
    });
}

}  // namespace swf::avm1
