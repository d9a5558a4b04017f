// What `this` a script function sees by the way it is called, and what is
// left of the operand stack after an InitArray whose count the stack cannot
// hold, or a caught throw.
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

namespace {

TEST(TryCatch, CaughtThrowDropsOnlyWhatTheTryBlockPushed) {
    // try { <inside>; throw "e"; } catch (e) { trace(<top of the stack>); }
    auto run = [](void (*inside)(ActionBuilder&)) {
        ActionBuilder tryBody;
        inside(tryBody);
        tryBody.pushString("e").op(0x2A);
        ActionBuilder catchBody;
        catchBody.op(0x4C).trace();  // PushDuplicate
        ActionBuilder a;
        a.pushString("below").pushString("top");
        // Try with a catch into a variable named e.
        std::vector<uint8_t> header{1};
        auto u16 = [&](size_t v) {
            header.push_back(uint8_t(v));
            header.push_back(uint8_t(v >> 8));
        };
        u16(tryBody.body().size() + 3);  // the try block ends with a jump over the catch
        u16(catchBody.body().size());
        u16(0);
        header.push_back('e');
        header.push_back(0);
        a.raw(0x8F, header).append(tryBody).jump(int16_t(catchBody.body().size()));
        a.append(catchBody);
        return traceOf(7, a);
    };
    EXPECT_EQ(run([](ActionBuilder& t) { t.pushString("pushed"); }), Lines{"top"});
    EXPECT_EQ(run([](ActionBuilder& t) { t.pop(); }), Lines{"below"});
}

}  // namespace
