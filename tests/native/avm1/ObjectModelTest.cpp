// Properties, names by version, enumeration order, flags, prototype chains
// and accessors, checked on a stage's machine directly.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptFixture.h"

namespace {

using avm1_tests::ScriptMovie;
using swf::avm1::Machine;
using swf::avm1::Object;
using swf::avm1::Value;
using testing_support::ActionBuilder;

std::vector<Value> args(std::initializer_list<Value> list) { return list; }

TEST(ObjectModel, NamesIgnoreCaseUpToVersion6) {
    for (int version : {6, 7}) {
        ScriptMovie movie(version, {ActionBuilder()});
        Machine& m = movie.machine();
        Object* o = m.newPlain();
        m.set(o, "Name", 1.0);
        Value v = m.get(o, "name");
        if (version == 6) {
            EXPECT_EQ(v.number, 1.0);
        } else {
            EXPECT_TRUE(v.isUndefined());
        }
    }
}

TEST(ObjectModel, EnumerationIsNewestFirstAndSkipsHidden) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* o = m.newPlain();
    m.set(o, "a", 1.0);
    m.set(o, "b", 2.0);
    m.set(o, "c", 3.0);
    m.set(o, "a", 4.0);  // a write keeps the old place
    EXPECT_EQ(m.enumerate(o), (std::vector<std::string>{"c", "b", "a"}));

    auto call = args({o, "b", 1.0});
    m.call(m.get(m.global, "ASSetPropFlags"), Value(), call);
    EXPECT_EQ(m.enumerate(o), (std::vector<std::string>{"c", "a"}));
}

TEST(ObjectModel, ReadOnlyAndPermanentFlagsHold) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* o = m.newPlain();
    m.set(o, "x", 1.0);
    auto call = args({o, "x", 2.0 + 4.0});
    m.call(m.get(m.global, "ASSetPropFlags"), Value(), call);
    m.set(o, "x", 5.0);
    EXPECT_EQ(m.get(o, "x").number, 1.0);
    EXPECT_FALSE(m.remove(o, "x"));
}

TEST(ObjectModel, ReadsFollowPrototypesAndWritesStayOwn) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* base = m.newPlain();
    m.set(base, "shared", "base");
    Object* derived = m.newObject(base);
    EXPECT_EQ(m.get(derived, "shared").string, "base");
    m.set(derived, "shared", "own");
    EXPECT_EQ(m.get(derived, "shared").string, "own");
    EXPECT_EQ(m.get(base, "shared").string, "base");
    EXPECT_EQ(m.get(derived, "__proto__").object, base);
}

TEST(ObjectModel, AddPropertyRunsGetterAndSetter) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* o = m.newPlain();
    int gets = 0;
    double stored = 0;
    Object* getter = m.newFunction([&](Machine&, Object*, std::span<Value>) -> Value {
        ++gets;
        return stored;
    });
    Object* setter = m.newFunction([&](Machine& m, Object*, std::span<Value> a) -> Value {
        stored = m.toNumber(a[0]) * 2;
        return {};
    });
    auto call = args({"p", getter, setter});
    m.callMethod(o, "addProperty", call);
    m.set(o, "p", 21.0);
    EXPECT_EQ(m.get(o, "p").number, 42.0);
    EXPECT_EQ(gets, 1);
}

TEST(ObjectModel, EqualityAndAdditionFollowTheConversions) {
    ScriptMovie movie(7, {ActionBuilder()});
    Machine& m = movie.machine();
    EXPECT_TRUE(m.looseEquals(Value(1.0), Value("1")));
    EXPECT_TRUE(m.looseEquals(Value(), Value::null()));
    EXPECT_FALSE(m.strictEquals(Value(), Value::null()));
    EXPECT_TRUE(m.looseEquals(Value(NAN), Value(NAN)));  // the player finds NaN equal to NaN
    EXPECT_EQ(m.add(Value(1.0), Value("2")).string, "12");
    EXPECT_EQ(m.add(Value(1.0), Value(true)).number, 2.0);
    EXPECT_TRUE(m.lessThan(Value(NAN), Value(1.0)).isUndefined());
    EXPECT_TRUE(m.lessThan(Value("a"), Value("b")).boolean);
}

TEST(Conversions, ObjectsWithNothingToConvertWith) {
    // o's toString and valueOf are no functions; p has no prototype at all.
    ActionBuilder a;
    a.pushString("o").pushInt(0).initObject().setVariable();
    a.pushString("o").getVariable().pushString("toString").pushInt(1).setMember();
    a.pushString("o").getVariable().pushString("valueOf").pushInt(1).setMember();
    a.pushString("p").pushInt(0).initObject().setVariable();
    a.pushString("p").getVariable().pushString("__proto__").pushUndefined().setMember();
    for (const char* name : {"o", "p"}) {
        a.pushString(name).getVariable().trace();
        a.pushString("x").pushString(name).getVariable().add2().trace();
    }
    EXPECT_EQ(avm1_tests::traceOf(6, a),
              (std::vector<std::string>{"[type Object]", "x[type Object]", "[type Object]",
                                        "x[type Object]"}));
    // From SWF 7 on, an object without a prototype has no value to add.
    EXPECT_EQ(avm1_tests::traceOf(7, a),
              (std::vector<std::string>{"[type Object]", "x[type Object]", "[type Object]",
                                        "xundefined"}));
}

}  // namespace

TEST(ObjectModel, EnumerationListsPrototypeNamesBeforeOwnOnes) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* base = m.newPlain();
    for (const char* name : {"c", "b", "a", "d"}) m.set(base, name, 1.0);
    Object* derived = m.newObject(base);
    m.set(derived, "c", 2.0);  // shadows the prototype's c
    m.set(derived, "e", 2.0);
    EXPECT_EQ(m.enumerate(derived), (std::vector<std::string>{"d", "a", "b", "e", "c"}));
}

TEST(ObjectModel, OwnPropertyQueries) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* o = m.newPlain();
    m.set(o, "name", 1.0);
    struct Case {
        std::vector<Value> args;
        bool owned;
    } cases[] = {
        {{"name"}, true}, {{}, false}, {{""}, false}, {{"__proto__"}, true}, {{"prototype"}, false},
    };
    for (auto& c : cases) {
        Value r = m.callMethod(o, "hasOwnProperty", c.args);
        EXPECT_EQ(r.boolean, c.owned) << (c.args.empty() ? "(none)" : m.toString(c.args[0]));
    }
}

TEST(ObjectModel, FunctionPrototypesCannotBeDeleted) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* f = m.newFunction([](Machine&, Object*, std::span<Value>) { return Value(); },
                              m.newPlain());
    EXPECT_FALSE(m.remove(f, "prototype"));
    EXPECT_FALSE(m.remove(m.objectCtor, "prototype"));
    EXPECT_TRUE(m.get(f, "prototype").isObject());
}

TEST(ObjectModel, AddPropertyNeedsTheSetterArgument) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* o = m.newPlain();
    Object* getter = m.newFunction([](Machine&, Object*, std::span<Value>) { return Value(10.0); });
    auto withoutSetter = args({"p", getter});
    EXPECT_FALSE(m.callMethod(o, "addProperty", withoutSetter).boolean);
    auto nullSetter = args({"p", getter, Value::null()});
    EXPECT_TRUE(m.callMethod(o, "addProperty", nullSetter).boolean);
    EXPECT_EQ(m.get(o, "p").number, 10.0);
}

TEST(ObjectModel, ArrayMethodsOnPlainObjectsUpdateLength) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* o = m.newPlain();
    m.set(o, "0", "a");
    m.set(o, "1", "b");
    m.set(o, "2", "c");
    m.set(o, "length", 3.0);
    auto call = args({o, 1.0, 1.0});
    m.callMethod(m.get(m.arrayProto, "splice"), "call", call);
    EXPECT_EQ(m.get(o, "length").number, 2.0);
    EXPECT_EQ(m.get(o, "1").string, "c");
    EXPECT_TRUE(m.get(o, "2").isUndefined());
}

TEST(ObjectModel, ObjectCalledWithNothingAnswersABareObject) {
    ScriptMovie movie(7, {ActionBuilder()});
    Machine& m = movie.machine();
    Value bare = m.call(m.objectCtor, Value(), {});
    ASSERT_TRUE(bare.isObject());
    EXPECT_EQ(m.toString(bare), "[type Object]");
    Value made = m.construct(m.objectCtor, {});
    EXPECT_EQ(m.toString(made), "[object Object]");
}

TEST(ObjectModel, SubstrWithNegativeLengthStopsBeforeTheLastCharacter) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    struct Case {
        double from, length;
        const char* expected;
    } cases[] = {{0, -1, "abc"}, {-3, -2, "bc"}, {-3, -1, ""}, {-2, -2, ""}, {-3, 4, "bcd"}};
    for (auto& c : cases) {
        auto a = args({c.from, c.length});
        EXPECT_EQ(m.toString(m.callMethod(Value("abcd"), "substr", a)), c.expected)
            << c.from << ", " << c.length;
    }
}

TEST(ObjectModel, VersionFlagsHideFromSomeVersionsOnly) {
    struct Case {
        int flag;
        std::vector<int> hiddenIn;
    } cases[] = {
        {0x80, {5}}, {0x100, {6}}, {0x400, {5, 6, 7}}, {0x1000, {5, 6, 7}}, {0x2000, {5, 6, 7, 8}},
    };
    for (int version : {5, 6, 7, 8, 9}) {
        ScriptMovie movie(version, {ActionBuilder()});
        Machine& m = movie.machine();
        for (auto& c : cases) {
            Object* o = m.newPlain();
            m.set(o, "prop", 1.0);
            auto call = args({o, "prop", double(c.flag)});
            m.call(m.get(m.global, "ASSetPropFlags"), Value(), call);
            bool hidden = std::find(c.hiddenIn.begin(), c.hiddenIn.end(), version) !=
                          c.hiddenIn.end();
            EXPECT_EQ(m.get(o, "prop").isUndefined(), hidden) << c.flag << " in " << version;
            // Hidden or not, the property is listed and a write makes it plain again.
            EXPECT_EQ(m.enumerate(o), (std::vector<std::string>{"prop"}));
            m.set(o, "prop", 2.0);
            EXPECT_EQ(m.get(o, "prop").number, 2.0);
        }
    }
}

TEST(ObjectModel, SetPropFlagsTakesNamesFromAnyValueButArrays) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* o = m.newPlain();
    for (const char* n : {"a", "b", "c", "undefined"}) m.set(o, n, 1.0);
    Object* names = m.newPlain();
    m.set(names, "toString",
          m.newFunction([](Machine&, Object*, std::span<Value>) { return Value("a,b"); }));
    auto byObject = args({o, names, 1.0});
    m.call(m.get(m.global, "ASSetPropFlags"), Value(), byObject);
    auto byUndefined = args({o, Value(), 1.0});
    m.call(m.get(m.global, "ASSetPropFlags"), Value(), byUndefined);
    EXPECT_EQ(m.enumerate(o), (std::vector<std::string>{"c"}));
}
