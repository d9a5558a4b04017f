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
    // A call of a function defined by a script. `superProto` is the
    // prototype `super` reads (null: from this).
    static Value callFunction(Machine& m, Object* fn, const Value& self, std::span<Value> args,
                              Object* superProto);
};

// What `super` is inside a method: the parent prototype, with the call's this.
Object* makeSuper(Machine& m, Object* thisObj, Object* superProto);

}  // namespace swf::avm1
