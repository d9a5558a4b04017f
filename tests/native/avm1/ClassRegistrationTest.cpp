// Class machinery of the script machine: which constructor super() runs,
// what Object.registerClass accepts, and which registers a function with few
// registers of its own reaches.
#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace {

using avm1_tests::traceOf;
using testing_support::ActionBuilder;
using Lines = std::vector<std::string>;

// name = function() { super(); trace(name); }, with no super() for "A".
ActionBuilder& defineTracingConstructor(ActionBuilder& a, const std::string& name) {
    ActionBuilder body;
    if (name != "A")
        body.pushInt(0).pushString("super").getVariable().pushUndefined().callMethod().pop();
    body.pushString(name).trace();
    return a.defineFunction(name, {}, body);
}

TEST(Super, ConstructorCallRunsTheOneThatMadeThePrototype) {
    // Prototypes made with new (no Extends): C.prototype = new B(),
    // B.prototype = new A(). super() in C runs B, B's in turn runs A.
    ActionBuilder a;
    for (const char* name : {"A", "B", "C"}) defineTracingConstructor(a, name);
    for (auto [sub, base] : {std::pair{"B", "A"}, std::pair{"C", "B"}}) {
        a.pushString(sub).getVariable().pushString("prototype");
        a.pushInt(0).pushString(base).newObject().setMember();
    }
    a.pushInt(0).pushString("C").newObject().pop();
    EXPECT_EQ(traceOf(8, a), (Lines{"A", "A", "B", "A", "B", "C"}));
}

TEST(Super, ConstructorCalledByNameRunsTheSuperclass) {
    // B = function() { super(); trace("B"); } with super() as CallFunction "super".
    ActionBuilder a;
    defineTracingConstructor(a, "A");
    ActionBuilder body;
    body.pushInt(0).pushString("super").callFunction().pop().pushString("B").trace();
    a.defineFunction("B", {}, body);
    a.pushString("B").getVariable().pushString("A").getVariable().op(0x69);  // Extends
    a.pushInt(0).pushString("B").newObject().pop();
    EXPECT_EQ(traceOf(8, a), (Lines{"A", "B"}));
}

TEST(RegisterClass, ReturnsWhetherTheClassArgumentWasUsable) {
    // The second argument: how to push it, and what registerClass answers.
    struct Case {
        const char* what;
        void (*push)(ActionBuilder&);
        const char* result;
    };
    const Case cases[] = {
        {"function", [](ActionBuilder& a) { a.defineFunction("", {}, ActionBuilder{}); }, "true"},
        {"null", [](ActionBuilder& a) { a.pushNull(); }, "true"},
        {"undefined", [](ActionBuilder& a) { a.pushUndefined(); }, "true"},
        {"number", [](ActionBuilder& a) { a.pushInt(12); }, "false"},
        {"string", [](ActionBuilder& a) { a.pushString("bar"); }, "false"},
        {"plain object", [](ActionBuilder& a) { a.pushInt(0).initObject(); }, "false"},
    };
    for (const Case& c : cases) {
        ActionBuilder a;
        c.push(a);
        a.pushString("sym").pushInt(2).pushString("Object").getVariable();
        a.pushString("registerClass").callMethod().trace();
        EXPECT_EQ(traceOf(8, a), Lines{c.result}) << c.what;
    }
}

TEST(RegisterClass, FewerThanTwoArgumentsIsRefused) {
    ActionBuilder a;
    for (int count : {0, 1}) {
        if (count == 1) a.pushString("sym");
        a.pushInt(count).pushString("Object").getVariable();
        a.pushString("registerClass").callMethod().trace();
    }
    EXPECT_EQ(traceOf(8, a), (Lines{"false", "false"}));
}

TEST(Registers, PastAFunctionsCountTheBlocksRegistersAnswer) {
    // The function has two registers; it reads and writes registers 1 to 3.
    ActionBuilder body;
    body.pushRegister(1).trace().pushRegister(3).trace();
    body.pushInt(7).storeRegister(1).pop().pushInt(9).storeRegister(3).pop();
    ActionBuilder a;
    a.defineFunction2("f", {}, 2, 0x02 /* no this */, body);
    for (int r = 1; r <= 3; ++r) a.pushInt(r * 10).storeRegister(uint8_t(r)).pop();
    a.pushInt(0).pushString("f").callFunction().pop();
    for (int r = 1; r <= 3; ++r) a.pushRegister(uint8_t(r)).trace();
    // Its own register 1 starts empty and stays its own; register 3 is the block's.
    EXPECT_EQ(traceOf(8, a), (Lines{"undefined", "30", "10", "20", "9"}));
}

TEST(Registers, PreloadsPastTheCountAreDropped) {
    // One register of its own: the preloaded _root (register 1) goes nowhere.
    ActionBuilder body;
    body.pushRegister(1).trace();
    ActionBuilder a;
    a.pushString("kept").storeRegister(1).pop();
    a.defineFunction2("g", {}, 1, 0x02 | 0x40 /* no this, preload _root */, body);
    a.pushInt(0).pushString("g").callFunction().pop();
    a.pushRegister(1).trace();
    EXPECT_EQ(traceOf(8, a), (Lines{"kept", "kept"}));
}

}  // namespace
