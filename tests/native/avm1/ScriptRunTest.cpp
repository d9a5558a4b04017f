// Scripts run as movies: functions and closures, registers, the collector,
// the limits for hostile scripts, and load actions that never leave.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptFixture.h"

namespace {

using avm1_tests::ScriptMovie;
using avm1_tests::traceOf;
using testing_support::ActionBuilder;
using Lines = std::vector<std::string>;

ActionBuilder traceString(ActionBuilder a, const std::string& s) { return a.pushString(s).trace(); }

// name = f() with no arguments.
ActionBuilder& callNoArgs(ActionBuilder& a, const std::string& fn) {
    return a.pushInt(0).pushString(fn).callFunction();
}

bool hasDiagnostic(swf::avm1::Machine& m, const std::string& part) {
    return std::any_of(m.diagnostics.begin(), m.diagnostics.end(),
                       [&](const std::string& d) { return d.find(part) != std::string::npos; });
}

TEST(Functions, ClosuresKeepTheirDefiningScope) {
    // function make() { var n = 0; return function() { n = n + 1; return n; }; }
    ActionBuilder inner;
    inner.pushString("n").pushString("n").getVariable().increment().setVariable();
    inner.pushString("n").getVariable().returnValue();
    ActionBuilder make;
    make.pushString("n").pushInt(0).defineLocal().defineFunction("", {}, inner).returnValue();
    ActionBuilder a;
    a.defineFunction("make", {}, make);
    a.pushString("f");
    callNoArgs(a, "make").setVariable();
    callNoArgs(a, "f").trace();
    callNoArgs(a, "f").trace();
    a.pushString("n").getVariable().trace();  // not visible outside
    EXPECT_EQ(traceOf(7, a), (Lines{"1", "2", "undefined"}));
}

TEST(Functions, Swf5FunctionsSeeOnlyGlobalsAndTheirClip) {
    // function make() { var n = "local"; return function() { trace(n); trace(v); }; }
    // v = "root"; o = {v: "object"}; f = make(); f(); o.f = f; o.f();
    ActionBuilder inner;
    inner.pushString("n").getVariable().trace().pushString("v").getVariable().trace();
    ActionBuilder make;
    make.pushString("n").pushString("local").defineLocal().defineFunction("", {}, inner);
    make.returnValue();
    ActionBuilder a;
    a.defineFunction("make", {}, make);
    a.pushString("v").pushString("root").setVariable();
    a.pushString("o").pushString("v").pushString("object").pushInt(1).initObject().setVariable();
    a.pushString("f");
    callNoArgs(a, "make").setVariable();
    callNoArgs(a, "f").pop();
    a.pushString("o").getVariable().pushString("f").pushString("f").getVariable().setMember();
    a.pushInt(0).pushString("o").getVariable().pushString("f").callMethod().pop();
    // An object's method still reads the timeline's variables, not the object's.
    EXPECT_EQ(traceOf(5, a), (Lines{"undefined", "root", "undefined", "root"}));
    EXPECT_EQ(traceOf(6, a), (Lines{"local", "root", "local", "root"}));
}

TEST(Functions, TimersNeedAnIntervalAndAMethodName) {
    struct Timer {
        std::vector<std::string> args;  // "f": a function, "o": an object, "": undefined
        const char* result;
    };
    for (const Timer& t : {Timer{{"f"}, "undefined"}, Timer{{"f", ""}, "1"},
                           Timer{{"o", "m"}, "undefined"}, Timer{{"o", "5", "10"}, "undefined"},
                           Timer{{"o", "m", "x"}, "1"}, Timer{{}, "undefined"}}) {
        ActionBuilder a;
        a.defineFunction("f", {}, ActionBuilder());
        a.pushString("o").pushInt(0).initObject().setVariable();
        for (auto it = t.args.rbegin(); it != t.args.rend(); ++it) {
            if (*it == "f" || *it == "o")
                a.pushString(*it).getVariable();
            else if (it->empty())
                a.pushUndefined();
            else if (*it == "m" || *it == "x")
                a.pushString(*it);
            else
                a.pushInt(std::stoi(*it));
        }
        a.pushInt(int(t.args.size())).pushString("setInterval").callFunction().trace();
        EXPECT_EQ(traceOf(8, a), Lines{t.result}) << t.args.size();
    }
}

TEST(Functions, Function2ParametersLiveInRegisters) {
    ActionBuilder body;
    body.pushRegister(1).pushRegister(2).add2().returnValue();
    ActionBuilder a;
    a.defineFunction2("add", {"x", "y"}, 3, 0x02 /* no this */, body);
    a.pushInt(3).pushInt(2).pushInt(2).pushString("add").callFunction().trace();
    a.pushString("a").pushInt(2).pushInt(2).pushString("add").callFunction().trace();
    EXPECT_EQ(traceOf(8, a), (Lines{"5", "2a"}));  // arguments arrive in reverse stack order
}

TEST(Functions, ConstantPoolAndObjectLiterals) {
    ActionBuilder a;
    a.constantPool({"o", "k", "v"});
    a.pushConstant(0).pushConstant(1).pushConstant(2).pushInt(1).initObject().setVariable();
    a.pushConstant(0).getVariable().pushConstant(1).getMember().trace();
    a.pushInt(3).pushInt(2).pushInt(1).pushInt(3).initArray().trace();
    EXPECT_EQ(traceOf(8, a), (Lines{"v", "1,2,3"}));
}

TEST(Collector, CyclesAreFreedAndMemoryStaysFlat) {
    // Each frame makes five pairs of objects that point at each other and
    // drops the previous ones.
    ActionBuilder frame;
    for (int i = 0; i < 5; ++i) {
        frame.pushString("a").pushInt(0).pushString("Object").newObject().setVariable();
        frame.pushString("b").pushInt(0).pushString("Object").newObject().setVariable();
        frame.pushString("a")
            .getVariable()
            .pushString("b")
            .pushString("b")
            .getVariable()
            .setMember();
        frame.pushString("b")
            .getVariable()
            .pushString("a")
            .pushString("a")
            .getVariable()
            .setMember();
    }
    ScriptMovie movie(8, {frame, frame});
    movie.tick(1000);
    size_t early = movie.machine().objectCount();
    movie.tick(9000);
    size_t late = movie.machine().objectCount();
    EXPECT_LT(late, 25000u);  // 100,000 objects were made
    EXPECT_LE(late, early + 10000);
    // The last pair is still reachable and intact.
    auto& m = movie.machine();
    swf::avm1::Value a = m.get(m.rootClipObject(), "a");
    ASSERT_TRUE(a.isObject());
    EXPECT_EQ(m.get(m.get(m.get(a.object, "b").object, "a").object, "b").object,
              m.get(a.object, "b").object);
}

TEST(Limits, EndlessLoopIsAbandonedAndTheMoviePlaysOn) {
    ActionBuilder loop = traceString(ActionBuilder(), "start");
    loop.jump(-5);  // to itself
    ScriptMovie movie(8, {loop, traceString(ActionBuilder(), "frame 2")});
    movie.tick();
    EXPECT_EQ(movie.traced(), (Lines{"start", "frame 2"}));
    EXPECT_TRUE(hasDiagnostic(movie.machine(), "too long"));
}

TEST(Limits, EndlessRecursionStopsAtTheCallDepth) {
    ActionBuilder body;
    callNoArgs(body, "r").pop();
    ActionBuilder a;
    a.defineFunction("r", {}, body);
    callNoArgs(a, "r").pop();
    ScriptMovie movie(8, {a, traceString(ActionBuilder(), "frame 2")});
    movie.tick();
    EXPECT_EQ(movie.traced(), (Lines{"frame 2"}));
    EXPECT_TRUE(hasDiagnostic(movie.machine(), "call depth"));
}

TEST(Limits, EndlessAllocationStopsAtTheObjectCap) {
    ActionBuilder a;
    a.pushString("a").pushInt(0).pushString("Object").newObject().setVariable().jump(-32);
    ScriptMovie movie(8, {a, traceString(ActionBuilder(), "frame 2")});
    movie.tick();
    EXPECT_EQ(movie.traced(), (Lines{"frame 2"}));
    EXPECT_TRUE(hasDiagnostic(movie.machine(), "too many"));
    movie.tick(2);  // the garbage is collected between frames
    EXPECT_LT(movie.machine().objectCount(), 20000u);
}

TEST(Limits, DiagnosticsNeverReachTheTrace) {
    ActionBuilder a;
    a.pushString("x").jump(-11);  // an endless push overflows the operand stack
    ScriptMovie movie(8, {a, traceString(ActionBuilder(), "frame 2")});
    movie.tick();
    EXPECT_EQ(movie.traced(), (Lines{"frame 2"}));
    EXPECT_TRUE(hasDiagnostic(movie.machine(), "stack"));
}

TEST(NothingLeaves, EveryLoadAnswersAsFailed) {
    ActionBuilder a;
    a.getUrl("http://example.com/page", "_blank");
    a.getUrl("FSCommand:quit", "");
    a.pushString("http://example.com/vars")
        .pushString("_level0")
        .getUrl2(0x40 | 0x01);  // loadVariables
    a.pushString("http://example.com/movie.swf").pushString("_level1").getUrl2(0x40);  // loadMovie
    a.pushString("file:///etc/passwd").pushString("").getUrl2(0x02);                   // POST
    a.pushString("done").trace();
    ScriptMovie movie(8, {a});
    // Only the script's own line reaches the host; the refusals are diagnostics.
    EXPECT_EQ(movie.traced(), (Lines{"done"}));
    EXPECT_TRUE(hasDiagnostic(movie.machine(), "refused"));
}

}  // namespace
