// Buttons and clips under the mouse and the keyboard: state changes and the
// actions they run, in the player's order, the parts each state shows, the
// listeners of Mouse and Key, and the hand pointer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "native/NativeHost.h"
#include "swf/display/Interaction.h"
#include "swf/format/Buttons.h"

using namespace engine_tests;
using testing_support::ActionBuilder;
using testing_support::ButtonCondition;
using testing_support::ButtonRecord;
using testing_support::PlaceParams;
using testing_support::SwfWriter;
namespace cond = swf::buttonConditions;

namespace {

// Collects trace output. The host's callback holds a pointer to this object, so a Traced must not
// be copied or moved and has to outlive any player that uses its host; the tests declare it before
// the player for that reason.
struct Traced {
    std::vector<std::string> lines;
    std::shared_ptr<native::NativeHost> host = std::make_shared<native::NativeHost>(
        [this](std::string_view line) { lines.emplace_back(line); });
};

ActionBuilder say(const std::string& text) { return ActionBuilder().pushString(text).trace(); }

// Appends `target.name = function () { trace(text); }`.
void setHandler(ActionBuilder& a, const std::string& target, const std::string& name,
                const std::string& text) {
    // SetMember takes object, name and value from the stack, pushed in that order. The function
    // body is a separate action block that runs when the handler is called, not when it is
    // installed.
    a.pushString(target).getVariable().pushString(name).defineFunction("", {}, say(text));
    a.setMember();
}

// A 100 x 100 pixel stage with a DefineButton2 "b" over pixels 25 to 75: red
// when up, green when over, blue when down; its hit area is its square. Each
// state change it traces by name, and the key "a" traces "key a".
SwfWriter buttonMovie(const ActionBuilder& script = {}, bool menu = false) {
    // Shapes and matrices are in twips, 20 to a pixel: a side of 1000 is 50 pixels and the shift
    // of 500 is 25, which puts the button at 25 to 75.
    SwfWriter w = stage100();
    w.defineShape(1, square(0, 0, 1000, kRed));
    w.defineShape(2, square(0, 0, 1000, kGreen));
    w.defineShape(3, square(0, 0, 1000, kBlue));
    // The flags stand for up, over, down and hit area, followed by character and depth. All three
    // shapes can share depth 1 because no two of them appear in the same state.
    std::vector<ButtonRecord> parts = {
        {true, false, false, true, 1, 1, {}, {}},
        {false, true, false, false, 2, 1, {}, {}},
        {false, false, true, false, 3, 1, {}, {}},
    };
    // Each entry pairs a state transition with a key and an action. Mouse entries leave the key at
    // 0 and the key entry leaves the transition at 0, so neither kind fires for the other.
    std::vector<ButtonCondition> conditions = {
        {cond::IdleToOverUp, 0, say("rollOver")},
        {cond::OverUpToIdle, 0, say("rollOut")},
        {cond::OverUpToOverDown, 0, say("press")},
        {cond::OverDownToOverUp, 0, say("release")},
        {cond::OverDownToOutDown, 0, say("dragOut")},
        {cond::OutDownToOverDown, 0, say("dragOver")},
        {cond::OutDownToIdle, 0, say("releaseOutside")},
        {cond::IdleToOverDown, 0, say("menuDragOver")},
        {cond::OverDownToIdle, 0, say("menuDragOut")},
        {0, 'a', say("key a")},
    };
    w.defineButton2(4, parts, conditions, menu);
    PlaceParams place;
    place.character = 4;
    place.depth = 1;
    place.matrix = swf::Transform::translate(500, 500);
    place.name = "b";
    w.placeObject2(place);
    // The script belongs to the frame that places the button, which lets it look up "b" by name.
    w.doAction(script);
    w.showFrame();
    return w;
}

using Step = std::function<void(swf::Player&)>;
// Positions are in pixels: 50 is the middle of the button, while 90 is still on the stage but
// outside the button.
const Step in = [](swf::Player& p) { p.mouseMove(50, 50); };
const Step out = [](swf::Player& p) { p.mouseMove(90, 90); };
// The player stores the mouse position in twips, hence the division by 20. Pressing where the
// mouse already is keeps the step from moving it as a side effect.
const Step down = [](swf::Player& p) { p.mouseDown(p.input().mouseX / 20, p.input().mouseY / 20); };
const Step up = [](swf::Player& p) { p.mouseUp(p.input().mouseX / 20, p.input().mouseY / 20); };

std::vector<std::string> play(const SwfWriter& movie, const std::vector<Step>& steps) {
    Traced t;
    swf::Player p(load(movie), t.host);
    // The first frame has run by the time the constructor returns, so clearing here leaves the
    // lines caused by the steps alone.
    t.lines.clear();
    for (const Step& step : steps) step(p);
    return t.lines;
}

using Lines = std::vector<std::string>;

TEST(Button, StateChangesRunTheirConditionActions) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Lines expected;
    };
    // Releasing outside goes straight from out-down to idle, so no rollOut follows releaseOutside.
    // In the last case the held button keeps the drag across it silent, and the rollover comes
    // with the release.
    const Case cases[] = {
        {"a click", {in, down, up, out}, {"rollOver", "press", "release", "rollOut"}},
        {"moving within sends nothing more", {in, in, out, out}, {"rollOver", "rollOut"}},
        {"dragging out and back",
         {in, down, out, in, up},
         {"rollOver", "press", "dragOut", "dragOver", "release"}},
        {"released outside",
         {in, down, out, up},
         {"rollOver", "press", "dragOut", "releaseOutside"}},
        {"pressed elsewhere, it rolls over once released", {out, down, in, up}, {"rollOver"}},
    };
    for (const Case& c : cases) EXPECT_EQ(play(buttonMovie(), c.steps), c.expected) << c.what;
}

TEST(Button, TheTabKeyRollsOverWhatItFocuses) {
    const Step tab = [](swf::Player& p) { p.keyDown(9, U'\t'); };
    // Sends a move event with unchanged coordinates, to show that the player reacts to a change of
    // position and not to the event as such.
    const Step still = [](swf::Player& p) {
        p.mouseMove(p.input().mouseX / 20, p.input().mouseY / 20);
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Lines expected;
    };
    // There is a single button to focus. With the mouse already on it, Tab takes it through idle
    // and back to over, hence rollOver, rollOut, rollOver; a second Tab finds the focus in place
    // and changes nothing.
    const Case cases[] = {
        {"focused by Tab, out once the mouse moves", {tab, out}, {"rollOver", "rollOut"}},
        {"a mouse event that does not move the mouse leaves it over", {tab, still}, {"rollOver"}},
        {"what the mouse is over rolls out first", {in, tab}, {"rollOver", "rollOut", "rollOver"}},
        {"Tab to the focused button again does nothing", {tab, tab}, {"rollOver"}},
        {"out when the window loses the keyboard",
         {tab, [](swf::Player& p) { p.windowFocusLost(); }},
         {"rollOver", "rollOut"}},
    };
    for (const Case& c : cases) EXPECT_EQ(play(buttonMovie(), c.steps), c.expected) << c.what;
}

TEST(Button, EnterPressesTheButtonTheFocusShowsOn) {
    ActionBuilder focus;
    // A method call takes its arguments, their count, the object and the method name from the
    // stack. This is Selection.setFocus(b), and the pop drops the result so that the stack stays
    // balanced.
    focus.pushString("b").getVariable().pushInt(1).pushString("Selection").getVariable();
    focus.pushString("setFocus").callMethod().pop();
    // Copied before the extra actions are added, so the plain focus script stays as it is for the
    // other cases.
    ActionBuilder focusUndrawn = focus;
    // Opcode 0x23 is SetProperty, which takes the target, the property number and the value in
    // this order.
    focusUndrawn.pushString("").pushInt(17).pushBool(false).raw(0x23);  // _focusrect = false
    const Step enter = [](swf::Player& p) { p.keyDown(13, U'\r'); };
    // The point lies outside the button, so it is the movement alone that keeps Enter from
    // pressing it, not a rollover.
    const Step moved = [](swf::Player& p) { p.mouseMove(1, 1); };
    struct Case {
        const char* what;
        ActionBuilder script;
        std::vector<Step> steps;
        Lines expected;
    };
    // One key press yields both press and release, without waiting for the key to come up.
    const Case cases[] = {
        {"focused by a script", focus, {enter}, {"press", "release"}},
        {"not once the mouse moved", focus, {moved, enter}, {}},
        {"not while _focusrect is off", focusUndrawn, {enter}, {}},
        {"not without the focus", {}, {enter}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(play(buttonMovie(c.script), c.steps), c.expected) << c.what;
}

TEST(Button, MenusRollOverWhileTheMouseIsHeld) {
    // Pressed elsewhere: a menu button takes the drag across it as over-down.
    SwfWriter w = buttonMovie({}, true);
    // Entering with the mouse held goes from idle directly to over-down, and leaving goes back to
    // idle. The release then happens outside and traces nothing. An ordinary button stays idle
    // through the same steps.
    EXPECT_EQ(play(w, {out, down, in, out, up}), (Lines{"menuDragOver", "menuDragOut"}));
    EXPECT_EQ(play(buttonMovie(), {out, down, in, out, up}), Lines{});
}

TEST(Button, ShowsThePartsOfItsState) {
    swf::Player p(load(buttonMovie()));
    EXPECT_TRUE(near(draw(p, 100, 100).at(50, 50), kRed));
    p.mouseMove(50, 50);
    EXPECT_TRUE(near(draw(p, 100, 100).at(50, 50), kGreen));
    p.mouseDown(50, 50);
    EXPECT_TRUE(near(draw(p, 100, 100).at(50, 50), kBlue));
    p.mouseMove(90, 90);
    // The sample stays at the button's centre while the mouse is at 90, 90. Out-down has no parts
    // of its own, so the green of the over state returns until the release brings back red.
    EXPECT_TRUE(near(draw(p, 100, 100).at(50, 50), kGreen)) << "out-down shows the over state";
    p.mouseUp(90, 90);
    EXPECT_TRUE(near(draw(p, 100, 100).at(50, 50), kRed));
}

TEST(Button, KeyPressConditionsRunOnTheirKey) {
    Traced t;
    swf::Player p(load(buttonMovie()), t.host);
    // The button has no condition for "b", so this press must stay silent. The later keyUp must
    // not run the action a second time.
    p.keyDown(66, 'b');
    p.keyDown(65, 'a');
    p.keyUp(65, 'a');
    EXPECT_EQ(t.lines, Lines{"key a"});
    // Buttons use their own numbers for keys without a character, so key code 37 becomes 1; a key
    // with a character is known by that character.
    EXPECT_EQ(swf::buttonKeyCode(37, 0), 1) << "the left arrow is key 1 of buttons";
    EXPECT_EQ(swf::buttonKeyCode(65, U'A'), int('A'));
}

TEST(Button, OneVisibleButtonTakesAKeyPress) {
    // A second instance of "b" waits for the same key; scripts hide buttons.
    auto twoButtons = [](const ActionBuilder& script) {
        // buttonMovie has already closed its first frame, so the second instance and the script
        // land in frame 2. Both names exist by the time the script hides them.
        SwfWriter w = buttonMovie();
        PlaceParams place;
        place.character = 4;
        place.depth = 2;
        place.name = "b2";
        w.placeObject2(place);
        w.doAction(script);
        w.showFrame();
        return w;
    };
    auto hide = [](const std::string& name) {
        ActionBuilder a;
        a.pushString(name).getVariable().pushString("_visible").pushBool(false).setMember();
        return a;
    };
    ActionBuilder both = hide("b");
    // Joins both scripts into one action block, so that both buttons are hidden within the same
    // frame.
    both.append(hide("b2"));
    struct Case {
        const char* what;
        SwfWriter movie;
        Lines expected;
    };
    // The two instances trace the same text, so the first case shows that one of them ran but not
    // which.
    const Case cases[] = {
        {"two waiting, one runs", twoButtons({}), {"key a"}},
        {"the hidden one leaves it to the other", twoButtons(hide("b")), {"key a"}},
        {"hidden buttons hear no keys", twoButtons(both), {}},
    };
    for (const Case& c : cases) {
        Traced t;
        swf::Player p(load(c.movie), t.host);
        // Moves on to the frame with the second button; before this call there is just one button
        // and nothing is hidden.
        nextFrame(p);
        t.lines.clear();
        p.keyDown(65, 'a');
        EXPECT_EQ(t.lines, c.expected) << c.what;
    }
}

TEST(Button, UnnamedPartsAreNamedAfterTheirButtonAndShapesGoUnnamed) {
    // Unnamed placements: a button whose up state shows a shape and a clip
    // that itself holds a shape; the clip traces its path.
    SwfWriter w = stage100();
    w.defineShape(1, square(0, 0, 200, kRed));
    testing_support::TagList clip;
    clip.placeObject2({.depth = 1, .character = 1});
    clip.doAction(ActionBuilder().pushString("this").getVariable().trace());
    clip.showFrame();
    w.defineSprite(2, clip, 1);
    w.defineButton2(3,
                    {{true, false, false, true, 1, 1, {}, {}},
                     {true, false, false, false, 2, 2, {}, {}}},
                    {}, false);
    // Placed before the button on purpose: if shapes took automatic names, this one would be
    // instance1 and the button instance2.
    w.placeObject2({.depth = 1, .character = 1});
    w.placeObject2({.depth = 2, .character = 3});
    w.showFrame();
    Traced t;
    swf::Player p(load(w), t.host);
    // The button takes the first number and the clip inside it the second. The shape in the
    // button's up state comes before the clip and takes none either.
    EXPECT_EQ(t.lines, Lines{"_level0.instance1.instance2"});
}

TEST(Button, BeforeVersion6ScriptsReachTheClipAButtonIsIn) {
    // A clip in a button's up state traces its _parent; the root traces the button.
    for (int version : {5, 6}) {
        // The same movie is built for both versions, so the file version alone accounts for the
        // different paths.
        SwfWriter w(version, 2000, 2000, 12);
        w.defineShape(1, square(0, 0, 200, kRed));
        testing_support::TagList clip;
        clip.placeObject2({.depth = 1, .character = 1});
        clip.doAction(ActionBuilder().pushString("_parent").getVariable().trace());
        clip.showFrame();
        w.defineSprite(2, clip, 1);
        w.defineButton2(3, {{true, false, false, true, 2, 1, {}, {}}}, {}, false);
        PlaceParams place;
        place.character = 3;
        place.depth = 1;
        place.name = "b";
        w.placeObject2(place);
        w.doAction(ActionBuilder().pushString("b").getVariable().trace());
        w.showFrame();
        Traced t;
        swf::Player p(load(w), t.host);
        // In version 5 a reference to the button yields the clip that contains it, here the root.
        // This holds when the button is looked up by name and when a clip inside it asks for its
        // parent. From version 6 on both give the button's own path.
        const Lines expected = version == 5 ? Lines{"_level0", "_level0"}
                                            : Lines{"_level0.b", "_level0.b"};
        EXPECT_EQ(t.lines, expected) << "version " << version;
    }
}

TEST(Button, DisabledButtonsTakeNoMouseEvents) {
    ActionBuilder disable;
    // Runs during the first frame, before any step, so even the first rollover has to stay silent.
    disable.pushString("b").getVariable().pushString("enabled").pushBool(false).setMember();
    EXPECT_EQ(play(buttonMovie(disable), {in, down, up, out}), Lines{});
}

TEST(Button, HandPointerOverButtonsUnlessTheyRefuseIt) {
    swf::Player p(load(buttonMovie()));
    p.mouseMove(90, 90);
    EXPECT_FALSE(p.handCursor());
    p.mouseMove(50, 50);
    EXPECT_TRUE(p.handCursor());

    ActionBuilder refuse;
    refuse.pushString("b").getVariable().pushString("useHandCursor").pushBool(false).setMember();
    // A second player is needed because the refusal is part of the movie's script. The mouse goes
    // to the same point as before, so the property is the one difference.
    swf::Player q(load(buttonMovie(refuse)));
    q.mouseMove(50, 50);
    EXPECT_FALSE(q.handCursor());
}

// A clip "c" over pixels 25 to 75 whose script handlers trace; a Mouse
// listener traces too.
SwfWriter clipMovie() {
    SwfWriter w = stage100();
    w.defineShape(1, square(0, 0, 1000, kRed));
    testing_support::TagList body;
    body.placeObject(1, 1);
    body.showFrame();
    w.defineSprite(2, body, 1);
    PlaceParams place;
    place.character = 2;
    place.depth = 1;
    place.matrix = swf::Transform::translate(500, 500);
    place.name = "c";
    w.placeObject2(place);
    ActionBuilder a;
    setHandler(a, "c", "onPress", "c onPress");
    setHandler(a, "c", "onRelease", "c onRelease");
    setHandler(a, "c", "onRollOver", "c onRollOver");
    setHandler(a, "c", "onMouseDown", "c onMouseDown");
    setHandler(a, "c", "onMouseUp", "c onMouseUp");
    // listener = {}; listener.onMouseDown = ...; Mouse.addListener(listener);
    a.pushString("listener").pushInt(0).initObject().setVariable();
    setHandler(a, "listener", "onMouseDown", "listener onMouseDown");
    // The same call layout as for setFocus: one argument, the count 1, the object Mouse, then the
    // method name.
    a.pushString("listener").getVariable().pushInt(1).pushString("Mouse").getVariable();
    a.pushString("addListener").callMethod().pop();
    w.doAction(a);
    w.showFrame();
    return w;
}

TEST(ClipButton, MouseEventsReachEveryClipThenListenersThenTheClipUnderTheMouse) {
    // The press reaches the clip's general handler first, then the listener, then onPress. The
    // listener has no onMouseUp, so the release shows just the two lines from the clip.
    EXPECT_EQ(play(clipMovie(), {in, down, up}),
              (Lines{"c onRollOver", "c onMouseDown", "listener onMouseDown", "c onPress",
                     "c onMouseUp", "c onRelease"}));
    // The mouse is outside the clip, so onPress is missing while the general handler still runs.
    EXPECT_EQ(play(clipMovie(), {out, down}), (Lines{"c onMouseDown", "listener onMouseDown"}))
        << "clip events reach clips the mouse is not over";
}

TEST(Listeners, AsBroadcasterCallsEachListenerOnceInOrder) {
    // b = {}; AsBroadcaster.initialize(b); l = {}; l.m = ...; b.addListener(l) twice;
    // b.broadcastMessage("m"); trace(b.removeListener(l)); trace(b.removeListener(l));
    ActionBuilder a;
    a.pushString("o").pushInt(0).initObject().setVariable();
    // AsBroadcaster.initialize gives the plain object stored as "o" the methods addListener,
    // removeListener and broadcastMessage, which the rest of the script calls on it.
    a.pushString("o").getVariable().pushInt(1).pushString("AsBroadcaster").getVariable();
    a.pushString("initialize").callMethod().pop();
    a.pushString("l").pushInt(0).initObject().setVariable();
    setHandler(a, "l", "m", "heard");
    // Adding the listener twice must leave one entry; otherwise the broadcast would trace "heard"
    // twice.
    for (int i = 0; i < 2; ++i) {
        a.pushString("l").getVariable().pushInt(1).pushString("o").getVariable();
        a.pushString("addListener").callMethod().pop();
    }
    // The argument is the name of the method to call on the listeners, here the handler "m" set
    // above.
    a.pushString("m").pushInt(1).pushString("o").getVariable();
    a.pushString("broadcastMessage").callMethod().pop();
    // The first removal finds the entry and returns true. The second returns false, which also
    // shows that no duplicate was left behind.
    for (int i = 0; i < 2; ++i) {
        a.pushString("l").getVariable().pushInt(1).pushString("o").getVariable();
        a.pushString("removeListener").callMethod().trace();
    }
    SwfWriter w = stage100();
    w.doAction(a);
    w.showFrame();
    Traced t;
    swf::Player p(load(w), t.host);
    EXPECT_EQ(t.lines, (Lines{"heard", "true", "false"}));
}

TEST(Listeners, KeyReportsTheKeysHeldAndTheLastPressed) {
    // Key listener traces Key.getCode(), Key.getAscii() and Key.isDown(65) on onKeyDown.
    ActionBuilder report;
    // Both methods take no arguments, so a count of 0 is pushed before the object and the method
    // name.
    for (const char* method : {"getCode", "getAscii"})
        report.pushInt(0).pushString("Key").getVariable().pushString(method).callMethod().trace();
    report.pushInt(65).pushInt(1).pushString("Key").getVariable().pushString("isDown");
    report.callMethod().trace();
    ActionBuilder a;
    a.pushString("k").pushInt(0).initObject().setVariable();
    // The report actions become the handler's body, so the queries run while the key event is
    // being delivered.
    a.pushString("k").getVariable().pushString("onKeyDown").defineFunction("", {}, report);
    a.setMember();
    a.pushString("k").getVariable().pushInt(1).pushString("Key").getVariable();
    a.pushString("addListener").callMethod().pop();
    SwfWriter w = stage100();
    w.doAction(a);
    w.showFrame();
    Traced t;
    swf::Player p(load(w), t.host);
    p.keyDown(65, 'a');
    // 65 is the key code and 97 the character "a". The true from isDown means the player has to
    // mark the key as held before it calls the listeners.
    EXPECT_EQ(t.lines, (Lines{"65", "97", "true"}));
}

}  // namespace

TEST(Button, ItsObjectInheritsButtonPrototypeNotTheClips) {
    // From SWF 6 a button's object inherits Button.prototype: enabled shows
    // in a for-in there, getDepth is shared, the timeline methods are not.
    SwfWriter w(8, 2000, 2000, 12);
    w.defineShape(1, square(0, 0, 200, kRed));
    w.defineButton2(3, {{true, false, false, true, 1, 1, {}, {}}}, {}, false);
    PlaceParams place;
    place.character = 3;
    place.depth = 1;
    place.name = "b";
    w.placeObject2(place);
    ActionBuilder a;
    // Fetches the button's __proto__ and Button.prototype so that strict equality can tell whether
    // they are the same object, not merely alike.
    a.pushString("b").getVariable().pushString("__proto__").getMember();
    a.pushString("Button").getVariable().pushString("prototype").getMember();
    a.op(0x66).trace();  // StrictEquals
    a.pushInt(0).pushString("b").getVariable().pushString("getDepth").callMethod().trace();
    // Opcode 0x44 is TypeOf. Reading the member without calling it gives "undefined" when the
    // button has no such method.
    a.pushString("b").getVariable().pushString("gotoAndStop").getMember().op(0x44).trace();
    w.doAction(a);
    w.showFrame();
    Traced t;
    swf::Player p(load(w), t.host);
    // Depths set by the timeline appear to scripts lowered by 16384, so depth 1 reads as 1 - 16384
    // = -16383.
    EXPECT_EQ(t.lines, (Lines{"true", "-16383", "undefined"}));
}
