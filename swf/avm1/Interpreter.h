#pragma once
// The interpreter of action blocks: the operand stack, registers, the scope
// chain, and every action code of SWF 3 to 8.
#include <span>

#include "Machine.h"

namespace swf::avm1 {

class Interpreter {
public:
    // A frame script, a clip event or an init action of `clip`.
    static void runBlock(Machine& m, MovieClip& clip, std::span<const uint8_t> code);
    // A call of a function defined by a script. `home` is the prototype the
    // function is found on (null: this's): `super` reads home's prototype and
    // super() calls home's __constructor__. Without a this the function runs on
    // its timeline, unless `keepNoThis` (then this is undefined).
    static Value callFunction(Machine& m, Object* fn, const Value& self, std::span<Value> args,
                              Object* home, bool keepNoThis = false);
};

// What `super` is inside a method found on `home`, with the call's this.
Object* makeSuper(Machine& m, Object* thisObj, Object* home);

}  // namespace swf::avm1
