// watch/unwatch on script objects, the comparison and conversion rules that
// differ by version, and the cap on the memory scripts may take.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptFixture.h"

namespace {

using avm1_tests::ScriptMovie;
using avm1_tests::traceOf;
using testing_support::ActionBuilder;
using Lines = std::vector<std::string>;

ActionBuilder& traceVar(ActionBuilder& a, const std::string& name) {
    return a.pushString(name).getVariable().trace();
}

// o = new Object();
ActionBuilder& newObjectNamed(ActionBuilder& a, const std::string& name) {
    return a.pushString(name).pushInt(0).pushString("Object").newObject().setVariable();
}

// obj.name = value (an int)
ActionBuilder& setInt(ActionBuilder& a, const std::string& obj, const std::string& name, int v) {
    return a.pushString(obj).getVariable().pushString(name).pushInt(v).setMember();
}

ActionBuilder& traceMember(ActionBuilder& a, const std::string& obj, const std::string& name) {
    return a.pushString(obj).getVariable().pushString(name).getMember().trace();
}

bool hasDiagnostic(swf::avm1::Machine& m, const std::string& part) {
    return std::any_of(m.diagnostics.begin(), m.diagnostics.end(),
                       [&](const std::string& d) { return d.find(part) != std::string::npos; });
}

TEST(Watch, TheWatcherSeesEachWriteAndWhatItAnswersIsStored) {
    // function w(name, old, nv, ud) { trace(name); trace(old); trace(nv); trace(ud); return nv * 2;
    // }
    ActionBuilder w;
    for (const char* p : {"name", "old", "nv", "ud"}) traceVar(w, p);
    w.pushString("nv").getVariable().pushInt(2).op(0x0C).returnValue();
    ActionBuilder a;
    a.defineFunction("w", {"name", "old", "nv", "ud"}, w);
    newObjectNamed(a, "o");
    setInt(a, "o", "p", 1);
    // trace(o.watch("p", w, "data"))
    a.pushString("data").pushString("w").getVariable().pushString("p").pushInt(3);
    a.pushString("o").getVariable().pushString("watch").callMethod().trace();
    setInt(a, "o", "p", 5);
    traceMember(a, "o", "p");
    // trace(o.watch("q", 1)): no function, no watcher
    a.pushInt(1).pushString("q").pushInt(2).pushString("o").getVariable();
    a.pushString("watch").callMethod().trace();
    for (int i = 0; i < 2; ++i)  // trace(o.unwatch("p")): only the first finds one
        a.pushString("p")
            .pushInt(1)
            .pushString("o")
            .getVariable()
            .pushString("unwatch")
            .callMethod()
            .trace();
    setInt(a, "o", "p", 7);
    traceMember(a, "o", "p");
    EXPECT_EQ(traceOf(8, a),
              (Lines{"true", "p", "1", "5", "data", "10", "false", "true", "false", "7"}));
}

TEST(Watch, AWatcherWritingItsOwnPropertyStopsNestingAndTheScriptGoesOn) {
    // function w(name, old, nv) { count++; o.p = nv + 1; return nv; }
    ActionBuilder w;
    w.pushString("count").pushString("count").getVariable().increment().setVariable();
    w.pushString("o").getVariable().pushString("p").pushString("nv").getVariable().increment();
    w.setMember().pushString("nv").getVariable().returnValue();
    ActionBuilder a;
    a.defineFunction("w", {"name", "old", "nv"}, w);
    a.pushString("count").pushInt(0).setVariable();
    newObjectNamed(a, "o");
    a.pushString("w").getVariable().pushString("p").pushInt(2);
    a.pushString("o").getVariable().pushString("watch").callMethod().pop();
    setInt(a, "o", "p", 0);
    traceVar(a, "count");
    traceMember(a, "o", "p");  // the outermost write is stored last
    a.pushString("done").trace();
    ScriptMovie movie(8, {a});
    EXPECT_EQ(movie.traced(), (Lines{"65", "0", "done"}));
    EXPECT_TRUE(movie.machine().diagnostics.empty());
}

struct Comparison {
    int version;
    ActionBuilder script;
    Lines expected;
};

TEST(VersionRules, ConversionsAndComparisonsFollowTheMovieVersion) {
    auto equalsNumbers = [](const std::string& x, const std::string& y) {
        ActionBuilder a;
        a.pushString(x).pushString(y).op(0x0E).trace();  // Equals: as numbers
        return a;
    };
    auto lessObjects = [] {
        ActionBuilder a;  // trace({} < 0)
        a.pushInt(0).pushString("Object").newObject().pushInt(0).op(0x48).trace();
        return a;
    };
    auto unescape = [](const std::string& s) {
        ActionBuilder a;
        a.pushString(s).pushInt(1).pushString("unescape").callFunction().trace();
        return a;
    };
    const Comparison cases[] = {
        {5, equalsNumbers("0x10", "16"), {"false"}},  // hex text is read from SWF 6 on
        {6, equalsNumbers("0x10", "16"), {"true"}},
        {5, equalsNumbers("010", "10"), {"true"}},  // and octal
        {6, equalsNumbers("010", "8"), {"true"}},
        {4, equalsNumbers("12.5abc", "12.5"), {"1"}},  // SWF 4 reads a prefix, prints 1
        {4, equalsNumbers("abc", "0"), {"1"}},
        {7, lessObjects(), {"false"}},  // no primitive: false, not undefined
        {8, unescape("a+b%41%zz%4"), {"a bAz"}},
    };
    for (const Comparison& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(traceOf(c.version, c.script), c.expected);
    }
}

TEST(VersionRules, OperandsAreConvertedInThePlayersOrder) {
    // function v() { trace(this.n); return 1; }  a = {n: "a", valueOf: v}; b = {n: "b", ...}
    ActionBuilder v;
    v.pushString("this").getVariable().pushString("n").getMember().trace().pushInt(1).returnValue();
    ActionBuilder setup;
    setup.defineFunction("v", {}, v);
    for (const char* name : {"a", "b"})
        setup.pushString(name)
            .pushString("n")
            .pushString(name)
            .pushString("valueOf")
            .pushString("v")
            .getVariable()
            .pushInt(2)
            .initObject()
            .setVariable();
    ActionBuilder add2 = setup, lessThan = setup, subtract = setup;
    add2.pushString("a").getVariable().pushString("b").getVariable().add2().pop();
    lessThan.pushString("a").getVariable().pushString("b").getVariable().op(0x48).pop();
    subtract.pushString("a").getVariable().pushString("b").getVariable().op(0x0B).pop();
    EXPECT_EQ(traceOf(8, add2), (Lines{"b", "a"}));  // Add2: the right side first
    EXPECT_EQ(traceOf(8, lessThan), (Lines{"a", "b"}));
    EXPECT_EQ(traceOf(8, subtract), (Lines{"a", "b"}));
}

TEST(Limits, ScriptMemoryIsCappedAndTheMoviePlaysOn) {
    // s = "x" doubled to 64 KiB; then endlessly: this[n] = s; n++
    ActionBuilder a;
    a.pushString("s").pushString("x").setVariable();
    for (int i = 0; i < 16; ++i)
        a.pushString("s")
            .pushString("s")
            .getVariable()
            .pushString("s")
            .getVariable()
            .add2()
            .setVariable();
    a.pushString("n").pushInt(0).setVariable();
    ActionBuilder loop;
    loop.pushString("n").getVariable().pushString("s").getVariable().setVariable();
    loop.pushString("n").pushString("n").getVariable().increment().setVariable();
    a.append(loop);
    a.jump(int16_t(-int(loop.body().size()) - 5));  // back to the loop's start
    ActionBuilder next;
    next.pushString("next frame").trace();
    ScriptMovie movie(8, {ActionBuilder(), a, next});  // the cap is set before frame 2
    movie.machine().maxScriptBytes = size_t(4) << 20;
    movie.tick(2);
    EXPECT_EQ(movie.traced(), (Lines{"next frame"}));
    EXPECT_TRUE(hasDiagnostic(movie.machine(), "memory"));
    EXPECT_LT(movie.machine().scriptBytes(), size_t(5) << 20);
}

}  // namespace
