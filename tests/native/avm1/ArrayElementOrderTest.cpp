// reverse, shift and unshift move elements one write at a time as the player
// does: a written element is made anew (last in enumeration order, no flags)
// unless it may not be deleted; enumeration shows the result.
#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace {

using avm1_tests::ScriptMovie;
using testing_support::ActionBuilder;

struct Move {
    const char* what;
    std::vector<int> elements;  // -1: a hole
    const char* flagged;        // an element given `flags` first ("" for none)
    int flags;
    const char* method;
    std::vector<int> args;
    const char* values;  // the elements joined
    const char* order;   // enumeration order, newest first
};

class ArrayMoves : public testing::TestWithParam<Move> {};

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
}

TEST_P(ArrayMoves, LeaveTheElementsInThePlayersOrder) {
    const Move& c = GetParam();
    ActionBuilder a;
    a.pushString("a").pushInt(0).initArray().setVariable();
    for (size_t i = 0; i < c.elements.size(); ++i)
        if (c.elements[i] >= 0)
            a.pushString("a").getVariable().pushInt(int(i)).pushInt(c.elements[i]).setMember();
    if (*c.flagged) {
        a.pushInt(c.flags).pushString(c.flagged).pushString("a").getVariable();
        a.pushInt(3).pushString("ASSetPropFlags").callFunction().pop();
    }
    for (auto it = c.args.rbegin(); it != c.args.rend(); ++it) a.pushInt(*it);
    a.pushInt(int(c.args.size())).pushString("a").getVariable().pushString(c.method);
    a.callMethod().pop();
    a.pushString("a").getVariable().trace();
    ScriptMovie movie(8, {a});
    movie.tick();
    swf::avm1::Machine& m = movie.machine();
    ASSERT_EQ(movie.traced(), std::vector<std::string>{c.values}) << c.what;
    swf::avm1::Value array = m.get(m.rootClipObject(), "a");
    ASSERT_TRUE(array.isObject());
    EXPECT_EQ(joined(m.enumerate(array.object)), c.order) << c.what;
}

enum : int { DontEnum = 1, DontDelete = 2, ReadOnly = 4 };

INSTANTIATE_TEST_SUITE_P(
    Table, ArrayMoves,
    testing::Values(
        Move{"reverse swaps from the ends in", {1, 2, 3}, "", 0, "reverse", {}, "3,2,1", "2,0,1"},
        Move{"reverse writes holes too",
             {-1, -1, -1, 3},
             "",
             0,
             "reverse",
             {},
             "3,undefined,undefined,undefined",
             "2,1,3,0"},
        Move{"shift", {1, 2, 3}, "", 0, "shift", {}, "2,3", "1,0"},
        Move{"shift keeps an undeletable element in place",
             {1, 2, 3},
             "1",
             DontDelete,
             "shift",
             {},
             "2,3",
             "0,1"},
        Move{"shift leaves an undeletable last element",
             {1, 2, 3},
             "2",
             DontDelete,
             "shift",
             {},
             "2,3",
             "1,0,2"},
        Move{"shift writes nothing over a fixed element",
             {1, 2, 3},
             "0",
             DontDelete | ReadOnly,
             "shift",
             {},
             "1,3",
             "1,0"},
        Move{
            "a moved element loses its flags", {1, 2, 3}, "0", DontEnum, "shift", {}, "2,3", "1,0"},
        Move{"unshift moves from the top down",
             {1, 2, 3},
             "",
             0,
             "unshift",
             {42, 43, 44},
             "42,43,44,1,2,3",
             "2,1,0,3,4,5"},
        Move{"unshift with an undeletable first element",
             {1, 2, 3},
             "0",
             DontDelete,
             "unshift",
             {42, 43, 44},
             "42,43,44,1,2,3",
             "2,1,3,4,5,0"}),
    [](const testing::TestParamInfo<Move>& info) { return "Case" + std::to_string(info.index); });

TEST(ArrayMoves, ArrayLiteralsMakeTheirElementsFirstToLast) {
    ActionBuilder a;
    a.pushString("a").pushInt(3).pushInt(2).pushInt(1).pushInt(3).initArray().setVariable();
    ScriptMovie movie(8, {a});
    movie.tick();
    swf::avm1::Machine& m = movie.machine();
    swf::avm1::Value array = m.get(m.rootClipObject(), "a");
    ASSERT_TRUE(array.isObject());
    EXPECT_EQ(joined(m.enumerate(array.object)), "2,1,0");
}

TEST(ArrayMoves, PopAndPushOnAnObjectKeepItsLength) {
    // o = {0: "a", 1: "b", length: 2}; Array.prototype.pop.call(o)
    ActionBuilder a;
    a.pushString("o").pushString("0").pushString("a").pushString("1").pushString("b");
    a.pushString("length").pushInt(2).pushInt(3).initObject().setVariable();
    a.pushString("o").getVariable().pushInt(1);
    a.pushString("Array").getVariable().pushString("prototype").getMember();
    a.pushString("pop").getMember().pushString("call").callMethod().trace();
    a.pushString("o").getVariable().pushString("1").getMember().trace();
    a.pushString("o").getVariable().pushString("length").getMember().trace();
    // Array.prototype.push.call(o, "c")
    a.pushString("c").pushString("o").getVariable().pushInt(2);
    a.pushString("Array").getVariable().pushString("prototype").getMember();
    a.pushString("push").getMember().pushString("call").callMethod().trace();
    a.pushString("o").getVariable().pushString("1").getMember().trace();
    EXPECT_EQ(avm1_tests::traceOf(8, a),
              (std::vector<std::string>{"b", "undefined", "1", "2", "c"}));
}

}  // namespace
