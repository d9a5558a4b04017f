// The exit rules of the screen saver window in saver mode, driven by real
// input through the system's input queue, with each setting on and off.
#include <gtest/gtest.h>

#include "SaverDriver.h"

using namespace saver_test;

namespace {

enum class Input { MoveRight50, MoveRight3Down3, MoveRight2Down5, Click, Space, Escape };

struct ExitCase {
    const char* name;
    const wchar_t* setting;  // the exit setting switched for this case
    bool settingOn;
    Input input;
    bool stops;
};

// The pointer rests here before the saver starts; the window's first move is
// then (400, 300) or the nudge to (400, 301), and every target below gives the
// same answer from either start point.
constexpr int kRestX = 400, kRestY = 300;

void Give(Input input) {
    switch (input) {
        case Input::MoveRight50:
            ASSERT_TRUE(MoveMouseTo(kRestX + 50, kRestY + 1));
            break;
        case Input::MoveRight3Down3:
            ASSERT_TRUE(MoveMouseTo(kRestX + 3, kRestY + 4));
            break;
        case Input::MoveRight2Down5:
            ASSERT_TRUE(MoveMouseTo(kRestX + 2, kRestY + 6));
            break;
        case Input::Click:
            ClickLeft();
            break;
        case Input::Space:
            PressKey(VK_SPACE);
            break;
        case Input::Escape:
            PressKey(VK_ESCAPE);
            break;
    }
}

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitRules : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitRules, StopOnlyAsTheSettingsSay) {
    const ExitCase& c = GetParam();
    DeleteSettingsKey();
    SetSettingDword(L"IsDate", 0);
    SetSettingDword(c.setting, c.settingOn ? 1 : 0);
    std::wstring path = MakeScreenSaver(L"exit-rules", {});
    ASSERT_TRUE(MoveMouseTo(kRestX, kRestY));

    Program program(path, L"/s");
    HWND window = program.WaitUntilReady(20000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(MoveMouseTo(
        kRestX, kRestY + 1));  // the first move since activation only sets the start point
    Sleep(200);
    ASSERT_TRUE(program.Running()) << "ended before the input under test";

    Give(c.input);
    if (HasFatalFailure()) return;
    // Stopping closes the window at once; the process may take longer to end.
    auto closed = [&] { return !IsWindow(window) || !IsWindowVisible(window); };
    if (c.stops) {
        EXPECT_TRUE(WaitUntil(closed, 10000)) << "did not stop";
        EXPECT_TRUE(program.WaitForExit(10000));
        EXPECT_EQ(program.ExitCode(), 0u);
    } else {
        EXPECT_FALSE(WaitUntil(closed, 1000)) << "stopped";
        EXPECT_TRUE(program.CloseAndWait(window, 10000));
    }
    DeleteSettingsKey();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExitRules,
    ::testing::Values(
        ExitCase{"Move50RightSameHeight", L"IsExitMouseMove", true, Input::MoveRight50, false},
        ExitCase{"Move3Right3Down", L"IsExitMouseMove", true, Input::MoveRight3Down3, true},
        ExitCase{"Move2Right5Down", L"IsExitMouseMove", true, Input::MoveRight2Down5, false},
        ExitCase{"Move3Right3DownMoveOff", L"IsExitMouseMove", false, Input::MoveRight3Down3,
                 false},
        ExitCase{"Click", L"IsExitMouseClick", true, Input::Click, true},
        ExitCase{"ClickOff", L"IsExitMouseClick", false, Input::Click, false},
        ExitCase{"Key", L"IsExitKeyDown", true, Input::Space, true},
        ExitCase{"KeyOff", L"IsExitKeyDown", false, Input::Space, false},
        ExitCase{"EscapeKeyOff", L"IsExitKeyDown", false, Input::Escape, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
