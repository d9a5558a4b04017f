// flash.display.BitmapData as scripts see it: the sizes each movie version
// allows, what a disposed bitmap answers, and the result codes of methods
// given arguments of the wrong kind.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "swf/avm1/builtins/Accessors.h"

namespace {

using avm1_tests::ScriptMovie;
using swf::avm1::Machine;
using swf::avm1::Value;
using testing_support::ActionBuilder;

Value newBitmap(Machine& m, std::vector<Value> args) {
    Value ctor = m.get(swf::avm1::packageObject(m, "flash.display"), "BitmapData");
    return m.construct(ctor, args);
}

Value newRectangle(Machine& m, double x, double y, double w, double h) {
    Value ctor = m.get(swf::avm1::packageObject(m, "flash.geom"), "Rectangle");
    std::vector<Value> args{x, y, w, h};
    return m.construct(ctor, args);
}

double callNumber(Machine& m, const Value& self, const char* name, std::vector<Value> args) {
    return m.toNumber(m.callMethod(self, name, args));
}

TEST(BitmapDataScript, SizeLimitsFollowTheMovieVersion) {
    struct Case {
        int version;
        std::vector<Value> args;
        bool made;
    } cases[] = {
        {8, {2880.0, 2880.0}, true},   {8, {2881.0, 1.0}, false},  {9, {1.0, 2881.0}, false},
        {10, {8191.0, 1.0}, true},     {10, {8192.0, 1.0}, false}, {10, {4095.0, 4096.0}, true},
        {10, {4096.0, 4096.0}, false}, {8, {0.0, 5.0}, false},     {8, {5.0}, false},
        {8, {1.5, 1.0}, true},
    };
    for (const Case& c : cases) {
        ScriptMovie movie(c.version, {ActionBuilder()});
        Value made = newBitmap(movie.machine(), c.args);
        EXPECT_EQ(made.isObject(), c.made)
            << "version " << c.version << " " << movie.machine().toString(c.args[0]);
    }
}

TEST(BitmapDataScript, ADisposedBitmapAnswersMinusOne) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Value bmd = newBitmap(m, {4.0, 4.0, true, 0.0});
    ASSERT_TRUE(bmd.isObject());
    EXPECT_EQ(m.toNumber(m.get(bmd.object, "width")), 4);
    m.callMethod(bmd, "dispose", {});
    for (const char* property : {"width", "height", "transparent", "rectangle"})
        EXPECT_EQ(m.toNumber(m.get(bmd.object, property)), -1) << property;
    EXPECT_EQ(callNumber(m, bmd, "getPixel32", {0.0, 0.0}), -1);
    EXPECT_EQ(callNumber(m, bmd, "setPixel32", {0.0, 0.0, 0.0}), -1);
    EXPECT_EQ(callNumber(m, bmd, "fillRect", {newRectangle(m, 0, 0, 1, 1), 0.0}), -1);
    EXPECT_EQ(callNumber(m, bmd, "clone", {}), -1);
}

TEST(BitmapDataScript, WrongArgumentsGiveTheirResultCodes) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Value dest = newBitmap(m, {3.0, 3.0});
    Value source = newBitmap(m, {3.0, 3.0});
    Value disposed = newBitmap(m, {3.0, 3.0});
    m.callMethod(disposed, "dispose", {});
    Value rect = newRectangle(m, 0, 0, 2, 2);
    Value plain(m.newPlain());
    struct Case {
        const char* method;
        std::vector<Value> args;
        double result;
    } cases[] = {
        {"getPixel", {1.0}, -1},
        {"copyChannel", {plain, rect, plain, 1.0, 2.0}, -2},
        {"copyChannel", {disposed, rect, plain, 1.0, 2.0}, -3},
        {"copyChannel", {source, plain, plain, 1.0, 2.0}, -4},
        {"threshold", {source, Value::null(), plain, std::string("=="), 0.0}, -4},
        {"threshold", {source, rect, Value::null(), std::string("=="), 0.0}, 0},
        {"fillRect", {plain, 0.0}, -1},
        {"colorTransform", {rect, plain}, -3},
        {"hitTest", {plain, 0.0, source}, -2},
    };
    for (Case& c : cases) EXPECT_EQ(callNumber(m, dest, c.method, c.args), c.result) << c.method;
}

}  // namespace

namespace {

TEST(BitmapDataScript, PixelsCountAgainstTheScriptMemoryCap) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    m.maxScriptBytes = size_t(16) << 20;
    Value kept = newBitmap(m, {1000.0, 1000.0});  // 4 MB
    ASSERT_TRUE(kept.isObject());
    m.defineOwn(m.global, "kept", kept);
    m.collect();
    EXPECT_GE(m.scriptBytes(), size_t(4000000));  // the collector counts live pixels
    EXPECT_THROW(newBitmap(m, {2880.0, 2880.0}), swf::avm1::ScriptAbort);  // 33 MB
}

}  // namespace

namespace {

TEST(BitmapDataScript, DrawPaintsAClipThroughTheMatrix) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Value root(m.rootClipObject());
    std::vector<Value> made{std::string("box"), 1.0};
    Value box = m.callMethod(root, "createEmptyMovieClip", made);
    ASSERT_TRUE(box.isObject());
    auto call = [&](const char* name, std::vector<Value> args) { m.callMethod(box, name, args); };
    call("beginFill", {double(0xFF0000)});
    call("moveTo", {0.0, 0.0});
    call("lineTo", {4.0, 0.0});
    call("lineTo", {4.0, 4.0});
    call("lineTo", {0.0, 4.0});
    call("lineTo", {0.0, 0.0});
    call("endFill", {});
    m.set(box.object, "_x", 100.0);  // the clip's own placement is left out
    Value bmd = newBitmap(m, {10.0, 10.0, false, double(0xFF0000FF)});
    Value matrixCtor = m.get(swf::avm1::packageObject(m, "flash.geom"), "Matrix");
    std::vector<Value> shift{1.0, 0.0, 0.0, 1.0, 5.0, 5.0};
    Value matrix = m.construct(matrixCtor, shift);
    std::vector<Value> drawArgs{box, matrix};
    m.callMethod(bmd, "draw", drawArgs);
    struct Case {
        double x, y, colour;
    } cases[] = {{6, 6, 0xFF0000}, {8, 8, 0xFF0000}, {2, 2, 0x0000FF}, {9, 9, 0x0000FF}};
    for (const Case& c : cases)
        EXPECT_EQ(callNumber(m, bmd, "getPixel", {c.x, c.y}), c.colour) << c.x << "," << c.y;
}

}  // namespace

namespace {

TEST(BitmapDataScript, ApplyFilterRunsTheFilterOverTheSourceArea) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    std::vector<Value> swapRedAndBlue{0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0,
                                      1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    Value ctor = m.get(swf::avm1::packageObject(m, "flash.filters"), "ColorMatrixFilter");
    std::vector<Value> filterArgs{Value(m.newArray(swapRedAndBlue))};
    Value filter = m.construct(ctor, filterArgs);
    Value source = newBitmap(m, {2.0, 2.0, false, double(0xFFFF0000)});
    Value dest = newBitmap(m, {3.0, 3.0, false, double(0xFF00FF00)});
    EXPECT_EQ(
        callNumber(m, dest, "applyFilter",
                   {source, newRectangle(m, 0, 0, 1, 2), newRectangle(m, 1, 0, 0, 0), filter}),
        0);
    struct Case {
        double x, y, colour;
    } cases[] = {{1, 0, 0x0000FF}, {1, 1, 0x0000FF}, {0, 0, 0x00FF00}, {2, 0, 0x00FF00}};
    for (const Case& c : cases)
        EXPECT_EQ(callNumber(m, dest, "getPixel", {c.x, c.y}), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(callNumber(m, dest, "applyFilter",
                         {source, newRectangle(m, 0, 0, 1, 1), newRectangle(m, 0, 0, 0, 0),
                          Value(m.newPlain())}),
              -1);
}

}  // namespace
