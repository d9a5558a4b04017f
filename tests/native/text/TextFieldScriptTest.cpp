// Text fields from scripts: createTextField, the TextField properties and
// methods, TextFormat's conversions, and formats kept per character.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "native/NativeHost.h"
#include "native/NativeImageDecoder.h"
#include "support/SwfWriter.h"
#include "swf/Player.h"
#include "swf/avm1/Machine.h"
#include "swf/display/Stage.h"

namespace {

using testing_support::ActionBuilder;
using Lines = std::vector<std::string>;

std::vector<std::string> traceOf(int version, const ActionBuilder& actions) {
    std::vector<std::string> traced;
    native::NativeHost host([&](std::string_view line) { traced.emplace_back(line); });
    testing_support::SwfWriter w(version, 2000, 2000, 12);
    w.doAction(actions);
    w.showFrame();
    swf::Stage stage(swf::loadMovie(w.bytes(), native::nativeImageDecoder()), &host);
    stage.tick();
    return traced;
}

// this.createTextField(name, depth, 10, 20, 100, 50), the result in variable `name`.
ActionBuilder& createField(ActionBuilder& a, const std::string& name, int depth) {
    a.pushString(name);
    a.pushInt(50).pushInt(100).pushInt(20).pushInt(10).pushInt(depth).pushString(name).pushInt(6);
    a.pushString("this").getVariable().pushString("createTextField").callMethod();
    return a.setVariable();
}

// name.member = value (value pushed by `push`).
template <typename Push>
ActionBuilder& setMember(ActionBuilder& a, const std::string& name, const std::string& member,
                         Push push) {
    a.pushString(name).getVariable().pushString(member);
    push(a);
    return a.setMember();
}

ActionBuilder& traceMember(ActionBuilder& a, const std::string& name, const std::string& member) {
    return a.pushString(name).getVariable().pushString(member).getMember().trace();
}

// name.method(args...) with the arguments pushed last first by `push`.
template <typename Push>
ActionBuilder& callOn(ActionBuilder& a, const std::string& name, const std::string& method,
                      int count, Push push) {
    push(a);
    a.pushInt(count).pushString(name).getVariable().pushString(method).callMethod();
    return a;
}

TEST(TextFieldScript, CreatedFieldKeepsTextWithBreaksAsReturns) {
    ActionBuilder a;
    createField(a, "t", 3);
    a.pushString("t").getVariable().trace();
    setMember(a, "t", "text", [](ActionBuilder& b) { b.pushString("ab\ncd"); });
    traceMember(a, "t", "length");
    a.pushString("t").getVariable().pushString("text").getMember().pushString("\r").add2().trace();
    traceMember(a, "t", "_x");
    callOn(a, "t", "getDepth", 0, [](ActionBuilder&) {}).trace();
    traceMember(a, "t", "type");
    traceMember(a, "t", "autoSize");
    traceMember(a, "t", "variable");
    EXPECT_EQ(traceOf(8, a),
              (Lines{"_level0.t", "5", "ab\rcd\r", "10", "3", "dynamic", "none", "null"}));
}

TEST(TextFieldScript, PropertySettersConvertWhatTheyAreGiven) {
    struct Case {
        const char* member;
        std::function<void(ActionBuilder&)> push;
        const char* expected;
    };
    const Case cases[] = {
        {"backgroundColor", [](ActionBuilder& b) { b.pushInt(-1); }, "16777215"},
        {"borderColor", [](ActionBuilder& b) { b.pushInt(0x404040); }, "4210752"},
        {"type", [](ActionBuilder& b) { b.pushString("INPUT"); }, "input"},
        {"autoSize", [](ActionBuilder& b) { b.pushBool(true); }, "left"},
        {"autoSize", [](ActionBuilder& b) { b.pushString("center"); }, "center"},
        {"autoSize", [](ActionBuilder& b) { b.pushString("middle"); }, "none"},
        {"autoSize", [](ActionBuilder& b) { b.pushString("RIght"); }, "right"},
        {"maxChars", [](ActionBuilder& b) { b.pushDouble(7.8); }, "7"},
        {"wordWrap", [](ActionBuilder& b) { b.pushInt(2); }, "true"},
        {"restrict", [](ActionBuilder& b) { b.pushNull(); }, "null"},
    };
    for (const Case& c : cases) {
        ActionBuilder a;
        createField(a, "t", 1);
        setMember(a, "t", c.member, c.push);
        traceMember(a, "t", c.member);
        EXPECT_EQ(traceOf(8, a), (Lines{c.expected})) << c.member;
    }
}

TEST(TextFieldScript, PropertiesAreEnumerableAccessorsOnThePrototype) {
    native::NativeHost host([](std::string_view) {});
    testing_support::SwfWriter w(8, 2000, 2000, 12);
    w.showFrame();
    swf::Stage stage(swf::loadMovie(w.bytes(), native::nativeImageDecoder()), &host);
    swf::avm1::Machine& m = stage.machine();
    std::vector<std::string> names = m.enumerate(m.textFieldProto);
    ASSERT_EQ(names.size(), 35u);
    EXPECT_EQ(names.front(), "styleSheet");
    EXPECT_EQ(names[14], "html");
    EXPECT_EQ(names.back(), "gridFitType");
    const swf::avm1::Property* text = m.findProperty(m.textFieldProto, "text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->getter && text->setter);
}

TEST(TextFieldScript, TextFormatConvertsWhatItIsGiven) {
    // new TextFormat(font, size, color, bold, ..., align, leftMargin) from one value.
    ActionBuilder a;
    a.pushString("f");
    a.pushDouble(-10.9).pushString("middle").pushDouble(-10.9).pushDouble(-10.9);
    a.pushDouble(-10.9).pushDouble(-10.9).pushDouble(-10.9).pushDouble(-10.9).pushDouble(-10.9);
    a.pushDouble(-10.9).pushInt(10).pushString("TextFormat").newObject().setVariable();
    for (const char* m : {"font", "size", "color", "bold", "url", "align", "leftMargin", "leading"})
        traceMember(a, "f", m);
    EXPECT_EQ(traceOf(8, a),
              (Lines{"-10.9", "-10", "4294967286", "true", "-10.9", "null", "-10", "null"}));
}

TEST(TextFieldScript, TextFormatWritesRoundHalvesToEvenAndKeepMarginsPositive) {
    struct Case {
        const char* member;
        double written;
        const char* expected;
    };
    const Case cases[] = {
        {"size", 2.5, "2"},      {"size", 1.5, "2"},        {"size", -10.5, "-10"},
        {"size", -10.9, "-11"},  {"indent", -9.5, "-10"},   {"leading", 19.5, "20"},
        {"leftMargin", -3, "0"}, {"rightMargin", 2.5, "2"}, {"blockIndent", -1.2, "-1"},
    };
    for (const Case& c : cases) {
        ActionBuilder a;
        a.pushString("f").pushInt(0).pushString("TextFormat").newObject().setVariable();
        setMember(a, "f", c.member, [&](ActionBuilder& b) { b.pushDouble(c.written); });
        traceMember(a, "f", c.member);
        EXPECT_EQ(traceOf(8, a), (Lines{c.expected})) << c.member << " = " << c.written;
    }
    // An alignment write of null or undefined is ignored.
    ActionBuilder a;
    a.pushString("f").pushInt(0).pushString("TextFormat").newObject().setVariable();
    setMember(a, "f", "align", [](ActionBuilder& b) { b.pushString("right"); });
    setMember(a, "f", "align", [](ActionBuilder& b) { b.pushNull(); });
    traceMember(a, "f", "align");
    EXPECT_EQ(traceOf(8, a), (Lines{"right"}));
}

TEST(TextFieldScript, TextColorIsTheColorNewTextGets) {
    ActionBuilder a;
    createField(a, "t", 1);
    setMember(a, "t", "text", [](ActionBuilder& b) { b.pushString("abc"); });
    setMember(a, "t", "textColor", [](ActionBuilder& b) { b.pushInt(0xFFFFFF); });
    // f = new TextFormat(); f.color = 0x808080; t.setTextFormat(f);
    a.pushString("f").pushInt(0).pushString("TextFormat").newObject().setVariable();
    setMember(a, "f", "color", [](ActionBuilder& b) { b.pushInt(0x808080); });
    callOn(a, "t", "setTextFormat", 1, [](ActionBuilder& b) {
        b.pushString("f").getVariable();
    }).pop();
    traceMember(a, "t", "textColor");
    callOn(a, "t", "setNewTextFormat", 1, [](ActionBuilder& b) {
        b.pushString("f").getVariable();
    }).pop();
    traceMember(a, "t", "textColor");
    EXPECT_EQ(traceOf(8, a), (Lines{"16777215", "8421504"}));
}

TEST(TextFieldScript, ScrollWritesStopAtTheFurthestScroll) {
    ActionBuilder a;
    createField(a, "t", 1);  // 100 by 50 pixels
    setMember(a, "t", "text", [](ActionBuilder& b) { b.pushString("short"); });
    setMember(a, "t", "scroll", [](ActionBuilder& b) { b.pushInt(3); });
    traceMember(a, "t", "scroll");
    setMember(a, "t", "hscroll", [](ActionBuilder& b) { b.pushInt(10); });
    traceMember(a, "t", "hscroll");
    EXPECT_EQ(traceOf(8, a), (Lines{"1", "0"}));
}

TEST(TextFieldScript, SizeWritesResizeTheBoxNotTheScale) {
    ActionBuilder a;
    createField(a, "t", 1);
    setMember(a, "t", "_xscale", [](ActionBuilder& b) { b.pushInt(200); });
    setMember(a, "t", "_width", [](ActionBuilder& b) { b.pushInt(20); });
    traceMember(a, "t", "_width");
    traceMember(a, "t", "_xscale");
    EXPECT_EQ(traceOf(8, a), (Lines{"40", "200"}));
}

TEST(TextFieldScript, VariablePathsRunThroughPlainObjects) {
    // o = {v: "x"}; t.variable = "o.v": the text follows at the frame's update.
    ActionBuilder a;
    createField(a, "t", 1);
    a.pushString("o").pushString("v").pushString("x").pushInt(1).initObject().setVariable();
    setMember(a, "t", "variable", [](ActionBuilder& b) { b.pushString("o.v"); });
    setMember(a, "t", "text", [](ActionBuilder& b) { b.pushString("typed"); });
    a.pushString("o").getVariable().pushString("v").getMember().trace();
    EXPECT_EQ(traceOf(8, a), (Lines{"typed"}));
}

TEST(TextFieldScript, StyleSheetKeepsStylesAndTheirTextFormats) {
    // s = new TextField.StyleSheet(); s.parseCSS(".x { color: #FF0000; font-size: 20px }");
    ActionBuilder a;
    a.pushString("s").pushInt(0).pushString("TextField").getVariable();
    a.pushString("StyleSheet").op(0x53).setVariable();  // NewMethod
    callOn(a, "s", "parseCSS", 1, [](ActionBuilder& b) {
        b.pushString(".x { color: #FF0000; font-size: 20px }");
    }).trace();
    callOn(a, "s", "getStyle", 1, [](ActionBuilder& b) { b.pushString(".x"); });
    a.pushString("fontSize").getMember().trace();
    a.pushString("s").getVariable().pushString("_styles").getMember().pushString(".x").getMember();
    a.pushString("color").getMember().trace();
    a.pushString("s").getVariable().pushString("_styles").getMember().pushString(".x").getMember();
    a.pushString("size").getMember().trace();
    // A style that is not an object reads back as null, its name still kept.
    callOn(a, "s", "setStyle", 2, [](ActionBuilder& b) { b.pushInt(3).pushString("n"); }).pop();
    callOn(a, "s", "getStyle", 1, [](ActionBuilder& b) { b.pushString("n"); }).trace();
    callOn(a, "s", "getStyleNames", 0, [](ActionBuilder&) {})
        .pushString("length")
        .getMember()
        .trace();
    callOn(a, "s", "parseCSS", 1, [](ActionBuilder& b) {
        b.pushString("bad selector {}");
    }).trace();
    // A value keeps the white space before the block's end.
    EXPECT_EQ(traceOf(8, a), (Lines{"true", "20px ", "16711680", "20", "null", "2", "false"}));
}

TEST(TextFieldScript, FocusFromAScriptSelectsAllTheText) {
    ActionBuilder a;
    createField(a, "t", 1);
    setMember(a, "t", "text", [](ActionBuilder& b) { b.pushString("abcd"); });
    auto focusAndReplace = [&] {
        a.pushString("t").getVariable().pushInt(1).pushString("Selection").getVariable();
        a.pushString("setFocus").callMethod().pop();
        callOn(a, "t", "replaceSel", 1, [](ActionBuilder& b) { b.pushString("|"); }).pop();
        traceMember(a, "t", "text");
    };
    focusAndReplace();
    // Setting the text keeps the caret; focusing the focused field selects all again.
    setMember(a, "t", "text", [](ActionBuilder& b) { b.pushString("abcd"); });
    callOn(a, "t", "replaceSel", 1, [](ActionBuilder& b) { b.pushString("|"); }).pop();
    traceMember(a, "t", "text");
    focusAndReplace();
    EXPECT_EQ(traceOf(8, a), (Lines{"|", "a|bcd", "|"}));
}

// A field a script makes draws with the movie's embedded font, and its
// text height counts the leading between lines, or under a lone line.
TEST(TextFieldScript, ScriptFieldsMeasureWithEmbeddedFontsAndLeading) {
    struct Case {
        const char* text;
        bool multiline;
        const char* height;
    };
    for (const Case& c : {Case{"A", false, "25"}, Case{"A\rA\rA", true, "70"}}) {
        ActionBuilder a;
        createField(a, "t", 1);
        setMember(a, "t", "embedFonts", [](ActionBuilder& b) { b.pushBool(true); });
        setMember(a, "t", "multiline", [&](ActionBuilder& b) { b.pushBool(c.multiline); });
        // f = new TextFormat("Box", 20); f.leading = 5; t.setNewTextFormat(f);
        a.pushString("f").pushInt(20).pushString("Box").pushInt(2).pushString("TextFormat");
        a.newObject().setVariable();
        setMember(a, "f", "leading", [](ActionBuilder& b) { b.pushInt(5); });
        callOn(a, "t", "setNewTextFormat", 1, [](ActionBuilder& b) {
            b.pushString("f").getVariable();
        }).pop();
        setMember(a, "t", "text", [&](ActionBuilder& b) { b.pushString(c.text); });
        traceMember(a, "t", "textHeight");
        std::vector<std::string> traced;
        native::NativeHost host([&](std::string_view line) { traced.emplace_back(line); });
        testing_support::SwfWriter w(8, 2000, 2000, 12);
        testing_support::ShapeBuilder square;
        square.fill0(1)
            .moveTo(0, -1024)
            .lineTo(1024, -1024)
            .lineTo(1024, 0)
            .lineTo(0, 0)
            .lineTo(0, -1024);
        w.defineFont23(1, 2, "Box", {square}, {'A'});
        w.doAction(a);
        w.showFrame();
        swf::Stage stage(swf::loadMovie(w.bytes(), native::nativeImageDecoder()), &host);
        stage.tick();
        EXPECT_EQ(traced, (Lines{c.height})) << c.text;
    }
}

TEST(TextFieldScript, FormatsAreKeptPerCharacter) {
    ActionBuilder a;
    createField(a, "t", 1);
    setMember(a, "t", "text", [](ActionBuilder& b) { b.pushString("hello world"); });
    // f = new TextFormat(); f.bold = true; f.size = 20; t.setTextFormat(0, 5, f);
    a.pushString("f").pushInt(0).pushString("TextFormat").newObject().setVariable();
    setMember(a, "f", "bold", [](ActionBuilder& b) { b.pushBool(true); });
    setMember(a, "f", "size", [](ActionBuilder& b) { b.pushInt(20); });
    callOn(a, "t", "setTextFormat", 3, [](ActionBuilder& b) {
        b.pushString("f").getVariable().pushInt(5).pushInt(0);
    }).pop();
    // getTextFormat(0, 5).bold, getTextFormat(4, 8).bold (mixed), getTextFormat(6).size.
    auto readFormat = [&](std::vector<int> range, const char* member) {
        callOn(a, "t", "getTextFormat", int(range.size()), [&](ActionBuilder& b) {
            for (auto it = range.rbegin(); it != range.rend(); ++it) b.pushInt(*it);
        });
        a.pushString(member).getMember().trace();
    };
    readFormat({0, 5}, "bold");
    readFormat({4, 8}, "bold");
    readFormat({4, 8}, "font");
    readFormat({6}, "size");
    readFormat({}, "size");
    // replaceText takes the format of the first character it replaces.
    callOn(a, "t", "replaceText", 3, [](ActionBuilder& b) {
        b.pushString("HEY").pushInt(2).pushInt(0);
    }).pop();
    traceMember(a, "t", "text");
    readFormat({1}, "bold");
    EXPECT_EQ(traceOf(8, a),
              (Lines{"true", "null", "Times New Roman", "12", "null", "HEYllo world", "true"}));
}

TEST(TextFieldScript, HtmlTextWritesEveryRunWithItsFormat) {
    ActionBuilder a;
    createField(a, "t", 1);
    setMember(a, "t", "html", [](ActionBuilder& b) { b.pushBool(true); });
    setMember(a, "t", "htmlText",
              [](ActionBuilder& b) { b.pushString("<p align='right'>a<b>b</b></p>"); });
    traceMember(a, "t", "htmlText");
    traceMember(a, "t", "text");
    EXPECT_EQ(
        traceOf(8, a),
        (Lines{"<P ALIGN=\"RIGHT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
               "LETTERSPACING=\"0\" KERNING=\"0\">a<B>b</B></FONT></P>",
               "ab"}));
}

TEST(TextFieldScript, RemoveTextFieldTakesTheFieldOffTheList) {
    ActionBuilder a;
    createField(a, "t", 1);
    a.pushString("t").getVariable().raw(0x44).trace();  // typeof
    traceMember(a, "t", "_name");
    callOn(a, "t", "removeTextField", 0, [](ActionBuilder&) {}).pop();
    traceMember(a, "t", "_name");
    EXPECT_EQ(traceOf(8, a), (Lines{"object", "t", "undefined"}));
}

}  // namespace
