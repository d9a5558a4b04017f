// The application's message loop: Terminate and closing the main form end
// it, and an error that escapes a handler shows the error box while the
// window stays usable.
#include <gtest/gtest.h>

#include <thread>

#include "support/FrameworkPump.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Exception.h"
#include "ui/Form.h"
#include "ui/Timer.h"

namespace {

const wchar_t kTitle[] = L"시험 프로그램";

struct Events {
    int created = 0, activated = 0, closed = 0, destroyed = 0;
};

// A main form whose timer does `tick` once.
class TickForm : public ui::Form {
public:
    TickForm(Events& events, std::function<void(TickForm&)> tick) : events_(events), tick_(tick) {
        SetBounds(200, 200, 200, 100);
        OnCreate = [this](ui::Component&) { ++events_.created; };
        OnActivate = [this](ui::Component&) {
            ++events_.activated;
            timer.SetInterval(50);
            timer.SetEnabled(true);
        };
        OnClose = [this](ui::Component&, ui::CloseAction&) { ++events_.closed; };
        OnDestroy = [this](ui::Component&) { ++events_.destroyed; };
        timer.OnTimer = [this](ui::Component&) {
            timer.SetEnabled(false);
            tick_(*this);
        };
    }
    ui::Timer timer;

private:
    Events& events_;
    std::function<void(TickForm&)> tick_;
};

// Runs the loop with a watchdog that ends it after 20 s; returns the seconds it ran.
double RunGuarded() {
    DWORD thread = GetCurrentThreadId();
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread watchdog([&] {
        if (WaitForSingleObject(done, 20000) == WAIT_TIMEOUT)
            PostThreadMessageW(thread, WM_QUIT, 0, 0);
    });
    DWORD start = GetTickCount();
    ui::Application::Instance().Run();
    double seconds = (GetTickCount() - start) / 1000.0;
    SetEvent(done);
    watchdog.join();
    CloseHandle(done);
    return seconds;
}

TEST(LoopTest, TerminateEndsTheLoopAndTheFormsAreDestroyed) {
    Events events;
    ui::Application::Instance().CreateForm<TickForm>(
        events, [](TickForm&) { ui::Application::Instance().Terminate(); });
    EXPECT_EQ(events.created, 1);
    EXPECT_LT(RunGuarded(), 15.0);
    EXPECT_EQ(events.activated, 1) << "the loop shows the main form";
    EXPECT_EQ(events.closed, 0);
    EXPECT_EQ(events.destroyed, 1);
    EXPECT_EQ(ui::Application::Instance().MainForm(), nullptr);
}

TEST(LoopTest, ClosingTheMainFormEndsTheLoop) {
    Events events;
    ui::Application::Instance().CreateForm<TickForm>(events, [](TickForm& form) { form.Close(); });
    EXPECT_LT(RunGuarded(), 15.0);
    EXPECT_EQ(events.closed, 1);
    EXPECT_EQ(events.destroyed, 1);
}

TEST(LoopTest, AnOnCloseThatRefusesKeepsTheLoopRunning) {
    Events events;
    int refusals = 0;
    auto& form =
        ui::Application::Instance().CreateForm<TickForm>(events, [](TickForm& f) { f.Close(); });
    form.OnClose = [&](ui::Component&, ui::CloseAction& action) {
        if (refusals++ == 0) {
            action = ui::CloseAction::None;
            form.timer.SetEnabled(true);  // try again
        }
    };
    EXPECT_LT(RunGuarded(), 15.0);
    EXPECT_EQ(refusals, 2);
}

class ErrorForm : public ui::Form {
public:
    ErrorForm() : button(this) {
        SetBorderStyle(ui::BorderStyle::None);
        SetBounds(100, 100, 200, 100);
        button.SetBounds(20, 20, 100, 30);
        button.SetCaption(L"눌러");
        button.OnClick = [this](ui::Component&) {
            ++clicks;
            if (clicks == 1) throw ui::Exception(L"파일을 열 수 없습니다.");
            if (clicks == 2) throw std::runtime_error("\xEC\x98\xA4\xEB\xA5\x98");  // UTF-8 "오류"
        };
    }
    ui::Button button;
    int clicks = 0;
};

TEST(LoopTest, AnErrorFromAHandlerShowsTheErrorBoxAndTheWindowStaysUsable) {
    ui::Application::Instance().SetTitle(kTitle);
    auto form = ui::Form::Create<ErrorForm>();
    form->Show();
    ASSERT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(form->Handle()); }));
    POINT center{100 + 20 + 50, 100 + 20 + 15};
    uitest::MoveMouseTo(center);
    auto click = [&](int count) {
        uitest::MouseButton(true, true);
        uitest::MouseButton(true, false);
        return uitest::PumpUntil([&] { return form->clicks >= count; }, 5000);
    };
    const std::wstring expected[] = {L"파일을 열 수 없습니다.", L"오류"};
    for (int i = 0; i < 2; ++i) {
        auto box = uitest::AnswerMessageBox(IDOK, [&] {
            ASSERT_TRUE(click(i + 1));
            uitest::PumpUntil([] { return uitest::FindMessageBox().window == nullptr; }, 5000);
        });
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.caption, kTitle);
        EXPECT_EQ(box.text, expected[i]);
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
        EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_ERROR));
    }
    // The window still takes input and the handler runs again, without a box.
    ASSERT_TRUE(click(3));
    uitest::PumpFor(200);
    EXPECT_EQ(uitest::FindMessageBox().window, nullptr);
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
}

TEST(LoopTest, AnErrorFromOnCreateShowsTheErrorBoxAndTheFormIsStillMade) {
    ui::Application::Instance().SetTitle(kTitle);
    struct FailingForm : ui::Form {
        FailingForm() {
            OnCreate = [](ui::Component&) { throw ui::Exception(L"만들 수 없습니다."); };
        }
    };
    ui::FormPtr<FailingForm> form{nullptr, nullptr};
    auto box = uitest::AnswerMessageBox(IDOK, [&] { form = ui::Form::Create<FailingForm>(); });
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, L"만들 수 없습니다.");
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->Handle(), nullptr);
}

// A program's main form that cannot be made (say, a window the system would
// not create): the error box, no window, and the program's exit code 1.
TEST(LoopTest, AMainFormThatCannotBeMadeShowsTheErrorBoxAndTheProgramEnds) {
    ui::Application::Instance().SetTitle(kTitle);
    struct UnmadeForm : ui::Form {
        UnmadeForm() { throw ui::Exception(L"창을 만들 수 없습니다."); }
    };
    int code = 0;
    auto box = uitest::AnswerMessageBox(
        IDOK, [&] { code = ui::Application::Instance().RunMainForm<UnmadeForm>(); });
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_EQ(box.text, L"창을 만들 수 없습니다.");
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ui::Application::Instance().MainForm(), nullptr);
}

}  // namespace
