// What `this` a script function sees by the way it is called, and the
// operand stack around an InitArray whose count the stack cannot hold.
#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace {

using avm1_tests::traceOf;
using testing_support::ActionBuilder;
using Lines = std::vector<std::string>;

// function f() { trace(this === _global); trace(this === undefined); }
ActionBuilder& defineThisTracer(ActionBuilder& a) {
    ActionBuilder body;
    body.pushString("this").getVariable().pushString("_global").getVariable().op(0x66).trace();
    body.pushString("this").getVariable().pushUndefined().op(0x66).trace();
    return a.defineFunction("f", {}, body);
}

TEST(FunctionCalls, ThisByTheWayOfTheCall) {
    struct Case {
        const char* what;
        void (*call)(ActionBuilder&);
        Lines expected;
    } cases[] = {
        {"f.call(undefined)",
         [](ActionBuilder& a) {
             a.pushUndefined().pushInt(1).pushString("f").getVariable().pushString("call");
             a.callMethod().pop();
         },
         {"true", "false"}},
        {"f.apply(null)",
         [](ActionBuilder& a) {
             a.pushNull().pushInt(1).pushString("f").getVariable().pushString("apply");
             a.callMethod().pop();
         },
         {"true", "false"}},
        {"f[\"\"]()",
         [](ActionBuilder& a) {
             a.pushInt(0).pushString("f").getVariable().pushString("").callMethod().pop();
         },
         {"false", "true"}},
        {"f()",
         [](ActionBuilder& a) { a.pushInt(0).pushString("f").callFunction().pop(); },
         {"false", "false"}},
    };
    for (auto& c : cases) {
        ActionBuilder a;
        defineThisTracer(a);
        c.call(a);
        EXPECT_EQ(traceOf(7, a), c.expected) << c.what;
    }
}

TEST(FunctionCalls, InitArrayPastTheStackLeavesItAlone) {
    ActionBuilder a;
    a.pushString("a").pushString("b").pushDouble(4294967297.0).initArray();
    a.trace().trace().trace();
    EXPECT_EQ(traceOf(7, a), (Lines{"undefined", "b", "a"}));
}

}  // namespace
