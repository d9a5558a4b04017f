// What scripts read back off clips: positions and text field sizes kept in
// whole twips and _alpha in 256ths (cut toward zero), and hitTest points taken
// in the root's coordinates.
#include <gtest/gtest.h>

#include <string>

#include "ScriptFixture.h"
#include "swf/avm1/ClipProperties.h"
#include "swf/display/DisplayObject.h"
#include "swf/text/TextFieldModel.h"

namespace {

using avm1_tests::ScriptMovie;
using swf::avm1::Machine;
using swf::avm1::Value;
using testing_support::ActionBuilder;

Value call(Machine& m, const Value& self, const char* name, std::vector<Value> args) {
    return m.callMethod(self, name, args);
}

TEST(ClipReadBack, PropertiesReadBackAsThePlayerKeepsThem) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Value root(m.rootClipObject());
    Value clip = call(m, root, "createEmptyMovieClip", {Value("c"), Value(1.0)});
    Value field = call(m, root, "createTextField",
                       {Value("t"), Value(2.0), Value(0.0), Value(0.0), Value(100.0), Value(20.0)});
    ASSERT_TRUE(clip.isObject() && field.isObject());
    struct Case {
        bool onField;
        const char* name;
        double set, read;
    } cases[] = {
        {false, "_x", 2.1, 2.1},          {false, "_y", 3.94, 3.9},
        {false, "_x", 1.99, 1.95},        {false, "_alpha", 50, 50},
        {false, "_alpha", 0.5, 0.390625}, {false, "_alpha", 70, 69.921875},
        {true, "_y", 3.94, 3.9},          {true, "_width", 104.229870605469, 104.2},
        {true, "_height", 3.94, 3.9},
    };
    for (const Case& c : cases) {
        Value target = c.onField ? field : clip;
        m.set(target.object, c.name, c.set);
        EXPECT_DOUBLE_EQ(m.toNumber(m.get(target.object, c.name)), c.read)
            << (c.onField ? "field." : "clip.") << c.name << " = " << c.set;
    }
}

TEST(ClipReadBack, HitTestPointsAreInTheRootsCoordinates) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Value root(m.rootClipObject());
    Value clip = call(m, root, "createEmptyMovieClip", {Value("c"), Value(1.0)});
    ASSERT_TRUE(clip.isObject());
    // A 10 by 10 square at the clip's origin, on a root drawn twice as large.
    call(m, clip, "beginFill", {Value(0.0)});
    call(m, clip, "lineTo", {Value(10.0), Value(0.0)});
    call(m, clip, "lineTo", {Value(10.0), Value(10.0)});
    call(m, clip, "lineTo", {Value(0.0), Value(10.0)});
    call(m, clip, "endFill", {});
    m.set(root.object, "_xscale", 200.0);
    struct Case {
        double x, y;
        bool shapeFlag, hit;
    } cases[] = {
        {5, 5, false, true},
        {15, 5, false, false},
        {5, 5, true, true},
        {15, 5, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            m.toBoolean(call(m, clip, "hitTest", {Value(c.x), Value(c.y), Value(c.shapeFlag)})),
            c.hit)
            << c.x << "," << c.y << " shapeFlag " << c.shapeFlag;
    // An empty path names no clip, not the clip itself.
    EXPECT_FALSE(m.toBoolean(call(m, clip, "hitTest", {Value(std::string())})));
}

TEST(ClipReadBack, AFieldStandsWhereItsBoxsCornerIs) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Value root(m.rootClipObject());
    Value field = call(m, root, "createTextField",
                       {Value("t"), Value(1.0), Value(0.0), Value(0.0), Value(50.0), Value(20.0)});
    ASSERT_TRUE(field.isObject());
    auto& text = static_cast<swf::EditText&>(*field.object->clip.get());
    swf::TextFieldModel& model = text.model(movie.stage().movie());
    model.bounds = {120, 140, 1120, 540};  // a box whose corner is at (6, 7)
    EXPECT_EQ(m.toNumber(m.get(field.object, "_x")), 6);
    EXPECT_EQ(m.toNumber(m.get(field.object, "_y")), 7);
    m.set(field.object, "_x", 10.0);
    EXPECT_EQ(text.matrix.tx, 200 - 120);
    EXPECT_EQ(m.toNumber(m.get(field.object, "_x")), 10);
}

TEST(ClipReadBack, ACopyOfAScriptMadeFieldIsANewEmptyFieldWhereItStands) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Value root(m.rootClipObject());
    Value field = call(m, root, "createTextField",
                       {Value("t"), Value(1.0), Value(6.0), Value(7.0), Value(50.0), Value(20.0)});
    ASSERT_TRUE(field.isObject());
    m.set(field.object, "type", Value("input"));
    m.set(field.object, "text", Value("kept only here"));
    m.set(field.object, "_visible", false);
    ASSERT_NE(swf::avm1::duplicateClip(m, *field.object->clip.get(), "copy", 16384 + 2, nullptr),
              nullptr);
    Value copy = m.get(root.object, "copy");
    ASSERT_TRUE(copy.isObject());
    struct Case {
        const char* name;
        const char* read;
    } cases[] = {{"_x", "6"},       {"_y", "7"},  {"_width", "0"},      {"_height", "0"},
                 {"type", "input"}, {"text", ""}, {"_visible", "true"}, {"filters", ""}};
    for (const Case& c : cases) EXPECT_EQ(m.toString(m.get(copy.object, c.name)), c.read) << c.name;
}

}  // namespace
