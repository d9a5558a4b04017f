// TextSnapshot: a clip's static text read as characters, the text objects
// in depth order, a line ending where a text object or a baseline starts.
#include <gtest/gtest.h>

#include <functional>

#include "native/NativeHost.h"
#include "native/NativeImageDecoder.h"
#include "support/SwfWriter.h"
#include "swf/Player.h"
#include "swf/display/Stage.h"

namespace {

using testing_support::ActionBuilder;
using testing_support::TextRecord;

TextRecord line(int y, std::vector<uint32_t> glyphs) {
    TextRecord r;
    r.fontId = 1;
    r.color = swf::Rgba{0, 0, 0, 255};
    r.xOffset = 0;
    r.yOffset = int16_t(y);
    for (uint32_t g : glyphs) r.glyphs.push_back({g, 200});
    return r;
}

struct Call {
    const char* method;
    int count;
    std::function<void(ActionBuilder&)> push;  // the arguments, last first
};

// The results of each call on the root's snapshot, traced.
std::vector<std::string> snapshotTraces(const std::vector<Call>& calls) {
    testing_support::SwfWriter w(8, 2000, 2000, 12);
    std::vector<testing_support::ShapeBuilder> glyphs(6);
    w.defineFont23(1, 2, "f", glyphs, {'A', 'B', 'C', 'D', 'E', 'F'});
    // "ABC" over "DE" in one object, at depth 2; "F" alone, at depth 1.
    w.defineText(2, {0, 0, 2000, 2000}, {}, {line(300, {0, 1, 2}), line(600, {3, 4})});
    w.defineText(3, {0, 0, 2000, 2000}, {}, {line(300, {5})});
    w.placeObject2({.depth = 2, .character = 2});
    w.placeObject2({.depth = 1, .character = 3});
    ActionBuilder a;
    a.pushString("s").pushInt(0).pushString("this").getVariable();
    a.pushString("getTextSnapshot").callMethod().setVariable();
    for (const Call& c : calls) {
        c.push(a);
        a.pushInt(c.count).pushString("s").getVariable().pushString(c.method).callMethod().trace();
    }
    w.doAction(a);
    w.showFrame();
    std::vector<std::string> traced;
    native::NativeHost host([&](std::string_view l) { traced.emplace_back(l); });
    swf::Stage stage(swf::loadMovie(w.bytes(), native::nativeImageDecoder()), &host);
    stage.tick();
    return traced;
}

TEST(TextSnapshot, ReadsStaticTextInDepthOrder) {
    auto none = [](ActionBuilder&) {};
    auto range = [](int start, int end) {
        return [=](ActionBuilder& b) { b.pushInt(end).pushInt(start); };
    };
    auto withEndings = [](int start, int end) {
        return [=](ActionBuilder& b) { b.pushBool(true).pushInt(end).pushInt(start); };
    };
    struct Case {
        Call call;
        const char* traced;
    };
    const Case cases[] = {
        {{"getCount", 0, none}, "6"},
        {{"getText", 2, range(0, 100)}, "FABCDE"},
        {{"getText", 3, withEndings(0, 100)}, "F\nABC\nDE"},
        {{"getText", 3, withEndings(1, 4)}, "ABC"},  // no ending before the first character
        {{"getText", 2, range(3, 1)}, "C"},          // an end before the start reads one
        {{"getText", 2, range(100, 200)}, "E"},      // a start past the text reads the last
        {{"getText", 2, range(-5, 2)}, "FA"},        // a negative start is the first
        {{"getText", 1, [](ActionBuilder& b) { b.pushInt(0); }}, "undefined"},
    };
    std::vector<Call> calls;
    for (const Case& c : cases) calls.push_back(c.call);
    std::vector<std::string> traced = snapshotTraces(calls);
    ASSERT_EQ(traced.size(), std::size(cases));
    for (size_t i = 0; i < traced.size(); ++i) EXPECT_EQ(traced[i], cases[i].traced) << i;
}

}  // namespace
