// Equality and ordering as each version of the player compares: NaN, bare
// objects, the SWF 4 actions' conversion order and their view of globals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ScriptFixture.h"

namespace {

using avm1_tests::traceOf;
using testing_support::ActionBuilder;
using Lines = std::vector<std::string>;
using Push = std::function<void(ActionBuilder&)>;

enum : uint8_t {
    Equals = 0x0E,
    Less = 0x0F,
    Less2 = 0x48,
    Equals2 = 0x49,
    StrictEquals = 0x66,
    Greater = 0x67,
};

Push number(double d) {
    return [d](ActionBuilder& a) { a.pushDouble(d); };
}
Push text(const char* s) {
    return [s](ActionBuilder& a) { a.pushString(s); };
}
Push variable(const char* name) {
    return [name](ActionBuilder& a) { a.pushString(name).getVariable(); };
}
Push boxedNumber(int v) {
    return [v](ActionBuilder& a) { a.pushInt(v).pushInt(1).pushString("Number").newObject(); };
}
Push undefinedValue() {
    return [](ActionBuilder& a) { a.pushUndefined(); };
}
Push nullValue() {
    return [](ActionBuilder& a) { a.pushNull(); };
}
// An object with no prototype, hence no valueOf.
Push bareObject() {
    return [](ActionBuilder& a) {
        a.pushString("bare").pushInt(0).initObject().setVariable();
        a.pushString("bare").getVariable().pushString("__proto__").pushUndefined().setMember();
        a.pushString("bare").getVariable();
    };
}

struct Comparison {
    const char* what;
    int version;
    Push left, right;
    uint8_t action;
    const char* result;
};

class Compare : public testing::TestWithParam<Comparison> {};

TEST_P(Compare, AnswersAsThePlayer) {
    const Comparison& c = GetParam();
    ActionBuilder a;
    c.left(a);
    c.right(a);
    a.op(c.action).trace();
    EXPECT_EQ(traceOf(c.version, a), Lines{c.result}) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Compare,
    testing::Values(
        Comparison{"NaN is equal to itself", 6, number(NAN), variable("NaN"), Equals2, "true"},
        Comparison{"NaN is strictly equal to itself", 6, variable("NaN"), number(NAN), StrictEquals,
                   "true"},
        Comparison{"NaN is still unequal to numbers", 7, number(NAN), number(0), Equals2, "false"},
        Comparison{"a bare object is undefined to ==", 7, bareObject(), undefinedValue(), Equals2,
                   "true"},
        Comparison{"a bare object is undefined to == (SWF 5)", 5, nullValue(), bareObject(),
                   Equals2, "true"},
        Comparison{"_global has no value", 6, variable("_global"), nullValue(), Equals2, "true"},
        Comparison{"an object with valueOf is no undefined", 7, variable("Math"), undefinedValue(),
                   Equals2, "false"},
        Comparison{"_global orders as undefined, 0 before SWF 7", 6, variable("_global"), number(2),
                   Less2, "true"},
        Comparison{"_global orders as undefined, NaN from SWF 7", 7, variable("_global"), number(2),
                   Less2, "undefined"},
        Comparison{"1 > _global in SWF 6", 6, number(1), variable("_global"), Greater, "true"},
        Comparison{"SWF 4 code sees no global NaN", 4, number(0), variable("NaN"), Equals, "1"},
        Comparison{"SWF 4 code sees no global Infinity", 4, variable("Infinity"), number(1), Less,
                   "1"},
        Comparison{"SWF 4 literal NaN stays NaN", 4, number(NAN), number(NAN), Equals, "0"},
        Comparison{"SWF 4 reads a number prefix", 4, text("100"), text("100ABC"), Equals, "1"},
        Comparison{"SWF 5 Equals reads no prefix", 5, text("100"), text("100ABC"), Equals,
                   "false"},
        // U+FF61 against U+10002 written as two encoded surrogates.
        Comparison{"text orders by code point", 8, text("\xEF\xBD\xA1"),
                   text("\xED\xA0\x80\xED\xB0\x82"), Less2, "true"},
        Comparison{"SWF 5 compares two objects by value", 5, boxedNumber(1), boxedNumber(1),
                   Equals2, "true"},
        Comparison{"SWF 5 objects of other values differ", 5, boxedNumber(1), boxedNumber(2),
                   Equals2, "false"},
        Comparison{"a prefix orders first", 8, text("ab"), text("abc"), Less2, "true"},
        Comparison{"bytes past ASCII order after it", 8, text("\xC3\xA9"), text("z"), Greater,
                   "true"}),
    [](const testing::TestParamInfo<Comparison>& info) {
        return "Case" + std::to_string(info.index);
    });

// o<name> = {valueOf: function() { trace("<name>"); return <value>; }}
void defineValued(ActionBuilder& a, const std::string& name, int value) {
    ActionBuilder valueOf;
    valueOf.pushString(name).trace().pushInt(value).returnValue();
    a.pushString("o" + name).pushString("valueOf").defineFunction("", {}, valueOf);
    a.pushInt(1).initObject().setVariable();
}

TEST(Compare, OperandsAreConvertedInThePlayersOrder) {
    struct Order {
        uint8_t action;
        Lines traced;
    };
    // Equals reads its right side first; the ordering actions read the left first.
    for (const Order& o : {Order{Equals, {"R", "L", "false"}}, Order{Less, {"L", "R", "true"}},
                           Order{Less2, {"L", "R", "true"}}}) {
        ActionBuilder a;
        defineValued(a, "L", 1);
        defineValued(a, "R", 2);
        a.pushString("oL").getVariable().pushString("oR").getVariable().op(o.action).trace();
        EXPECT_EQ(traceOf(5, a), o.traced) << int(o.action);
    }
}

}  // namespace
