// The keyboard focus as scripts and the keyboard move it: the Tab key's order
// (by position, or by tabIndex), who takes part in it, Selection.setFocus's
// refusals, and the focus leaving what is hidden or removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "swf/display/Interaction.h"

using avm1_tests::ScriptMovie;
using testing_support::ActionBuilder;

namespace {

using Lines = std::vector<std::string>;

// Script pieces, each leaving the stack as it found it.
struct Script {
    ActionBuilder a;

    // _root.createTextField(name, depth, x, y, 40, 10), an input field unless told.
    Script& field(const std::string& name, int depth, int x, int y, bool input = true) {
        a.pushInt(10).pushInt(40).pushInt(y).pushInt(x).pushInt(depth).pushString(name);
        a.pushInt(6).pushString("_root").getVariable().pushString("createTextField");
        a.callMethod().pop();
        if (input) set(name, "type", "input");
        return *this;
    }
    // _root.createEmptyMovieClip(name, depth), moved to (x, y) with a square to give it bounds.
    Script& clip(const std::string& name, int depth, int x, int y) {
        a.pushInt(depth).pushString(name).pushInt(2).pushString("_root").getVariable();
        a.pushString("createEmptyMovieClip").callMethod().pop();
        a.pushInt(0).pushInt(1).pushString(name).getVariable();
        a.pushString("beginFill").callMethod().pop();
        for (auto [px, py] : {std::pair{0, 0}, {40, 0}, {40, 10}, {0, 10}}) {
            a.pushInt(py).pushInt(px).pushInt(2).pushString(name).getVariable();
            a.pushString(px == 0 && py == 0 ? "moveTo" : "lineTo").callMethod().pop();
        }
        a.pushInt(0).pushString(name).getVariable().pushString("endFill").callMethod().pop();
        set(name, "_x", x);
        return set(name, "_y", y);
    }
    // A field inside a clip: clip.createTextField(name, depth, 0, 0, 40, 10), input.
    Script& fieldIn(const std::string& clipName, const std::string& name, int depth) {
        a.pushInt(10).pushInt(40).pushInt(0).pushInt(0).pushInt(depth).pushString(name);
        a.pushInt(6).pushString(clipName).getVariable().pushString("createTextField");
        a.callMethod().pop();
        a.pushString(clipName).getVariable().pushString(name).getMember();
        a.pushString("type").pushString("input").setMember();
        return *this;
    }
    Script& set(const std::string& target, const std::string& property, const std::string& v) {
        a.pushString(target).getVariable().pushString(property).pushString(v).setMember();
        return *this;
    }
    Script& set(const std::string& target, const std::string& property, int v) {
        a.pushString(target).getVariable().pushString(property).pushInt(v).setMember();
        return *this;
    }
    Script& setBool(const std::string& target, const std::string& property, bool v) {
        a.pushString(target).getVariable().pushString(property).pushBool(v).setMember();
        return *this;
    }
    Script& setUndefined(const std::string& target, const std::string& property) {
        a.pushString(target).getVariable().pushString(property).pushUndefined().setMember();
        return *this;
    }
    // trace(Selection.setFocus(target))
    Script& traceSetFocus(const std::string& target) {
        a.pushString(target).getVariable().pushInt(1).pushString("Selection").getVariable();
        a.pushString("setFocus").callMethod().trace();
        return *this;
    }
    Script& traceFocus() {
        a.pushInt(0).pushString("Selection").getVariable().pushString("getFocus");
        a.callMethod().trace();
        return *this;
    }
};

std::string focusPath(ScriptMovie& movie) {
    swf::DisplayObject* focus = movie.stage().interaction().focus();
    return focus ? movie.machine().targetPath(*focus) : "null";
}

// Where the focus is after each press of Tab (Shift+Tab where `backwards`).
Lines tabThrough(const Script& script, int presses, bool backwards = false) {
    ScriptMovie movie(8, {script.a});
    movie.tick();
    auto key = [&](swf::InputEvent::Kind kind, int code) {
        swf::InputEvent e;
        e.kind = kind;
        e.keyCode = code;
        e.character = code == 9 ? U'\t' : 0;
        movie.stage().handleInput(e);
    };
    if (backwards) key(swf::InputEvent::Kind::KeyDown, 16);
    Lines focus;
    for (int i = 0; i < presses; ++i) {
        key(swf::InputEvent::Kind::KeyDown, 9);
        key(swf::InputEvent::Kind::KeyUp, 9);
        focus.push_back(focusPath(movie));
    }
    return focus;
}

TEST(TabOrder, VisitsWhatTakesPartInItsOrder) {
    struct Case {
        const char* what;
        Script script;
        int presses;
        Lines expected;
    };
    const Case cases[] = {
        {"by position: top to bottom, then left to right, round again",
         Script().field("a", 1, 100, 50).field("b", 2, 10, 50).field("c", 3, 10, 10), 4,
         {"_level0.c", "_level0.b", "_level0.a", "_level0.c"}},
        {"depth and creation order do not count",
         Script().field("low", 5, 10, 90).field("high", 1, 10, 10), 2,
         {"_level0.high", "_level0.low"}},
        {"any tabIndex: only indexed objects, lowest first",
         Script()
             .field("a", 1, 10, 10)
             .field("b", 2, 10, 50)
             .field("c", 3, 10, 90)
             .set("a", "tabIndex", 2)
             .set("c", "tabIndex", 1),
         3, {"_level0.c", "_level0.a", "_level0.c"}},
        {"tabIndex -1 is no index; other negatives come first",
         Script()
             .field("a", 1, 10, 10)
             .field("b", 2, 10, 50)
             .field("c", 3, 10, 90)
             .set("a", "tabIndex", -1)
             .set("b", "tabIndex", -2)
             .set("c", "tabIndex", 0),
         3, {"_level0.b", "_level0.c", "_level0.b"}},
        {"a text field's index is unsigned but orders as signed",
         Script()
             .field("a", 1, 10, 10)
             .field("b", 2, 10, 50)
             .set("a", "tabIndex", 1)
             .set("b", "tabIndex", -3),
         2, {"_level0.b", "_level0.a"}},
        {"dynamic fields never, even with tabEnabled; input fields unless tabEnabled is false",
         Script()
             .field("dyn", 1, 10, 10, false)
             .setBool("dyn", "tabEnabled", true)
             .field("off", 2, 10, 50)
             .setBool("off", "tabEnabled", false)
             .field("on", 3, 10, 90),
         2, {"_level0.on", "_level0.on"}},
        {"hidden objects stay out",
         Script().field("a", 1, 10, 10).field("b", 2, 10, 50).setBool("a", "_visible", false),
         2, {"_level0.b", "_level0.b"}},
        {"clips only with tabEnabled, or acting as buttons (a handler, even undefined)",
         Script()
             .clip("plain", 1, 10, 10)
             .clip("asked", 2, 10, 30)
             .setBool("asked", "tabEnabled", true)
             .clip("handler", 3, 10, 50)
             .setUndefined("handler", "onRelease")
             .clip("refused", 4, 10, 70)
             .setUndefined("refused", "onPress")
             .setBool("refused", "tabEnabled", false),
         3, {"_level0.asked", "_level0.handler", "_level0.asked"}},
        {"tabChildren false keeps a clip's children out, not the clip",
         Script()
             .clip("box", 1, 10, 50)
             .fieldIn("box", "inner", 1)
             .field("top", 2, 10, 10)
             .setBool("box", "tabChildren", false)
             .setBool("box", "tabEnabled", true),
         3, {"_level0.top", "_level0.box", "_level0.top"}},
        {"a clip's children take part where it lets them",
         Script().clip("box", 1, 10, 50).fieldIn("box", "inner", 1).field("top", 2, 10, 10), 2,
         {"_level0.top", "_level0.box.inner"}},
        {"nothing to visit leaves the focus alone",
         Script().field("a", 1, 10, 10, false), 1, {"null"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tabThrough(c.script, c.presses), c.expected) << c.what;
}

TEST(TabOrder, ShiftTabGoesBackwards) {
    Script s;
    s.field("a", 1, 10, 10).field("b", 2, 10, 50).field("c", 3, 10, 90);
    EXPECT_EQ(tabThrough(s, 3, true), (Lines{"_level0.c", "_level0.b", "_level0.a"}));
}

TEST(Focus, SetFocusTakesButtonsTextAndClipsThatAskForIt) {
    Script s;
    s.field("text", 1, 10, 10, false).clip("plain", 2, 10, 30).clip("asking", 3, 10, 50);
    s.set("asking", "focusEnabled", "yes").clip("button", 4, 10, 70);
    s.setUndefined("button", "onRelease");
    s.traceSetFocus("plain").traceFocus();
    s.traceSetFocus("text").traceFocus();
    s.traceSetFocus("asking").traceFocus();
    s.traceSetFocus("button").traceFocus();
    ScriptMovie movie(8, {s.a});
    movie.tick();
    EXPECT_EQ(movie.traced(), (Lines{"false", "null", "true", "_level0.text", "true",
                                     "_level0.asking", "true", "_level0.button"}));
}

TEST(Focus, LeavesWhatIsHiddenOrRemovedAtOnce) {
    struct Case {
        const char* what;
        ActionBuilder change;
    };
    ActionBuilder hide, hideParent, remove;
    hide.pushString("box").getVariable().pushString("inner").getMember();
    hide.pushString("_visible").pushBool(false).setMember();
    hideParent.pushString("box").getVariable().pushString("_visible").pushBool(false).setMember();
    remove.pushInt(0).pushString("box").getVariable().pushString("removeMovieClip");
    remove.callMethod().pop();
    const Case cases[] = {{"hidden", hide}, {"its clip hidden", hideParent}, {"removed", remove}};
    for (const Case& c : cases) {
        Script s;
        s.clip("box", 1, 10, 10).fieldIn("box", "inner", 1);
        s.a.pushString("box").getVariable().pushString("inner").getMember().pushInt(1);
        s.a.pushString("Selection").getVariable().pushString("setFocus").callMethod().pop();
        s.a.append(c.change);
        s.traceFocus();
        ScriptMovie movie(8, {s.a});
        movie.tick();
        EXPECT_EQ(movie.traced(), Lines{"null"}) << c.what;
    }
}

}  // namespace
