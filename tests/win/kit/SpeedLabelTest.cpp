// The hover label's four states, driven by real pointer moves and presses:
// the font colour and the colour on screen after each transition, the
// flags, and the events with the colour their handlers saw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KitDriver.h"
#include "kit/SSpeedLabel.h"

namespace {

using namespace kittest;

constexpr ui::Color kNormal = ui::clGreen, kDown = ui::clRed, kEnter = ui::clBlue;

enum class Act { Over, Away, Down, Up, SetNormal, SetEnter };

struct Step {
    Act act;
    Button button;      // for Down and Up
    ui::Color written;  // for SetNormal and SetEnter
    ui::Color shown;
    bool pressed, inside;
    std::vector<std::string> events;  // fired during the step, with the colour each saw
};

Step Over(ui::Color shown, bool pressed, std::vector<std::string> events) {
    return {Act::Over, Button::Left, 0, shown, pressed, true, events};
}
Step Away(ui::Color shown, bool pressed, std::vector<std::string> events) {
    return {Act::Away, Button::Left, 0, shown, pressed, false, events};
}
Step Down(Button b, ui::Color shown, bool pressed, bool inside, std::vector<std::string> events) {
    return {Act::Down, b, 0, shown, pressed, inside, events};
}
Step Up(Button b, ui::Color shown, bool pressed, bool inside, std::vector<std::string> events) {
    return {Act::Up, b, 0, shown, pressed, inside, events};
}

struct Case {
    const char* name;
    bool enabled;
    std::vector<Step> steps;
};

std::string Letter(ui::Color c) {
    if (c == kNormal) return "N";
    if (c == kDown) return "D";
    if (c == kEnter) return "E";
    return "?";
}

const char* ButtonName(ui::MouseButton b) {
    return b == ui::MouseButton::Left ? "L" : b == ui::MouseButton::Right ? "R" : "M";
}

class SpeedLabelTest : public ::testing::Test, protected KitTest {
protected:
    void SetUp() override { ResetInput(); }
    void TearDown() override {
        ResetInput();
        form_.reset();
        PumpFor(30);
    }

    void Build(bool enabled) {
        form_ = ShowForm(RECT{200, 150, 600, 450}, [&](HostForm& f) {
            label_ = std::make_unique<kit::TSSpeedLabel>(&f);
            ui::Font font;
            font.name = L"Tahoma";
            font.height = -28;
            font.bold = true;
            label_->SetFont(font);
            label_->SetBounds(60, 60, 0, 0);
            label_->SetCaption(L"WWW MMM");
            label_->SetNormalColor(kNormal);
            label_->SetEnabled(enabled);
            auto log = [this](const std::string& what) {
                events_.push_back(what + "(" + Letter(label_->GetFont().color) + ")");
            };
            label_->OnMouseEnter = [log](ui::Component&) { log("enter"); };
            label_->OnMouseLeave = [log](ui::Component&) { log("leave"); };
            label_->OnMouseDown = [log](ui::Component&, ui::MouseButton b, ui::ShiftState, int,
                                        int) { log(std::string("down ") + ButtonName(b)); };
            label_->OnMouseUp = [log](ui::Component&, ui::MouseButton b, ui::ShiftState, int, int) {
                log(std::string("up ") + ButtonName(b));
            };
            label_->OnClick = [log](ui::Component&) { log("click"); };
        });
    }

    void Run(const Step& s) {
        events_.clear();
        switch (s.act) {
            case Act::Over:
                MoveMouseTo(ScreenPointOf(*label_, label_->Width() / 2, label_->Height() / 2));
                break;
            case Act::Away:
                MoveMouseTo(ScreenPointOf(*form_, 10, 250));
                break;
            case Act::Down:
                SendButton(s.button, true);
                break;
            case Act::Up:
                SendButton(s.button, false);
                break;
            case Act::SetNormal:
                label_->SetNormalColor(s.written);
                break;
            case Act::SetEnter:
                label_->SetMouseEnterColor(s.written);
                break;
        }
        PumpFor(30);
    }

    // The colours of the kit that the label's area shows on screen.
    std::string ColoursOnScreen() {
        RECT r = label_->BoundsRect();
        auto pixels = CaptureClient(form_->Handle(), r);
        std::string shown;
        for (ui::Color c : {kNormal, kDown, kEnter})
            if (CountColor(pixels, ui::ColorToRgb(c)) > 0) shown += Letter(c);
        return shown;
    }

    void Check(const Case& c) {
        Build(c.enabled);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(i));
            Run(s);
            EXPECT_EQ(Letter(label_->GetFont().color), Letter(s.shown));
            EXPECT_EQ(label_->IsPressed(), s.pressed);
            EXPECT_EQ(label_->IsMouseInside(), s.inside);
            EXPECT_EQ(events_, s.events);
            // A disabled label paints its text grey whatever its font colour.
            if (c.enabled) EXPECT_EQ(ColoursOnScreen(), Letter(s.shown));
        }
    }

    ui::FormPtr<HostForm> form_{nullptr, &ui::Form::Free<HostForm>};
    std::unique_ptr<kit::TSSpeedLabel> label_;
    std::vector<std::string> events_;
};

TEST_F(SpeedLabelTest, StartsWithTheFontColourAsNormalRedForDownBlueForEnter) {
    ui::FormPtr<HostForm> form = ui::Form::Create<HostForm>([](HostForm& f) {
        ui::Font font;
        font.color = ui::clMaroon;
        f.SetFont(font);
    });
    kit::TSSpeedLabel label(form.get());
    EXPECT_EQ(label.NormalColor(), ui::clMaroon);
    EXPECT_EQ(label.MouseDownColor(), ui::clRed);
    EXPECT_EQ(label.MouseEnterColor(), ui::clBlue);
    EXPECT_FALSE(label.IsPressed());
    EXPECT_FALSE(label.IsMouseInside());
}

const Button L = Button::Left, R = Button::Right, M = Button::Middle;
const bool T = true, F = false;

TEST_F(SpeedLabelTest, FourStatesShowTheirColourAfterEachTransition) {
    Check({"four states",
           true,
           {
               Over(kEnter, F, {"enter(E)"}),
               Down(L, kDown, T, T, {"down L(D)"}),
               Away(kDown, T, {"leave(D)"}),
               Over(kDown, T, {"enter(D)"}),
               Away(kDown, T, {"leave(D)"}),
               Up(L, kNormal, F, F, {"up L(N)"}),  // released outside: no click
               Over(kEnter, F, {"enter(E)"}),
               Down(L, kDown, T, T, {"down L(D)"}),
               // The click comes inside the release, before the colour is restored.
               Up(L, kEnter, F, T, {"click(D)", "up L(E)"}),
               Away(kNormal, F, {"leave(N)"}),
           }});
}

TEST_F(SpeedLabelTest, RightAndMiddleButtonsFireTheirEventsAndChangeNothing) {
    for (Button b : {R, M}) {
        std::string n = b == R ? "R" : "M";
        Check({b == R ? "right" : "middle",
               true,
               {
                   Over(kEnter, F, {"enter(E)"}),
                   Down(b, kEnter, F, T, {"down " + n + "(E)"}),
                   Up(b, kEnter, F, T, {"up " + n + "(E)"}),
                   // ... and with a left press held they leave the pressed state alone.
                   Down(L, kDown, T, T, {"down L(D)"}),
                   Down(b, kDown, T, T, {"down " + n + "(D)"}),
                   Up(b, kDown, T, T, {"up " + n + "(D)"}),
                   Up(L, kEnter, F, T, {"click(D)", "up L(E)"}),
                   Away(kNormal, F, {"leave(N)"}),
               }});
        TearDown();
        SetUp();
    }
}

TEST_F(SpeedLabelTest, DisabledLabelRecoloursOnEnterAndLeaveButNoPressReachesIt) {
    Check({"disabled",
           false,
           {
               Over(kEnter, F, {"enter(E)"}),
               Down(L, kEnter, F, T, {}),
               Up(L, kEnter, F, T, {}),
               Away(kNormal, F, {"leave(N)"}),
           }});
}

TEST_F(SpeedLabelTest, WritingColoursWhileHovering) {
    const ui::Color maroon = ui::clMaroon, lime = ui::clLime;
    Build(true);
    Run(Over(kEnter, F, {}));
    ASSERT_EQ(label_->GetFont().color, kEnter);

    // A new normal colour shows at once, though the pointer is over the label.
    label_->SetNormalColor(maroon);
    EXPECT_EQ(label_->GetFont().color, maroon);
    EXPECT_TRUE(label_->IsMouseInside());
    // The hover colour comes back only at the next enter.
    Run(Away(maroon, F, {}));
    EXPECT_EQ(label_->GetFont().color, maroon);
    Run(Over(kEnter, F, {}));
    EXPECT_EQ(label_->GetFont().color, kEnter);

    // A new hover colour waits for the next step that recolours: here a left release.
    label_->SetMouseEnterColor(lime);
    PumpFor(50);
    EXPECT_EQ(label_->GetFont().color, kEnter);
    Run(Down(L, kDown, T, T, {}));
    EXPECT_EQ(label_->GetFont().color, kDown);
    Run(Up(L, lime, F, T, {}));
    EXPECT_EQ(label_->GetFont().color, lime);
    auto pixels = CaptureClient(form_->Handle(), label_->BoundsRect());
    EXPECT_GT(CountColor(pixels, ui::ColorToRgb(lime)), 0);
    EXPECT_EQ(CountColor(pixels, ui::ColorToRgb(kEnter)), 0);
}

}  // namespace
