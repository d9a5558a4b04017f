// The life of scripted clips: registered classes constructed before the
// frame's scripts (and at once by attachMovie, after its init object), unload
// handlers run for removed clips, a goto's passed frames placed before the
// target frame's scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "native/NativeHost.h"

using namespace engine_tests;
using testing_support::ActionBuilder;
using testing_support::ByteWriter;
using testing_support::TagList;

namespace {

// The builder is returned rather than its bytes, so callers can append more actions after the
// trace.
ActionBuilder traceText(const std::string& s) {
    ActionBuilder a;
    a.pushString(s).trace();
    return a;
}

// PlaceObject2 of a named clip with one onClipEvent record.
std::vector<uint8_t> placeWithClipEvent(uint16_t depth, uint16_t character, const std::string& name,
                                        uint32_t events, const ActionBuilder& actions) {
    ByteWriter b;
    // These bits say which fields follow. The fields have a fixed order, so setting another bit
    // means writing its field at the right place below.
    b.u8(0x80 | 0x20 | 0x02);  // clip actions, name, character
    b.u16(depth);
    b.u16(character);
    b.string(name);
    // A reserved word opens the clip actions, ahead of the event flags.
    b.u16(0);
    b.u32(events);  // every event the records use
    std::vector<uint8_t> code = actions.bytes();
    b.u32(events);
    // The byte count tells the reader where this record's code ends and the next record begins.
    b.u32(uint32_t(code.size()));
    b.bytes(code);
    // A zero event word ends the list of records.
    b.u32(0);
    return b.data();
}

std::vector<uint8_t> exportAssets(uint16_t id, const std::string& name) {
    // The number of exported names comes first. There is one here, so a single id and name follow.
    ByteWriter b;
    b.u16(1);
    b.u16(id);
    b.string(name);
    return b.data();
}

std::vector<uint8_t> doInitAction(uint16_t sprite, const ActionBuilder& a) {
    ByteWriter b;
    b.u16(sprite);
    b.bytes(a.bytes());
    return b.data();
}

std::vector<std::string> traces(const std::vector<uint8_t>& movie, int frames) {
    std::vector<std::string> lines;
    auto host = std::make_shared<native::NativeHost>(
        [&lines](std::string_view l) { lines.emplace_back(l); });
    swf::Player player(load(movie), host);
    // Constructing the player already runs frame 1, so the loop makes one step fewer than the
    // frame count. With frames = 1 it makes none.
    for (int i = 1; i < frames; ++i) nextFrame(player);
    return lines;
}

constexpr uint32_t kUnload = 1u << 2;

}  // namespace

TEST(ClipLife, RegisteredClassesAreConstructedBeforeFrameScriptsAndByAttachMovie) {
    auto w = stage100();
    TagList sprite;
    sprite.showFrame();
    w.defineSprite(2, sprite, 1);
    w.rawTag(56, exportAssets(2, "sym"));
    // Object.registerClass("sym", function () { trace("ctor " + this.v); });
    ActionBuilder body;
    body.pushString("ctor ").pushString("this").getVariable().pushString("v").getMember();
    body.add2().trace();
    ActionBuilder init;
    // An unnamed function stays on the stack as a value. It goes first because call arguments are
    // pushed last to first, followed by their count, the object and the method name.
    init.defineFunction("", {}, body);
    init.pushString("sym");
    init.pushInt(2).pushString("Object").getVariable().pushString("registerClass");
    init.callMethod().pop();
    // Init actions run ahead of the frame's placements, so the class is registered by the time the
    // clip below is created.
    w.rawTag(59, doInitAction(2, init));
    // A clip placed by the timeline has no init object, so its constructor sees this.v as
    // undefined.
    w.placeObject2({.depth = 1, .character = 2, .name = std::string("placed")});
    // trace("frame"); attachMovie("sym", "a", 5, {v: "init"}); trace("after");
    ActionBuilder frame = traceText("frame");
    // Builds {v: "init"} from one name and value pair and leaves it on the stack as the fourth and
    // last argument of attachMovie.
    frame.pushString("v").pushString("init").pushInt(1).initObject();
    frame.pushInt(5).pushString("a").pushString("sym").pushInt(4);
    frame.pushString("_root").getVariable().pushString("attachMovie").callMethod().pop();
    frame.pushString("after").trace();
    w.doAction(frame);
    w.showFrame();
    // "ctor init" falls between "frame" and "after", so the constructor runs inside the
    // attachMovie call, and v is set before it starts.
    EXPECT_EQ(traces(w.bytes(), 1),
              (std::vector<std::string>{"ctor undefined", "frame", "ctor init", "after"}));
}

TEST(ClipLife, RemovedClipsRunTheirUnloadEventThenOnUnloadOnce) {
    auto w = stage100();
    TagList sprite;
    sprite.showFrame();
    w.defineSprite(2, sprite, 1);
    // The tag is written by hand because the clip needs an event record.
    w.rawTag(26, placeWithClipEvent(1, 2, "c", kUnload, traceText("unload event")));
    // c.onUnload = function () { trace("onUnload " + this._name); };
    ActionBuilder handler;
    handler.pushString("onUnload ").pushString("this").getVariable().pushString("_name");
    handler.getMember().add2().trace();
    ActionBuilder frame1;
    // setMember takes the object, the name and the value in that order, so the function is defined
    // last.
    frame1.pushString("c").getVariable().pushString("onUnload");
    frame1.defineFunction("", {}, handler);
    frame1.setMember();
    w.doAction(frame1);
    w.showFrame();
    w.removeObject2(1);
    w.showFrame();
    ActionBuilder frame3;
    frame3.pushString("c").getVariable().trace();
    frame3.stop();
    w.doAction(frame3);
    w.showFrame();
    // Each handler runs once, on removal in frame 2, and the clip's name can still be read then.
    // By frame 3 the variable c no longer finds the clip.
    EXPECT_EQ(traces(w.bytes(), 3),
              (std::vector<std::string>{"unload event", "onUnload c", "undefined"}));
}

TEST(ClipLife, AGotoPlacesThePassedFramesClipsBeforeTheTargetFramesScripts) {
    auto w = stage100();
    TagList sprite;
    sprite.doAction(traceText("child frame 1"));
    sprite.showFrame();
    w.defineSprite(2, sprite, 1);
    ActionBuilder go = traceText("root 1");
    // The frame index counts from zero, so 2 is the third frame. The second, which places the
    // child, is only passed over.
    go.gotoFrame(2);
    w.doAction(go);
    w.showFrame();
    w.placeObject2({.depth = 1, .character = 2, .name = std::string("child")});
    w.showFrame();
    ActionBuilder third = traceText("root 3");
    third.stop();
    w.doAction(third);
    w.showFrame();
    // No step is made: the goto, the child's first script and the target's script all run while
    // the player is constructed.
    EXPECT_EQ(traces(w.bytes(), 1),
              (std::vector<std::string>{"root 1", "child frame 1", "root 3"}));
}
