// Math's argument conversions and ASnative's numbered built-in functions.
#include <gtest/gtest.h>

#include <cmath>

#include "ScriptFixture.h"

namespace {

using avm1_tests::ScriptMovie;
using swf::avm1::Machine;
using swf::avm1::Object;
using swf::avm1::Value;
using testing_support::ActionBuilder;

// An object whose valueOf answers `v` and records the call in `log`.
Object* counted(Machine& m, double v, std::vector<double>& log) {
    Object* o = m.newPlain();
    m.set(o, "valueOf", m.newFunction([v, &log](Machine&, Object*, std::span<Value>) -> Value {
              log.push_back(v);
              return v;
          }));
    return o;
}

TEST(MathFunctions, ConvertTheFirstTwoArgumentsInOrder) {
    ScriptMovie movie(7, {ActionBuilder()});
    Machine& m = movie.machine();
    Value math = m.get(m.global, "Math");
    struct Case {
        const char* name;
        double expected;
    } cases[] = {{"abs", 3}, {"min", 2}, {"max", 3}, {"pow", 9}, {"atan2", std::atan2(3, 2)}};
    for (auto& c : cases) {
        std::vector<double> log;
        std::vector<Value> a{counted(m, 3, log), counted(m, 2, log), counted(m, 1, log)};
        Value r = m.callMethod(math, c.name, a);
        EXPECT_DOUBLE_EQ(r.number, c.expected) << c.name;
        EXPECT_EQ(log, (std::vector<double>{3, 2})) << c.name;
    }
}

TEST(MathFunctions, OneArgumentMinIsNaNButConvertsIt) {
    ScriptMovie movie(6, {ActionBuilder()});
    Machine& m = movie.machine();
    std::vector<double> log;
    std::vector<Value> a{counted(m, 1, log)};
    EXPECT_TRUE(std::isnan(m.callMethod(m.get(m.global, "Math"), "min", a).number));
    EXPECT_EQ(log.size(), 1u);
}

TEST(AsNative, NumbersNameTheBuiltInFunctions) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Value asNative = m.get(m.global, "ASnative");
    auto native = [&](std::vector<Value> ids) { return m.call(asNative, Value(), ids); };
    std::vector<Value> amp{"&"};
    EXPECT_EQ(m.toString(m.call(native({100.0, 0.0}), Value(), amp)), "%26");
    std::vector<Value> minus{-4.0};
    EXPECT_EQ(m.call(native({200.0, 0.0}), Value(), minus).number, 4.0);
    // Numbers given as text work; a class that is no number, or a wrong count, gives nothing.
    EXPECT_TRUE(native({"100", "0"}).isObject());
    EXPECT_TRUE(native({"onehundred", 0.0}).isUndefined());
    EXPECT_TRUE(native({100.0}).isUndefined());
    EXPECT_TRUE(native({100.0, 0.0, 0.0}).isUndefined());
    // An unknown number is still a function; it does nothing.
    Value unknown = native({100.0, 65540.0});
    ASSERT_TRUE(unknown.isObject());
    EXPECT_TRUE(m.call(unknown, Value(), amp).isUndefined());
}

}  // namespace
