// How scripts name clips and variables by path ("/a/b", "a/..", "_level0.a",
// "a.b:v"), what SetTarget and with do to the target and the scope, the this
// a function sees, names without case before SWF 7, what becomes of code
// whose clip is removed as it runs, and the clip methods that place and move.
#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace {

using avm1_tests::ScriptMovie;
using avm1_tests::traceOf;
using testing_support::ActionBuilder;
using testing_support::PlaceParams;
using testing_support::SwfWriter;
using testing_support::TagList;
using Lines = std::vector<std::string>;

constexpr int kName = 13;  // GetProperty's number of _name

ActionBuilder& getProperty(ActionBuilder& a, const std::string& target, int index) {
    return a.pushString(target).pushInt(index).op(0x22);
}

// The root holds clip "a" (with child "child" and variable v = "in a") and
// sets r = "in root"; its second frame runs `script`.
SwfWriter clipsMovie(int version, const ActionBuilder& script) {
    SwfWriter w(version, 2000, 2000, 12);
    TagList empty;
    empty.showFrame();
    w.defineSprite(1, empty, 1);
    TagList a;
    PlaceParams child;
    child.character = 1;
    child.name = "child";
    a.placeObject2(child);
    ActionBuilder vars;
    vars.pushString("v").pushString("in a").setVariable();
    a.doAction(vars).showFrame();
    w.defineSprite(2, a, 1);
    PlaceParams place;
    place.character = 2;
    place.name = "a";
    w.placeObject2(place);
    w.doAction(ActionBuilder().pushString("r").pushString("in root").setVariable());
    w.showFrame();
    w.doAction(ActionBuilder(script).stop()).showFrame();
    return w;
}

Lines tracesOf(const SwfWriter& w, int ticks = 2) {
    ScriptMovie movie(w);
    movie.tick(ticks);
    return movie.traced();
}

TEST(TargetPaths, StepsByVersion) {
    struct Case {
        const char* path;
        const char* swf4;  // the _name of the clip reached; "-" for none
        const char* swf6;
    };
    const Case cases[] = {
        {"/", "", ""},
        {"//", "-", "-"},  // an empty step names nothing
        {"/a", "a", "a"},
        {"a/", "a", "a"},
        {"a/..", "", ""},
        {"a/child", "child", "child"},
        {"a/../a/child", "child", "child"},
        {"../a", "-", "-"},  // the root has no parent
        {"a:child", "-", "-"},
        {"a.child", "-", "child"},  // dots separate steps from SWF 5 on
        {"_level0/a", "a", "a"},
        {"_flash0/a", "a", "a"},
        {"_level0:anything", "", ""},  // the level step reaches to the first slash
        {"_level1", "-", "-"},         // no other level is loaded
        {"/_level0", "-", "-"},
        {"_root", "-", ""},  // SWF 4 paths know no _root
        {"_root/a", "-", "a"},
    };
    for (const Case& c : cases) {
        for (int version : {4, 6}) {
            ActionBuilder a;
            getProperty(a, c.path, kName).trace();
            const char* want = version == 4 ? c.swf4 : c.swf6;
            std::string expected = std::string(want) == "-" ? "undefined" : want;
            EXPECT_EQ(tracesOf(clipsMovie(version, a)).back(), expected)
                << c.path << " in SWF " << version;
        }
    }
}

TEST(TargetPaths, VariablePaths) {
    struct Case {
        const char* name;
        const char* swf4;
        const char* swf6;
    };
    const Case cases[] = {
        {"/a:v", "in a", "in a"},         {"a:v", "in a", "in a"},
        {"a/:v", "in a", "in a"},         {"/:r", "in root", "in root"},
        {":r", "undefined", "undefined"},  // an empty path names no object
        {"a.v", "undefined", "in a"},     {"_level0.a.v", "undefined", "in a"},
        {"/a/../a:v", "in a", "in a"},    {"a//:v", "undefined", "undefined"},
    };
    for (const Case& c : cases) {
        for (int version : {4, 6}) {
            ActionBuilder a;
            a.pushString(c.name).getVariable().trace();
            EXPECT_EQ(tracesOf(clipsMovie(version, a)).back(), version == 4 ? c.swf4 : c.swf6)
                << c.name << " in SWF " << version;
        }
    }
}

TEST(TargetPaths, Swf4NamesAreNoClipValues) {
    ActionBuilder a;
    a.pushString("a").getVariable().trace();
    a.pushString("/a").getVariable().trace();
    EXPECT_EQ(tracesOf(clipsMovie(4, a)), (Lines{"undefined", "undefined"}));
    EXPECT_EQ(tracesOf(clipsMovie(6, a)), (Lines{"_level0.a", "_level0.a"}));
}

TEST(TargetPaths, ARelativePathFallsThroughToTheNextScope) {
    // _global.o = {p: {q: "global"}}; o = {p: "root"}; x = {p: {}};
    // A path that breaks off, or ends at an object without the variable, in
    // one scope is read from the next; a write goes where the path first leads.
    ActionBuilder a;
    a.pushString("_global").getVariable().pushString("o");
    a.pushString("p").pushString("q").pushString("global").pushInt(1).initObject();
    a.pushInt(1).initObject().setMember();
    a.pushString("o").pushString("p").pushString("root").pushInt(1).initObject().setVariable();
    a.pushString("o.p.q").getVariable().trace();
    a.pushString("o").pushString("p").pushInt(0).initObject().pushInt(1).initObject();
    a.setVariable();
    a.pushString("o.p.q").getVariable().trace();
    a.pushString("o.p.q").pushString("written").setVariable();
    a.pushString("o").getVariable().pushString("p").getMember().pushString("q").getMember();
    a.trace();
    EXPECT_EQ(traceOf(7, a), (Lines{"global", "global", "written"}));
}

TEST(SetTarget, AClipNamedNowhereLeavesFrameActionsToTheRoot) {
    // tellTarget("nowhere") { trace(_name); gotoAndStop(3); trace(r); }
    ActionBuilder a;
    a.setTarget("nowhere");
    getProperty(a, "", kName).trace();
    a.gotoFrame(2);
    a.pushString("r").getVariable().trace();
    a.setTarget("");
    getProperty(a, "", kName).trace();
    SwfWriter w = clipsMovie(7, a);
    w.doAction(ActionBuilder().pushString("frame 3").trace()).showFrame();
    EXPECT_EQ(tracesOf(w), (Lines{"undefined", "in root", "", "frame 3"}));
}

TEST(SetTarget, AClipObjectIsFoundAgainByItsNames) {
    // Two clips named "twin": tellTarget(second) reaches the first.
    ActionBuilder a;
    a.pushString("first").pushInt(1).pushString("twin").pushInt(2);
    a.pushString("createEmptyMovieClip").callFunction().setVariable();
    a.pushString("second").pushInt(2).pushString("twin").pushInt(2);
    a.pushString("createEmptyMovieClip").callFunction().setVariable();
    a.pushString("first").getVariable().pushString("tag").pushString("first").setMember();
    a.pushString("second").getVariable().pushString("tag").pushString("second").setMember();
    a.pushString("second").getVariable().op(0x20);  // SetTarget2
    a.pushString("tag").getVariable().trace();
    a.setTarget("");
    EXPECT_EQ(traceOf(6, a), (Lines{"first"}));
}

TEST(With, NullishObjectsSkipTheBlockAndPrimitivesBecomeObjects) {
    auto withBlock = [](ActionBuilder& a, const ActionBuilder& block) -> ActionBuilder& {
        size_t size = block.body().size();
        a.raw(0x94, {uint8_t(size & 0xFF), uint8_t(size >> 8)});
        return a.append(block);
    };
    ActionBuilder block;
    block.pushString("length").getVariable().trace();
    ActionBuilder a;
    a.pushUndefined();
    withBlock(a, block);
    a.pushNull();
    withBlock(a, block);
    a.pushString("STRING");
    withBlock(a, block);
    EXPECT_EQ(traceOf(7, a), (Lines{"6"}));
}

TEST(Functions, PreloadedAndSuppressedThisArgumentsAndSuper) {
    enum : uint16_t {
        PreloadThis = 0x01,
        SuppressThis = 0x02,
        PreloadArguments = 0x04,
        SuppressArguments = 0x08,
        PreloadSuper = 0x10,
        SuppressSuper = 0x20,
    };
    struct Case {
        uint16_t flags;
        int version;
        Lines traced;  // this by name, registers 1 and 2, typeof arguments by name
    };
    const Case cases[] = {
        {0, 7, {"THIS", "undefined", "undefined", "object"}},
        {SuppressThis | SuppressArguments, 7, {"_level0", "undefined", "undefined", "undefined"}},
        {PreloadThis | PreloadArguments, 7, {"_level0", "THIS", "1,2", "undefined"}},
        // Preloading takes the register even when suppressed: this is then
        // undefined there, arguments still loaded.
        {PreloadThis | SuppressThis | PreloadArguments | SuppressArguments,
         7,
         {"_level0", "undefined", "1,2", "undefined"}},
        {PreloadThis, 5, {"undefined", "THIS", "undefined", "object"}},  // SWF 5: no this by name
    };
    for (const Case& c : cases) {
        ActionBuilder body;
        body.pushString("this").getVariable().trace();
        body.pushRegister(1).trace().pushRegister(2).trace();
        body.pushString("arguments").getVariable().op(0x44).trace();  // TypeOf
        ActionBuilder a;
        a.pushString("o").pushInt(0).initObject().setVariable();
        a.pushString("o").getVariable().pushString("toString");
        a.defineFunction("", {}, ActionBuilder().pushString("THIS").returnValue()).setMember();
        a.pushString("o").getVariable().pushString("f");
        a.defineFunction2("", {}, 3, c.flags, body).setMember();
        a.pushInt(2).pushInt(1).pushInt(2).pushString("o").getVariable().pushString("f");
        a.callMethod().pop();
        EXPECT_EQ(traceOf(c.version, a), c.traced) << "flags " << c.flags << " SWF " << c.version;
    }
}

TEST(Functions, ThisCanBeRebound) {
    ActionBuilder body;
    body.pushString("this").pushInt(1234).setVariable();
    body.pushString("THIS").getVariable().trace();
    ActionBuilder a;
    a.defineFunction("f", {}, body);
    a.pushInt(0).pushString("f").callFunction().pop();
    a.pushString("this").getVariable().trace();
    EXPECT_EQ(traceOf(6, a), (Lines{"1234", "_level0"}));
}

TEST(Functions, PreloadedRootGlobalParentAndTheSuperOfAnOwnMethod) {
    // o.f = function() { trace(r1); trace(typeof r2); trace(r3); trace(r4); } with
    // super, _root, _global and _parent preloaded: _global comes before _parent,
    // and a method of o itself has the super of o's prototype (none here).
    ActionBuilder body;
    body.pushRegister(1).trace().pushRegister(2).trace();
    body.pushRegister(3).op(0x44).trace().pushRegister(4).trace();
    ActionBuilder a;
    a.pushString("o").pushInt(0).initObject().setVariable();
    a.pushString("o").getVariable().pushString("f");
    a.defineFunction2("", {}, 5, 0x10 | 0x40 | 0x80 | 0x100, body).setMember();
    a.pushInt(0).pushString("o").getVariable().pushString("f").callMethod().pop();
    EXPECT_EQ(traceOf(7, a), (Lines{"[type Object]", "_level0", "object", "undefined"}));
}

// Clip "a" runs `script` in its first frame; the root's second frame removes it.
SwfWriter removalMovie(const ActionBuilder& script) {
    SwfWriter w(7, 2000, 2000, 12);
    TagList a;
    a.doAction(script).showFrame();
    w.defineSprite(2, a, 1);
    PlaceParams place;
    place.character = 2;
    place.name = "a";
    w.placeObject2(place);
    w.doAction(ActionBuilder().stop());
    w.showFrame();
    w.removeObject2(1);
    w.showFrame();
    return w;
}

TEST(RemovedClips, CodeEndsAfterTheCallThatRemovedItsClip) {
    // _parent.gotoAndStop(2); trace("after");
    ActionBuilder byCall;
    byCall.pushInt(2).pushInt(1).pushString("_parent").getVariable();
    byCall.pushString("gotoAndStop").callMethod().pop();
    byCall.pushString("after").trace();
    EXPECT_EQ(tracesOf(removalMovie(byCall), 2), Lines{});

    // tellTarget("_root") { gotoAndStop(2); } trace(_currentframe); gotoAndStop(1);
    // Other actions go on; names are then read from the root.
    ActionBuilder byAction;
    byAction.setTarget("_root").gotoFrame(1).setTarget("");
    byAction.pushString("_currentframe").getVariable().trace();
    byAction.gotoFrame(0).pushString("after").trace();
    EXPECT_EQ(tracesOf(removalMovie(byAction), 2), (Lines{"2", "after"}));
}

TEST(Functions, PlainCallsRunOnTheObjectTheyAreFoundOn) {
    // function show() { trace(this.tag); } tag = "root"; o = {tag: "o", f: show};
    ActionBuilder show;
    show.pushString("this").getVariable().pushString("tag").getMember().trace();
    ActionBuilder a;
    a.defineFunction("show", {}, show);
    a.pushString("tag").pushString("root").setVariable();
    a.pushString("o").pushString("tag").pushString("o").pushString("f");
    a.pushString("show").getVariable().pushInt(2).initObject().setVariable();
    ActionBuilder call;
    call.pushInt(0).pushString("f").callFunction().pop();
    a.pushString("o").getVariable();
    size_t size = call.body().size();
    a.raw(0x94, {uint8_t(size & 0xFF), uint8_t(size >> 8)}).append(call);  // with (o) { f(); }
    a.pushInt(0).pushString("o.f").callFunction().pop();
    a.pushInt(0).pushString("show").callFunction().pop();
    EXPECT_EQ(traceOf(7, a), (Lines{"o", "o", "root"}));
}

TEST(Functions, APathDeclaredInAFunctionIsALocalOfThatName) {
    // function f() { var _root.x = 1; var _root.y; } f(); var _root.z = 3;
    ActionBuilder body;
    body.pushString("_root.x").pushInt(1).defineLocal();
    body.pushString("_root.y").op(0x41);  // DefineLocal2
    ActionBuilder a;
    a.defineFunction("f", {}, body);
    a.pushInt(0).pushString("f").callFunction().pop();
    a.pushString("_root.z").pushInt(3).defineLocal();
    for (const char* name : {"x", "y", "z"}) {  // _root.hasOwnProperty(name)
        a.pushString(name).pushInt(1).pushString("_root").getVariable();
        a.pushString("hasOwnProperty").callMethod().trace();
    }
    EXPECT_EQ(traceOf(7, a), (Lines{"false", "false", "true"}));
}

TEST(Names, FoldWithoutCaseBeforeSwf7) {
    struct Case {
        const char* written;
        const char* read;
        const char* swf6;
        const char* swf7;
    };
    const Case cases[] = {
        {"FOO", "foo", "1", "undefined"},
        {"\xC3\x84", "\xC3\xA4", "1", "undefined"},              // Ä, ä
        {"\xD3\xA4", "\xD3\xA5", "1", "undefined"},              // Cyrillic Ӥ, ӥ
        {"\xC7\xB1", "\xC7\xB2", "1", "undefined"},              // Ǳ, ǲ
        {"\xC8\xBA", "\xE2\xB1\xA5", "undefined", "undefined"},  // Ⱥ and ⱥ stay apart
        {"\xCF\xB7", "\xCF\xB8", "undefined", "undefined"},      // Ϸ and ϸ stay apart
    };
    for (const Case& c : cases) {
        for (int version : {6, 7}) {
            ActionBuilder a;
            a.pushString(c.written).pushInt(1).setVariable();
            a.pushString(c.read).getVariable().trace();
            EXPECT_EQ(traceOf(version, a), Lines{version == 6 ? c.swf6 : c.swf7})
                << c.written << " / " << c.read << " in SWF " << version;
        }
    }
}

TEST(Clips, AttachAndDuplicateStayWithinScriptDepths) {
    // Sprite 2 is exported as "Clip" and placed as "src".
    SwfWriter w(7, 2000, 2000, 12);
    TagList empty;
    empty.showFrame();
    w.defineSprite(2, empty, 1);
    testing_support::ByteWriter exports;
    exports.u16(1);
    exports.u16(2);
    exports.string("Clip");
    w.rawTag(56, exports.data());
    PlaceParams place;
    place.character = 2;
    place.name = "src";
    w.placeObject2(place);
    ActionBuilder a;
    auto attach = [&](const char* symbol, const char* name, int32_t depth) {
        a.pushInt(depth).pushString(name).pushString(symbol).pushInt(3);
        a.pushString("_root").getVariable().pushString("attachMovie").callMethod().trace();
    };
    attach("cLiP", "a", 2130690044);  // symbols are found without case
    attach("Clip", "b", 2130690045);  // past the deepest script depth
    attach("Clip", "c", -16385);      // above the first timeline depth
    // CloneSprite counts from the timeline's first depth.
    for (auto [name, depth] : {std::pair{"d", 16384 + 2130690044}, std::pair{"e", 2130706429}}) {
        a.pushString("src").pushString(name).pushInt(depth).op(0x24);
        a.pushString(name).getVariable().trace();
    }
    w.doAction(a).showFrame();
    EXPECT_EQ(tracesOf(w, 1),
              (Lines{"_level0.a", "undefined", "undefined", "_level0.d", "undefined"}));
}

TEST(Clips, AClipMadeFromNothingIsDuplicatedEmpty) {
    // e = createEmptyMovieClip("e", 1); trace(e.duplicateMovieClip("f", 2));
    ActionBuilder a;
    a.pushString("e").pushInt(1).pushString("e").pushInt(2);
    a.pushString("createEmptyMovieClip").callFunction().setVariable();
    a.pushInt(2).pushString("f").pushInt(2).pushString("e").getVariable();
    a.pushString("duplicateMovieClip").callMethod().trace();
    EXPECT_EQ(traceOf(7, a), (Lines{"_level0.f"}));
}

TEST(Clips, GotoFrameNumbersWrapAs32BitIntegers) {
    struct Case {
        double frame;
        const char* reached;  // of 3 frames, from frame 1
    };
    const Case cases[] = {{999, "3"},
                          {0, "1"},
                          {2147483648.0, "3"},
                          {4294967298.0, "2"},
                          {-2147483648.0, "3"},
                          {-2147483647.0, "1"},
                          {-99, "1"}};
    for (const Case& c : cases) {
        ActionBuilder a;
        a.pushDouble(c.frame).pushInt(1).pushString("_root").getVariable();
        a.pushString("gotoAndStop").callMethod().pop();
        a.pushString("_currentframe").getVariable().trace();
        ScriptMovie movie(7, {a, ActionBuilder(), ActionBuilder()});
        movie.tick();
        EXPECT_EQ(movie.traced(), Lines{c.reached}) << c.frame;
    }
}

}  // namespace

namespace {

// Root frame 1 places sprite "x" (whose first frame traces its _name), then
// its own script runs `script`; root frame 2 stops.
Lines namedSpriteTraces(int version, const ActionBuilder& script) {
    SwfWriter w(version, 2000, 2000, 12);
    TagList x;
    ActionBuilder traceName;
    getProperty(traceName, "", kName).trace();
    x.doAction(traceName).showFrame();
    w.defineSprite(1, x, 1);
    PlaceParams place;
    place.character = 1;
    place.name = "x";
    w.placeObject2(place);
    w.doAction(script).showFrame();
    w.doAction(ActionBuilder().stop()).showFrame();
    ScriptMovie movie(w);
    movie.tick(1);
    return movie.traced();
}

}  // namespace

TEST(ClipOrder, AScriptMadeClipsFirstFrameRunsAfterWhatIsAlreadyQueued) {
    // The root's script runs before the frame of the "x" it placed; the copy
    // it makes waits behind that frame.
    ActionBuilder duplicate;
    duplicate.pushString("x").pushString("copy").pushInt(16384 + 5).op(0x24);
    Lines traced = namedSpriteTraces(8, duplicate);
    EXPECT_EQ(traced, (Lines{"x", "copy"}));
}

TEST(ClipOrder, AClipReadsAsItsPathWhileItsToStringAnswersAnObject) {
    ActionBuilder script;
    script.pushString("x").getVariable().trace();
    script.pushInt(0).pushString("x").getVariable().pushString("toString").callMethod().trace();
    Lines traced = namedSpriteTraces(8, script);
    EXPECT_EQ(traced, (Lines{"_level0.x", "[object Object]", "x"}));
}
