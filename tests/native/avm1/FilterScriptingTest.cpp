// flash.filters objects and the effect properties of clips, checked on a
// stage's machine directly: bounded values, records in and out, copies.
#include <gtest/gtest.h>

#include <cmath>

#include "ScriptFixture.h"
#include "swf/avm1/builtins/FilterObjects.h"

namespace {

using avm1_tests::ScriptMovie;
using swf::avm1::Machine;
using swf::avm1::Object;
using swf::avm1::Value;
using testing_support::ActionBuilder;

Object* newFilter(Machine& m, const char* className, std::vector<Value> args = {}) {
    Value flash = m.get(m.global, "flash");
    Value filters = m.get(flash.object, "filters");
    Value ctor = m.get(filters.object, className);
    Value made = m.construct(ctor, args);
    return made.object;
}

TEST(FilterScripting, WrittenValuesAreBoundedAsThePlayerBoundsThem) {
    struct Case {
        const char* className;
        const char* field;
        Value written;
        Value read;
    } cases[] = {
        {"BevelFilter", "angle", 361.0, 1.0},
        {"BevelFilter", "angle", -1.0, -1.0},
        {"BevelFilter", "highlightAlpha", 0.5, 127.0 / 255},
        {"BevelFilter", "highlightAlpha", 1.5, 1.0},
        {"BevelFilter", "shadowColor", -305419896.0, 13347208.0},
        {"BevelFilter", "quality", 2.5, 2.0},
        {"BevelFilter", "quality", 100.0, 15.0},
        {"BevelFilter", "strength", 256.0, 255.0},
        {"BevelFilter", "strength", -1.0, 0.0},
        {"BevelFilter", "type", "INNER", "full"},
        {"BevelFilter", "type", "outer", "outer"},
        {"BlurFilter", "blurX", 100.5, 100.5},
        {"BlurFilter", "blurX", 256.0, 255.0},
        {"BlurFilter", "blurY", -1.0, 0.0},
        {"BlurFilter", "blurY", NAN, 0.0},
        {"GlowFilter", "knockout", Value::null(), false},
        {"DisplacementMapFilter", "componentX", -234.5, -234.0},
        {"DisplacementMapFilter", "scaleY", -65536.0, -65535.0},
        {"DisplacementMapFilter", "mode", "ignore", "ignore"},
        {"DisplacementMapFilter", "mode", "Color", "wrap"},
        {"DisplacementMapFilter", "alpha", 1.5, 1.0},
    };
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    for (const Case& c : cases) {
        Object* f = newFilter(m, c.className);
        ASSERT_NE(f, nullptr) << c.className;
        m.set(f, c.field, c.written);
        Value v = m.get(f, c.field);
        if (c.read.isString())
            EXPECT_EQ(m.toString(v), c.read.string) << c.className << "." << c.field;
        else if (c.read.type == Value::Type::Boolean)
            EXPECT_EQ(m.toBoolean(v), c.read.boolean) << c.className << "." << c.field;
        else
            EXPECT_DOUBLE_EQ(m.toNumber(v), c.read.number) << c.className << "." << c.field;
    }
}

TEST(FilterScripting, ConvolutionMatrixIsReadByLengthAndPaddedToItsSides) {
    // Each step writes one field of the same filter and reads the matrix back.
    struct Step {
        const char* field;
        Value written;
        const char* matrix;  // as the array joins
    } steps[] = {
        {"matrix", "ASDASD", "NaN,NaN,NaN,NaN,NaN,NaN"},  // a string: one NaN per character
        {"matrix", 1234.0, ""},                           // no length: no numbers
        {"matrixX", 2.0, ""},                             // one side alone: no padding
        {"matrixY", 2.0, "0,0,0,0"},
        {"matrix", "ASD", "NaN,NaN,NaN,0"},  // padded to the sides
        {"matrixX", 1.0, "NaN,NaN,NaN,0"},   // a longer matrix keeps its numbers
    };
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* f = newFilter(m, "ConvolutionFilter");
    ASSERT_NE(f, nullptr);
    for (const Step& s : steps) {
        m.set(f, s.field, s.written);
        EXPECT_EQ(m.toString(m.get(f, "matrix")), s.matrix)
            << s.field << " = " << m.toString(s.written);
    }
}

TEST(FilterScripting, DisplacementMapPointIsKeptWholeAndReadOutAsANewPoint) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* f = newFilter(m, "DisplacementMapFilter");
    ASSERT_NE(f, nullptr);
    struct Case {
        Value x, y;
        const char* read;
    } cases[] = {
        {12.5, -4200.0, "(x=12, y=-4200)"},
        {65540.0, -65540.0, "(x=65540, y=-65540)"},
        {3.0, Value(), "(x=0, y=0)"},  // a coordinate that is no number: the origin
    };
    for (const Case& c : cases) {
        Object* p = m.newPlain();
        m.set(p, "x", c.x);
        m.set(p, "y", c.y);
        m.set(f, "mapPoint", p);
        EXPECT_EQ(m.toString(m.get(f, "mapPoint")), c.read);
    }
    EXPECT_NE(m.get(f, "mapPoint").object, m.get(f, "mapPoint").object);

    // A coordinate whose conversion throws is kept as the smallest integer
    // and the throw reaches the script.
    Object* failing = m.newPlain();
    m.set(failing, "valueOf", m.newFunction([](Machine&, Object*, std::span<Value>) -> Value {
        throw swf::avm1::ScriptThrow{Value("error")};
    }));
    Object* p = m.newPlain();
    m.set(p, "x", failing);
    m.set(p, "y", 8.0);
    EXPECT_THROW(m.set(f, "mapPoint", p), swf::avm1::ScriptThrow);
    EXPECT_EQ(m.toString(m.get(f, "mapPoint")), "(x=-2147483648, y=8)");
    // Only a BitmapData is taken as the map.
    m.set(f, "mapBitmap", 45.0);
    EXPECT_TRUE(m.get(f, "mapBitmap").isUndefined());
}

TEST(FilterScripting, GradientColoursSetTheStopCountAndRatiosCanOnlyLowerIt) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* f = newFilter(m, "GradientGlowFilter");
    ASSERT_NE(f, nullptr);
    auto list = [&](std::vector<Value> items) { return Value(m.newArray(items)); };
    struct Step {
        const char* field;
        Value written;
        const char* colors;
        const char* alphas;
        const char* ratios;
    } steps[] = {
        {"alphas", list({1.0}), "", "", ""},  // no stops yet: nothing to fill
        {"colors", list({-305419896.0, 10.0}), "13347208,10", "0,0", "0,0"},
        {"ratios", list({500.0, 50.5, 100.0}), "13347208,10", "0,0", "255,50"},
        {"colors", "ASDF", "0,0,0,0", "0,0,0,0", "255,50,0,0"},
        {"ratios", Value::null(), "0,0,0,0", "0,0,0,0", "255,50,0,0"},
        // Alphas round to 255ths; a missing one is opaque.
        {"alphas", list({0.5, 1.5, -0.5}), "0,0,0,0", "0.501960784313725,1,0,1", "255,50,0,0"},
        {"ratios", list({50.0}), "0", "0.501960784313725", "50"},
        {"colors", 5.0, "", "", ""},
        // Slots past the count kept their values.
        {"colors", list({1.0, 2.0, 3.0}), "1,2,3", "0.501960784313725,1,0", "50,50,0"},
    };
    for (const Step& s : steps) {
        m.set(f, s.field, s.written);
        EXPECT_EQ(m.toString(m.get(f, "colors")), s.colors) << s.field;
        EXPECT_EQ(m.toString(m.get(f, "alphas")), s.alphas) << s.field;
        EXPECT_EQ(m.toString(m.get(f, "ratios")), s.ratios) << s.field;
    }
}

TEST(FilterScripting, AccessorsAreListedInThePlayersOrderWithCloneLast) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    // The machine lists newest first; a script's for-in shows the reverse:
    // blurX, blurY, quality, clone.
    EXPECT_EQ(m.enumerate(newFilter(m, "BlurFilter")),
              (std::vector<std::string>{"clone", "quality", "blurY", "blurX"}));
}

TEST(FilterScripting, RecordsGoOutAndComeBackUnchanged) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    swf::BevelFilter bevel;
    bevel.highlightColor = {0, 255, 0, 255};
    bevel.shadowColor = {0, 0, 255, 102};
    bevel.blurX = 10;
    bevel.blurY = 6;
    bevel.angle = 0.5;
    bevel.distance = 7;
    bevel.strength = 1.5f;
    bevel.onTop = true;
    bevel.knockout = true;
    bevel.compositeSource = true;
    bevel.passes = 2;
    Object* o = swf::avm1::filterObject(m, bevel);
    EXPECT_EQ(m.toNumber(m.get(o, "highlightColor")), 65280);
    EXPECT_EQ(m.toString(m.get(o, "type")), "full");
    std::optional<swf::Filter> back = swf::avm1::filterOf(m, o);
    ASSERT_TRUE(back && std::holds_alternative<swf::BevelFilter>(*back));
    const auto& b = std::get<swf::BevelFilter>(*back);
    EXPECT_EQ(b.highlightColor, bevel.highlightColor);
    EXPECT_EQ(b.shadowColor, bevel.shadowColor);
    EXPECT_NEAR(b.angle, 0.5, 1e-9);
    EXPECT_EQ(b.passes, 2);
    EXPECT_TRUE(b.onTop && !b.inner && b.knockout);

    swf::DropShadowFilter shadow;
    shadow.compositeSource = false;  // hideObject
    Object* s = swf::avm1::filterObject(m, shadow);
    EXPECT_TRUE(m.toBoolean(m.get(s, "hideObject")));
    EXPECT_FALSE(std::get<swf::DropShadowFilter>(*swf::avm1::filterOf(m, s)).compositeSource);
    EXPECT_FALSE(swf::avm1::filterOf(m, m.newPlain()));
}

TEST(FilterScripting, ClipFiltersAreCopiedInAndOut) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* root = m.rootClipObject();
    swf::DisplayObject* clip = root->clip.get();
    ASSERT_NE(clip, nullptr);
    Object* blur = newFilter(m, "BlurFilter", {Value(8.0), Value(2.0), Value(3.0)});
    m.set(root, "filters", m.newArray({Value(blur), Value(42.0)}));  // non-filters are dropped
    ASSERT_EQ(clip->filters.size(), 1u);
    // Changing the filter object after assigning it changes nothing drawn.
    m.set(blur, "blurX", 50.0);
    EXPECT_DOUBLE_EQ(std::get<swf::BlurFilter>(clip->filters[0]).blurX, 8);
    Value out1 = m.get(root, "filters"), out2 = m.get(root, "filters");
    ASSERT_TRUE(out1.isObject() && out2.isObject());
    EXPECT_NE(m.arrayGet(out1.object, 0).object, m.arrayGet(out2.object, 0).object);
    EXPECT_EQ(m.toNumber(m.get(m.arrayGet(out1.object, 0).object, "quality")), 3);
    m.set(root, "filters", m.newArray());
    EXPECT_TRUE(clip->filters.empty());
}

TEST(FilterScripting, BlendModeGoesInByNameOrNumberAndComesOutByName) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* root = m.rootClipObject();
    swf::DisplayObject* clip = root->clip.get();
    struct Case {
        Value written;
        swf::BlendMode mode;
        const char* read;
    } cases[] = {{"multiply", swf::BlendMode::Multiply, "multiply"},
                 {14.0, swf::BlendMode::HardLight, "hardlight"},
                 {"Screen", swf::BlendMode::HardLight, "hardlight"},  // names are exact: ignored
                 {99.0, swf::BlendMode::HardLight, "hardlight"},
                 {1.0, swf::BlendMode::Normal, "normal"}};
    for (const Case& c : cases) {
        m.set(root, "blendMode", c.written);
        EXPECT_EQ(clip->blendMode, c.mode) << m.toString(c.written);
        EXPECT_EQ(m.toString(m.get(root, "blendMode")), c.read);
    }
    m.set(root, "cacheAsBitmap", true);
    EXPECT_TRUE(clip->cacheAsBitmap);
}

}  // namespace
