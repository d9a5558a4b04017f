// Typing into input fields: the editing rules on a field's model (caret,
// selection, editing keys, maxChars, multiline, restrict) and the whole road
// through the player: focus by Selection.setFocus or a click, the bound
// variable written back and onChanged fired.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "native/NativeHost.h"
#include "support/SwfWriter.h"
#include "swf/Player.h"
#include "swf/text/TextEditing.h"

namespace {

using swf::EditResult;
using swf::TextFieldModel;
namespace keys = swf::editKeys;

// One step of an edit: a character typed (key 0) or a key pressed.
struct Step {
    char32_t typed = 0;
    int key = 0;
};
Step type(char32_t c) { return {c, 0}; }
Step press(int key) { return {0, key}; }

struct EditCase {
    const char* name;
    std::u32string start;
    size_t selectionBegin, selectionEnd;
    std::vector<Step> steps;
    std::u32string text;
    size_t caret;
};

std::ostream& operator<<(std::ostream& out, const EditCase& c) { return out << c.name; }

class Editing : public testing::TestWithParam<EditCase> {};

TEST_P(Editing, LeavesTextAndCaret) {
    const EditCase& c = GetParam();
    TextFieldModel field;
    field.editable = true;
    field.setText(c.start);
    field.selectionBegin = c.selectionBegin;
    field.selectionEnd = c.selectionEnd;
    for (const Step& s : c.steps)
        s.key ? swf::pressEditKey(field, s.key) : swf::typeCharacter(field, s.typed);
    EXPECT_EQ(field.text(), c.text);
    EXPECT_EQ(field.selectionBegin, c.caret);
    EXPECT_EQ(field.selectionEnd, c.caret);
}

INSTANTIATE_TEST_SUITE_P(
    TextEditing, Editing,
    testing::Values(
        EditCase{"TypesAtTheCaret", U"held", 3, 3, {type('l'), type('o')}, U"hellod", 5},
        EditCase{"ReplacesTheSelection", U"abcdef", 1, 4, {type('X')}, U"aXef", 2},
        EditCase{
            "BackspaceDeletesBeforeTheCaret", U"abc", 2, 2, {press(keys::Backspace)}, U"ac", 1},
        EditCase{
            "BackspaceAtTheStartDoesNothing", U"abc", 0, 0, {press(keys::Backspace)}, U"abc", 0},
        EditCase{"DeleteDeletesAfterTheCaret", U"abc", 1, 1, {press(keys::Delete)}, U"ac", 1},
        EditCase{"DeleteAtTheEndDoesNothing", U"abc", 3, 3, {press(keys::Delete)}, U"abc", 3},
        EditCase{
            "BackspaceDeletesTheSelection", U"abcdef", 1, 5, {press(keys::Backspace)}, U"af", 1},
        EditCase{"ArrowsMoveAndStopAtTheEnds",
                 U"ab",
                 1,
                 1,
                 {press(keys::Left), press(keys::Left), type('<'), press(keys::Right),
                  press(keys::Right), press(keys::Right), type('>')},
                 U"<ab>",
                 4},
        EditCase{
            "LeftCollapsesASelectionToItsStart", U"abcd", 1, 3, {press(keys::Left)}, U"abcd", 1},
        EditCase{
            "RightCollapsesASelectionToItsEnd", U"abcd", 1, 3, {press(keys::Right)}, U"abcd", 3},
        EditCase{"HomeAndEndStayInTheParagraph",
                 U"one\rtwo\rsix",
                 5,
                 5,
                 {press(keys::Home), type('['), press(keys::End), type(']')},
                 U"one\r[two]\rsix",
                 9},
        EditCase{"CaretPastTheTextIsClampedFirst", U"ab", 7, 9, {type('c')}, U"abc", 3},
        EditCase{"ControlCharactersAndTabAreNotTyped",
                 U"a",
                 1,
                 1,
                 {type('\t'), type(8), type(0x7F), type(0x1B)},
                 U"a",
                 1},
        EditCase{
            "EnterInASingleLineFieldIsIgnored", U"a", 1, 1, {type('\r'), type('\n')}, U"a", 1}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(TextEditing, FieldRulesDecideWhatMayBeTyped) {
    TextFieldModel field;
    field.editable = true;
    field.multiline = true;
    // Both line ends are typed as the field's own '\r'.
    EXPECT_EQ(swf::typeCharacter(field, '\n'), EditResult::TextChanged);
    EXPECT_EQ(swf::typeCharacter(field, '\r'), EditResult::TextChanged);
    EXPECT_EQ(field.text(), U"\r\r");

    field.setText(U"ab");
    field.selectionBegin = field.selectionEnd = 2;
    field.maxChars = 3;
    EXPECT_EQ(swf::typeCharacter(field, 'c'), EditResult::TextChanged);
    EXPECT_EQ(swf::typeCharacter(field, 'd'), EditResult::Ignored);
    // A full field still takes a character that replaces a selection.
    field.selectionBegin = 0, field.selectionEnd = 1;
    EXPECT_EQ(swf::typeCharacter(field, 'Z'), EditResult::TextChanged);
    EXPECT_EQ(field.text(), U"Zbc");
    field.selectionBegin = 0, field.selectionEnd = 3;
    EXPECT_EQ(swf::typeCharacter(field, 'Q'), EditResult::TextChanged);
    EXPECT_EQ(field.text(), U"Q");

    // A field scripts may change but the user may not.
    field.editable = false;
    EXPECT_EQ(swf::typeCharacter(field, 'x'), EditResult::Ignored);
    EXPECT_EQ(swf::pressEditKey(field, keys::Backspace), EditResult::Ignored);
    EXPECT_EQ(swf::pressEditKey(field, keys::Home), EditResult::CaretMoved);
    EXPECT_EQ(field.text(), U"Q");
}

TEST(TextEditing, RestrictLetsThroughItsCharactersAndRanges) {
    // Each restrict against the same typed characters: what gets in.
    const std::u32string typed = U"mnoMNO47-^\\ é";
    struct Case {
        std::u32string restrict, accepted;
    } cases[] = {
        {U"", U""},                    // an empty list lets nothing in (scripts set none)
        {U"m-o", U"mnomno"},           // a range; capitals come in as its letters
        {U"M-O", U"MNOMNO"},           //
        {U"mN", U"mNmN"},              // single characters
        {U"0-9-", U"47"},              // a dash with nothing after it is no range
        {U"-5", U"4- "},               // a range from nothing starts at 0
        {U"0-5-n", U"mnOMNO47-^\\ "},  // ... and so does one right after a range
        {U"o-m", U"oo"},               // a backward range adds only its first character
        {U"n--------o", U"nono"},      // a run of dashes is one
        {U"^", typed},                 // a leading '^' lets everything else in
        {U"^n", U"mNoMNO47-^\\ é"},    // ... a lowercase letter comes in as a capital
        {U"^mnoMNO", U"47-^\\ é"},     // ... unless that is excluded too
        {U"a-z^n", U"momo"},           // '^' later on excludes from what came before
        {U"m^n^o", U"momo"},           // ... and each '^' switches again
        {U"\\^\\-\\\\", U"-^\\"},      // '\' takes the next character as it is
        {U"\\\\-\\^", U"^\\"},         // ... in ranges too
        {U"m\\", U"mm"},               // a trailing '\' is nothing
        {U"\u00c0-\u00de", U""},       // only ASCII letters change case
        {U" -~", U"mnoMNO47-^\\ "},    // all of printable ASCII
    };
    for (const Case& c : cases) {
        std::u32string got;
        for (char32_t t : typed)
            if (char32_t in = swf::restrictedCharacter(c.restrict, t)) got += in;
        EXPECT_EQ(got, c.accepted) << "restrict " << swf::encodeUtf8(c.restrict);
    }
}

TEST(TextEditing, PasswordFieldShowsStarsForWhatIsTyped) {
    native::NativeHost host;
    swf::DeviceFonts fonts(&host);
    TextFieldModel typed, stars;
    typed.editable = typed.password = true;
    typed.newFormat.font = stars.newFormat.font = "_sans";
    for (char32_t c : U"pw") swf::typeCharacter(typed, c);
    stars.setText(U"**");
    EXPECT_EQ(typed.text(), U"pw");
    const swf::FieldLayout& shown = typed.layout(fonts);
    const swf::FieldLayout& expected = stars.layout(fonts);
    ASSERT_EQ(shown.glyphs.size(), 2u);
    ASSERT_EQ(expected.glyphs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shown.glyphs[i].glyph, expected.glyphs[i].glyph);
        EXPECT_EQ(shown.glyphs[i].x, expected.glyphs[i].x);
    }
}

// --- Through the player -------------------------------------------------

using testing_support::ActionBuilder;

// A 200 x 200 px movie whose first frame makes input field `t` at (10, 20),
// 100 x 50 px, bound to `v`, whose onChanged traces the text and `v`; then
// runs `more`.
std::vector<uint8_t> inputFieldMovie(const ActionBuilder& more) {
    ActionBuilder a;
    a.pushString("t");
    a.pushInt(50).pushInt(100).pushInt(20).pushInt(10).pushInt(1).pushString("t").pushInt(6);
    a.pushString("this").getVariable().pushString("createTextField").callMethod().setVariable();
    a.pushString("t").getVariable().pushString("type").pushString("input").setMember();
    a.pushString("t").getVariable().pushString("variable").pushString("v").setMember();
    ActionBuilder onChanged;
    onChanged.pushString("changed ").pushString("f").getVariable().pushString("text").getMember();
    onChanged.add2().pushString(" v=").add2().pushString("v").getVariable().add2().trace();
    a.pushString("t").getVariable().pushString("onChanged");
    a.defineFunction("", {"f"}, onChanged).setMember();
    a.append(more);
    testing_support::SwfWriter w(8, 4000, 4000, 12);
    w.doAction(a);
    w.showFrame();
    return w.bytes();
}

// t.member = value
ActionBuilder setField(const std::string& member, const std::string& value) {
    ActionBuilder a;
    a.pushString("t").getVariable().pushString(member).pushString(value).setMember();
    return a;
}

ActionBuilder focusByScript() {
    ActionBuilder a;
    a.pushString("t").getVariable().pushInt(1).pushString("Selection").getVariable();
    a.pushString("setFocus").callMethod().pop();
    return a;
}

std::vector<std::string> typeInto(const std::vector<uint8_t>& movie,
                                  const std::function<void(swf::Player&)>& input) {
    std::vector<std::string> traced;
    auto host = std::make_shared<native::NativeHost>(
        [&](std::string_view line) { traced.emplace_back(line); });
    swf::Player player(swf::loadMovie(movie, host), host);
    traced.clear();
    input(player);
    return traced;
}

using Lines = std::vector<std::string>;

TEST(TextEditingInPlayer, FocusedFieldTakesTextAndKeysAndWritesItsVariable) {
    auto traced = typeInto(inputFieldMovie(focusByScript()), [](swf::Player& p) {
        p.textInput('h');
        p.textInput('i');
        p.keyDown(keys::Backspace);
        p.keyDown(keys::Left);  // moves the caret, changes nothing
        p.textInput('o');
        p.keyDown(keys::Home);
    });
    EXPECT_EQ(traced,
              (Lines{"changed h v=h", "changed hi v=hi", "changed h v=h", "changed oh v=oh"}));
}

TEST(TextEditingInPlayer, FieldRulesSetByScriptHold) {
    ActionBuilder setup = focusByScript();
    setup.append(setField("restrict", "a-z"));
    setup.append(setField("maxChars", "3"));
    auto traced = typeInto(inputFieldMovie(setup), [](swf::Player& p) {
        for (char32_t c : U"aB1cd") p.textInput(c);
    });
    EXPECT_EQ(traced, (Lines{"changed a v=a", "changed ab v=ab", "changed abc v=abc"}));
}

TEST(TextEditingInPlayer, ClickFocusesAnInputFieldOnly) {
    struct Case {
        const char* type;
        double x, y;  // px
        Lines traced;
    } cases[] = {
        {"input", 50, 40, {"changed k v=k"}},
        {"input", 150, 40, {}},  // beside the field
        {"dynamic", 50, 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.x));
        auto traced = typeInto(inputFieldMovie(setField("type", c.type)), [&](swf::Player& p) {
            p.mouseDown(c.x, c.y);
            p.mouseUp(c.x, c.y);
            p.textInput('k');
        });
        EXPECT_EQ(traced, c.traced);
    }
}

}  // namespace
