// Reading a test's input.json: how "Wait" entries cut the events into the
// batches fed before each step, key names to the movie's key codes, and
// what is skipped or refused.
#include <gtest/gtest.h>

#include "InputScript.h"

namespace tools {
namespace {

using Kind = PlayerInput::Kind;

std::vector<size_t> batchSizes(const InputScript& s) {
    std::vector<size_t> sizes;
    for (const auto& batch : s.batches) sizes.push_back(batch.size());
    return sizes;
}

TEST(InputScript, EachWaitEndsTheBatchOfOneStep) {
    const std::string move = R"({"type": "MouseMove", "pos": [1, 2]})";
    const std::string wait = R"({"type": "Wait"})";
    struct Case {
        std::string events;
        std::vector<size_t> sizes;
    } cases[] = {
        {"", {0}},
        {move + "," + move, {2}},
        {move + "," + wait + "," + move + "," + move, {1, 2}},
        {wait + "," + move, {0, 1}},
        {move + "," + wait, {1, 0}},
        {wait + "," + wait + "," + move, {0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batchSizes(readInputScript("[" + c.events + "]")), c.sizes) << c.events;
}

TEST(InputScript, MouseEventsKeepPositionAndButton) {
    InputScript s = readInputScript(R"([
        {"type": "MouseDown", "pos": [142.5, 56], "btn": "Right"},
        {"type": "MouseUp", "pos": [3, 4]},
        {"type": "MouseWheel", "lines": -1}])");
    ASSERT_EQ(s.batches.size(), 1u);
    const auto& b = s.batches[0];
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].kind, Kind::MouseDown);
    EXPECT_EQ(b[0].x, 142.5);
    EXPECT_EQ(b[0].y, 56);
    EXPECT_EQ(b[0].button, swf::MouseButton::Right);
    EXPECT_EQ(b[1].kind, Kind::MouseUp);
    EXPECT_EQ(b[1].button, swf::MouseButton::Left);
    EXPECT_EQ(b[2].kind, Kind::MouseWheel);
    EXPECT_EQ(b[2].lines, -1);
}

TEST(InputScript, KeysMapToTheMoviesKeyCodesAndCharacters) {
    struct Case {
        const char* key;  // as JSON
        int code;
        char32_t character;
    } cases[] = {
        {R"("Tab")", 9, 9},
        {R"("Enter")", 13, 13},
        {R"("Escape")", 27, 27},
        {R"("Space")", 32, ' '},
        {R"("Backspace")", 8, 8},
        {R"("Delete")", 46, 127},
        {R"("Shift")", 16, 0},
        {R"("LeftShift")", 16, 0},
        {R"("LeftControl")", 17, 0},
        {R"("Left")", 37, 0},
        {R"("ArrowLeft")", 37, 0},
        {R"("ArrowDown")", 40, 0},
        {R"("PageUp")", 33, 0},
        {R"("Home")", 36, 0},
        {R"("F1")", 112, 0},
        {R"("F12")", 123, 0},
        {R"("A")", 65, 'A'},
        {R"("7")", 55, '7'},
        {R"({"Char": "a"})", 65, 'a'},
        {R"({"Char": "\""})", 222, '"'},
        {R"({"Char": "\u0105"})", 0, 0x105},
        {R"({"Numpad": "1"})", 97, '1'},
    };
    for (const Case& c : cases) {
        std::string json = std::string(R"([{"type": "KeyDown", "key": )") + c.key + "}]";
        InputScript s = readInputScript(json);
        ASSERT_EQ(s.batches[0].size(), 1u) << c.key;
        const PlayerInput& in = s.batches[0][0];
        EXPECT_EQ(in.kind, Kind::KeyDown) << c.key;
        EXPECT_EQ(in.keyCode, c.code) << c.key;
        EXPECT_EQ(in.character, c.character) << c.key;
        EXPECT_TRUE(s.skipped.empty()) << c.key;
    }
}

TEST(InputScript, TextInputCarriesItsCodePoint) {
    InputScript s = readInputScript(
        R"([{"type": "TextInput", "codepoint": "\u0394"}, {"type": "TextInput", "codepoint": "\n"}])");
    ASSERT_EQ(s.batches[0].size(), 2u);
    EXPECT_EQ(s.batches[0][0].kind, Kind::Text);
    EXPECT_EQ(s.batches[0][0].character, U'\u0394');
    EXPECT_EQ(s.batches[0][1].character, U'\n');
}

TEST(InputScript, LosingTheWindowFocusIsAnEvent) {
    InputScript s = readInputScript(R"([{"type": "FocusLost"}])");
    ASSERT_EQ(batchSizes(s), std::vector<size_t>{1});
    EXPECT_EQ(s.batches[0][0].kind, Kind::FocusLost);
}

TEST(InputScript, KindsAndKeysWithoutAPlayerCallAreSkippedAndNamedOnce) {
    InputScript s = readInputScript(R"([
        {"type": "TextControl", "code": "Paste"},
        {"type": "SetClipboardText", "text": "password"},
        {"type": "KeyDown", "key": "Tab"},
        {"type": "TextControl", "code": "SelectAll"},
        {"type": "KeyDown", "key": "Hyper"},
        {"type": "Wait"},
        {"type": "ImePreedit", "text": "", "cursor": null},
        {"type": "FocusGained"}])");
    EXPECT_EQ(batchSizes(s), (std::vector<size_t>{1, 0}));
    EXPECT_EQ(s.skipped, (std::vector<std::string>{"TextControl", "SetClipboardText", "key Hyper",
                                                   "ImePreedit", "FocusGained"}));
}

TEST(InputScript, RefusesWhatIsNotAListOfEvents) {
    const char* cases[] = {
        "",
        "{}",
        "[1]",
        "[{\"kind\": \"Wait\"}]",
        "[{\"type\": \"MouseDown\"}]",
        "[{\"type\": \"MouseDown\", \"pos\": [1]}]",
        "[{\"type\": \"MouseDown\", \"pos\": [1, 2], \"btn\": \"Fourth\"}]",
        "[{\"type\": \"TextInput\", \"codepoint\": \"\"}]",
        "[{\"type\": \"Wait\"},]",
        "[{\"type\": \"Wait\", \"type\": \"Wait\"}]",
        "[\"\\ud800\"]",
    };
    for (const char* json : cases) EXPECT_THROW(readInputScript(json), std::runtime_error) << json;
}

}  // namespace
}  // namespace tools
