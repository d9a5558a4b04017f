// Grouped speed buttons, clicked with real input: one button of a group is down.
#include <gtest/gtest.h>

#include "support/FrameworkPump.h"
#include "ui/Form.h"
#include "ui/SpeedButton.h"

namespace {

class PageButtonsForm : public ui::Form {
public:
    // Only the first two buttons share group 1. The third keeps its default group and serves as
    // the control case.
    PageButtonsForm() : first(this), second(this), other(this) {
        SetBorderStyle(ui::BorderStyle::None);
        SetBounds(100, 100, 300, 100);
        for (auto* b : {&first, &second}) b->SetGroupIndex(1);
        first.SetBounds(10, 10, 65, 65);
        second.SetBounds(90, 10, 65, 65);
        other.SetBounds(170, 10, 65, 65);
        // One button starts down, so the first click can show that it is raised.
        first.SetDown(true);
        for (auto* b : {&first, &second, &other})
            b->OnClick = [this](ui::Component& sender) { clicked.push_back(&sender); };
    }
    ui::SpeedButton first, second, other;
    std::vector<ui::Component*> clicked;
};

TEST(SpeedButtonTest, AClickPutsTheButtonDownAndRaisesTheRestOfItsGroup) {
    auto form = ui::Form::Create<PageButtonsForm>();
    form->Show();
    // Real input goes to whatever window is under the pointer, so the form must be on screen
    // before the first click.
    ASSERT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(form->Handle()); }));
    // Point (30, 30) is near the middle of a 65 pixel button. The input is handled only while
    // messages are pumped, and comparing with the earlier count makes the wait end on this click,
    // not a previous one.
    auto click = [&](ui::SpeedButton& b) {
        size_t before = form->clicked.size();
        uitest::MoveMouseTo(b.ClientToScreen(POINT{30, 30}));
        uitest::MouseButton(true, true);
        uitest::MouseButton(true, false);
        EXPECT_TRUE(uitest::PumpUntil([&] { return form->clicked.size() > before; }));
        EXPECT_EQ(form->clicked.back(), &b);
    };
    struct Case {
        ui::SpeedButton* target;
        bool first, second;
    };
    // The cases run in order on one form, each starting from the state the last one left. The
    // first button is down at the start; clicking the second raises it, and the final case swaps
    // them back.
    const Case cases[] = {
        {&form->second, false, true},
        {&form->second, false, true},  // the down button of a group stays down
        {&form->other, false, true},   // a button outside the group changes nothing
        {&form->first, true, false},
    };
    for (const Case& c : cases) {
        click(*c.target);
        EXPECT_EQ(form->first.Down(), c.first);
        EXPECT_EQ(form->second.Down(), c.second);
        EXPECT_FALSE(form->other.Down());
    }
}

}  // namespace
