// Sorting movies into the engine's first tier by the tags and actions they use.
#include <gtest/gtest.h>

#include <functional>

#include "MovieScope.h"
#include "support/SwfWriter.h"

namespace corpus {
namespace {

using namespace testing_support;

// One movie and the verdict expected for it. The build function adds its tags to a fresh writer,
// and the test adds the closing frame. When inScope is true the reason is not compared, so those
// rows leave it empty.
struct ScopeCase {
    const char* title;
    std::function<void(SwfWriter&)> build;
    bool inScope;
    const char* reason;  // part of the reason when out of scope
};

// Defines a green square of 200 by 200 twips under the given id without placing it. Taking a
// TagList lets a case pass its SwfWriter directly.
void square(TagList& tags, uint16_t id) {
    ShapeBuilder s;
    s.fill1(s.addFill(FillStyle::solid({0, 128, 0, 255})));
    s.rect(0, 0, 200, 200);
    tags.defineShape(id, s, 3);
}

class Scope : public ::testing::TestWithParam<ScopeCase> {};

// Each movie goes through the whole path, from tags to file bytes to verdict, so the classifier
// reads it as it would a movie from disk. The bytes are compressed, so it must also unpack them.
TEST_P(Scope, DecidesByTagsAndActions) {
    const ScopeCase& c = GetParam();
    SwfWriter w(8, 2000, 2000);
    c.build(w);
    w.showFrame();
    ScopeDecision d = classifyMovie(w.bytes(true));
    EXPECT_EQ(d.inScope, c.inScope) << d.reason;
    // Only a fragment is looked for, so the wording around it may change without breaking the
    // test.
    if (!c.inScope) EXPECT_NE(d.reason.find(c.reason), std::string::npos) << d.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Movies, Scope,
    ::testing::Values(
        ScopeCase{"ShapesSpritesAndTimelineActions",
                  [](SwfWriter& w) {
                      square(w, 1);
                      // A sprite has a timeline of its own, so its body needs its own showFrame.
                      TagList body;
                      body.placeObject2({.depth = 1, .character = 1}).showFrame();
                      w.defineSprite(2, body, 1);
                      w.frameLabel("start");
                      w.placeObject2({.depth = 1, .character = 2, .name = std::string("a")});
                      w.placeObject3({.depth = 2, .character = 1, .cacheAsBitmap = true});
                      w.doAction(ActionBuilder()
                                     .stop()
                                     .play()
                                     .gotoFrame(0)
                                     .gotoLabel("start")
                                     .nextFrame()
                                     .previousFrame()
                                     .waitForFrame(1, 0)
                                     .getUrl("http://example.com", "_blank"));
                  },
                  true, ""},
        ScopeCase{"MetadataAndSoundChangeNothing",
                  [](SwfWriter& w) {
                      w.rawTag(69, {0, 0, 0, 0});                 // FileAttributes
                      w.rawTag(77, {'<', 'x', '/', '>', 0});      // Metadata
                      w.rawTag(14, {1, 0, 0x22, 0, 0, 0, 0, 0});  // DefineSound
                      w.rawTag(24, {});                           // Protect
                  },
                  true, ""},
        ScopeCase{"ScriptBeyondTheTimeline",
                  [](SwfWriter& w) { w.doAction(ActionBuilder().pushString("hi").trace()); }, false,
                  "action 0x96"},
        ScopeCase{"ScriptInsideASprite",
                  [](SwfWriter& w) {
                      // The main timeline holds no script, so the refusal can only come from
                      // looking inside the sprite. The stop ahead of the push is allowed by
                      // itself, and the reason has to name the push, 0x96.
                      TagList body;
                      body.doAction(ActionBuilder().stop().pushInt(1).pop()).showFrame();
                      w.defineSprite(1, body, 1);
                  },
                  false, "action 0x96"},
        ScopeCase{"DynamicText",
                  [](SwfWriter& w) {
                      // The body stops after two bytes, too short for a full text field, so the
                      // verdict has to come from the tag's code.
                      w.rawTag(37, {1, 0});
                  },
                  false, "DefineEditText"},
        ScopeCase{"BlendMode",
                  [](SwfWriter& w) {
                      square(w, 1);
                      w.placeObject3({.depth = 1, .character = 1, .blendMode = uint8_t(3)});
                  },
                  true, ""},
        ScopeCase{"Filters",
                  [](SwfWriter& w) {
                      square(w, 1);
                      // A list of one zero byte is enough for refusal: carrying a filter list at
                      // all decides it.
                      w.placeObject3(
                          {.depth = 1, .character = 1, .filterList = std::vector<uint8_t>{0}});
                  },
                  false, "filters"},
        ScopeCase{"ClipActions",
                  [](SwfWriter& w) {
                      // In the flags byte 0x80 announces clip actions and 0x02 a character.
                      w.rawTag(26, {0x80 | 0x02, 1, 0, 1, 0, 0, 0});
                  },
                  false, "clip actions"}),
    [](const auto& info) { return std::string(info.param.title); });

// Unreadable input must come back as an ordinary out-of-scope decision, not as an exception.
TEST(ScopeOfBrokenMovies, AreOutOfScopeWithTheReadersReason) {
    const std::vector<uint8_t> notAMovie = {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0};
    ScopeDecision d = classifyMovie(notAMovie);
    EXPECT_FALSE(d.inScope);
    EXPECT_NE(d.reason.find("unreadable movie"), std::string::npos) << d.reason;
}

}  // namespace
}  // namespace corpus
