// Keys that reach a focused control: the form's key preview first, then the
// dialog keys for the default and cancel buttons.
#include <gtest/gtest.h>

#include "support/FrameworkPump.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"

namespace {

using Log = std::vector<std::wstring>;

class KeyForm : public ui::Form {
public:
    explicit KeyForm(Log& log) : edit(this), ok(this), cancel(this), log_(log) {
        SetBorderStyle(ui::BorderStyle::Single);
        SetBounds(100, 100, 300, 200);
        edit.SetBounds(10, 10, 150, 22);
        ok.SetBounds(10, 50, 75, 25);
        ok.SetCaption(L"확인");
        ok.SetDefault(true);
        cancel.SetBounds(100, 50, 75, 25);
        cancel.SetCaption(L"취소");
        cancel.SetCancel(true);
        OnKeyDown = [this](ui::Component&, WORD& key, ui::ShiftState) {
            log_.push_back(L"form " + std::to_wstring(key));
            if (key == VK_F2) key = 0;  // swallowed by the form
        };
        edit.OnKeyDown = [this](ui::Component&, WORD& key, ui::ShiftState) {
            log_.push_back(L"edit " + std::to_wstring(key));
        };
        ok.OnClick = [this](ui::Component&) { log_.push_back(L"ok"); };
        cancel.OnClick = [this](ui::Component&) { log_.push_back(L"cancel"); };
    }
    ui::Edit edit;
    ui::Button ok, cancel;

private:
    Log& log_;
};

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = ui::Form::Create<KeyForm>(log);
        form->Show();
        form->edit.SetFocus();
        ASSERT_TRUE(uitest::PumpUntil([&] { return form->edit.Focused(); }));
        log.clear();
    }
    Log Press(WORD key, size_t expected) {
        log.clear();
        PostMessageW(form->edit.Handle(), WM_KEYDOWN, key, 1);
        uitest::PumpUntil([&] { return log.size() >= expected; }, 3000);
        uitest::PumpFor(100);
        return log;
    }
    Log log;
    ui::FormPtr<KeyForm> form{nullptr, nullptr};
};

TEST_F(KeyboardTest, KeyPreviewShowsTheFormEveryKeyBeforeTheFocusedControl) {
    form->SetKeyPreview(true);
    EXPECT_EQ(Press('A', 2), (Log{L"form 65", L"edit 65"}));
    EXPECT_EQ(Press(VK_F2, 1), (Log{L"form 113"})) << "a key the form swallows goes no further";
    EXPECT_EQ(Press(VK_ESCAPE, 2), (Log{L"form 27", L"cancel"}));
}

TEST_F(KeyboardTest, WithoutKeyPreviewOnlyTheFocusedControlSeesTheKey) {
    EXPECT_EQ(Press('A', 1), (Log{L"edit 65"}));
}

TEST_F(KeyboardTest, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
    EXPECT_EQ(Press(VK_RETURN, 1), (Log{L"ok"}));
    EXPECT_EQ(Press(VK_ESCAPE, 1), (Log{L"cancel"}));
}

TEST_F(KeyboardTest, TabMovesTheFocusThroughTheTabStops) {
    Press(VK_TAB, 0);
    EXPECT_TRUE(form->ok.Focused());
    Press(VK_TAB, 0);
    EXPECT_TRUE(form->cancel.Focused());
    Press(VK_TAB, 0);
    EXPECT_TRUE(form->edit.Focused());
}

}  // namespace
