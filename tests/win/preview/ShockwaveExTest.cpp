// The player control with mouse events, driven by real window messages: which
// events each message raises, the press flag shared by both buttons, the popup
// menu, and which messages still reach the player.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "builder/ShockwaveEx.h"
#include "ui/Form.h"
#include "ui/PopupMenu.h"

namespace {

using Log = std::vector<std::wstring>;

// Each table case puts a recording control on a form, feeds it a list of inputs and compares one
// shared log with the expected lines. The event handlers, the recording menu and the PassToPlayer
// override all append to that log, so a case checks the order of events, popup and forwarded
// messages as well as their presence. SendMessageW returns only after the control has handled the
// message, so the log is complete when the loop ends.
std::wstring At(int x, int y) { return std::to_wstring(x) + L"," + std::to_wstring(y); }

// A popup menu that records where it would show instead of tracking.
class RecordingMenu : public ui::PopupMenu {
public:
    explicit RecordingMenu(Log& log) : log_(log) {}
    void Popup(POINT screen) override { log_.push_back(L"popup " + At(screen.x, screen.y)); }

private:
    // Refers to the test's own log, which must outlive the menu.
    Log& log_;
};

// Records every event and every mouse message handed on to the player. A right
// release is not handed on: the player would open its own menu and wait.
class RecordingFlash : public TShockwaveFlashEx {
public:
    RecordingFlash(ui::WinControl* owner, Log& log) : TShockwaveFlashEx(owner), log_(log) {
        // The button handlers expect Left, so an event raised for another button fails the test
        // even when the logged text would match.
        OnMouseDown = [this](ui::Component& s, ui::MouseButton b, ui::ShiftState, int x, int y) {
            EXPECT_EQ(&s, this);
            EXPECT_EQ(b, ui::MouseButton::Left);
            log_.push_back(L"down " + At(x, y));
        };
        OnMouseUp = [this](ui::Component&, ui::MouseButton b, ui::ShiftState, int x, int y) {
            EXPECT_EQ(b, ui::MouseButton::Left);
            log_.push_back(L"up " + At(x, y));
        };
        OnMouseMove = [this](ui::Component&, ui::ShiftState, int x, int y) {
            log_.push_back(L"move " + At(x, y));
        };
        OnClick = [this](ui::Component&) { log_.push_back(L"click"); };
    }

protected:
    void PassToPlayer(ui::Message& m) override {
        // Messages outside the mouse range are passed on without a log line, so the expected lists
        // hold mouse messages only.
        if (m.msg >= WM_MOUSEFIRST && m.msg <= WM_MOUSELAST)
            log_.push_back(L"player " + std::to_wstring(m.msg));
        // The line above has already logged a right release, so the expected lists still show it
        // as handed on although it stops here.
        if (m.msg != WM_RBUTTONUP) TShockwaveFlashEx::PassToPlayer(m);
    }

private:
    Log& log_;
};

class Host : public ui::Form {
public:
    Host() {
        // Without a border the client area starts at the form's corner, so screen points follow
        // from the bounds alone: 100 + 10 and 100 + 20 give 110, 120.
        SetBorderStyle(ui::BorderStyle::None);
        SetBounds(100, 100, 300, 200);
    }
};

// Zero is WM_NULL, which no case sends, so it cannot clash with a real input.
constexpr UINT kLeave = 0;  // stands for the framework's notice that the pointer left

struct Input {
    UINT msg;
    // An input given as {WM_LBUTTONUP} alone lands on 5,6, which is why such rows expect "up 5,6".
    int x = 5, y = 6;
};

struct Case {
    const char* name;
    bool menu, lock, popup;
    std::vector<Input> inputs;
    Log expected;
};

// Must build the same text as RecordingFlash::PassToPlayer, or no forwarded message would match.
std::wstring Player(UINT msg) { return L"player " + std::to_wstring(msg); }

class ShockwaveExTest : public ::testing::TestWithParam<Case> {};

TEST_P(ShockwaveExTest, MessagesRaiseEventsAndReachThePlayerAsTheRulesSay) {
    const Case& c = GetParam();
    Log log;
    // Locals are destroyed in reverse order, so the form outlives the control placed on it and the
    // log outlives both.
    auto host = ui::Form::Create<Host>();
    host->Show();
    RecordingFlash flash(host.get(), log);
    flash.SetBounds(10, 20, 200, 100);  // its client origin is the screen point (110, 120)
    flash.SetMenu(c.menu);
    flash.LockMouseClick = c.lock;
    RecordingMenu menu(log);
    if (c.popup) flash.PopupMenu = &menu;

    for (const Input& in : c.inputs) {
        // The leave notice is a direct call and not a window message, so it adds no player line.
        if (in.msg == kLeave)
            flash.MouseLeaveNotification(flash);
        else
            SendMessageW(flash.Handle(), in.msg, 0, MAKELPARAM(in.x, in.y));
    }
    EXPECT_EQ(log, c.expected);
}

// The rows show one flag at work: a left or right press sets it, and a left release clicks only if
// it is set, then clears it. A right release with a popup attached also needs and clears it;
// without one it leaves the flag alone. Popup points are client point plus origin: 5 + 110 and 6 +
// 120 give 115,126. Negative points travel as 16-bit halves of the LPARAM, so they come out right
// only if read back as signed.
INSTANTIATE_TEST_SUITE_P(
    Table, ShockwaveExTest,
    ::testing::Values(
        Case{"LeftPressThenReleaseRaisesDownUpClick",
             true,
             false,
             false,
             {{WM_LBUTTONDOWN, 5, 6}, {WM_LBUTTONUP, 7, 8}},
             {L"down 5,6", Player(WM_LBUTTONDOWN), L"up 7,8", L"click", Player(WM_LBUTTONUP)}},
        Case{"LeaveBetweenPressAndReleaseDropsTheClick",
             true,
             false,
             false,
             {{WM_LBUTTONDOWN}, {kLeave}, {WM_LBUTTONUP}},
             {L"down 5,6", Player(WM_LBUTTONDOWN), L"up 5,6", Player(WM_LBUTTONUP)}},
        Case{"RightPressArmsTheClickOfALeftRelease",
             true,
             false,
             false,
             {{WM_RBUTTONDOWN}, {WM_LBUTTONUP}},
             {Player(WM_RBUTTONDOWN), L"up 5,6", L"click", Player(WM_LBUTTONUP)}},
        Case{"ReleaseClearsTheFlagSoASecondReleaseDoesNotClick",
             true,
             false,
             false,
             {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_LBUTTONUP}},
             {L"down 5,6", Player(WM_LBUTTONDOWN), L"up 5,6", L"click", Player(WM_LBUTTONUP),
              L"up 5,6", Player(WM_LBUTTONUP)}},
        Case{"RightClickOpensThePopupAtTheScreenPointWithoutEvents",
             true,
             false,
             true,
             {{WM_RBUTTONDOWN, 5, 6}, {WM_RBUTTONUP, 5, 6}, {WM_LBUTTONUP}},
             {Player(WM_RBUTTONDOWN), L"popup 115,126", Player(WM_RBUTTONUP), L"up 5,6",
              Player(WM_LBUTTONUP)}},
        Case{"RightReleaseWithoutPopupKeepsTheFlag",
             true,
             false,
             false,
             {{WM_RBUTTONDOWN}, {WM_RBUTTONUP}, {WM_LBUTTONUP}},
             {Player(WM_RBUTTONDOWN), Player(WM_RBUTTONUP), L"up 5,6", L"click",
              Player(WM_LBUTTONUP)}},
        Case{"RightReleaseWithoutAPressOpensNoPopup",
             true,
             false,
             true,
             {{WM_RBUTTONUP}},
             {Player(WM_RBUTTONUP)}},
        Case{"MenuOffSwallowsTheRightPressButKeepsItsFlag",
             false,
             false,
             false,
             {{WM_RBUTTONDOWN}, {WM_RBUTTONUP}, {WM_LBUTTONUP}},
             {Player(WM_RBUTTONUP), L"up 5,6", L"click", Player(WM_LBUTTONUP)}},
        Case{"LockKeepsReleasesFromThePlayerButNotTheirEvents",
             true,
             true,
             true,
             {{WM_MOUSEMOVE}, {WM_LBUTTONDOWN}, {WM_LBUTTONUP}, {WM_RBUTTONDOWN}, {WM_RBUTTONUP}},
             {L"move 5,6", Player(WM_MOUSEMOVE), L"down 5,6", Player(WM_LBUTTONDOWN), L"up 5,6",
              L"click", Player(WM_RBUTTONDOWN), L"popup 115,126"}},
        Case{"PointsLeftOfAndAboveTheControlAreNegative",
             true,
             false,
             false,
             {{WM_MOUSEMOVE, -3, -4}, {WM_LBUTTONDOWN, -32768, 32767}},
             {L"move -3,-4", Player(WM_MOUSEMOVE), L"down -32768,32767", Player(WM_LBUTTONDOWN)}},
        Case{"MiddleButtonAndDoubleClicksOnlyReachThePlayer",
             true,
             true,
             false,
             {{WM_MBUTTONDOWN}, {WM_MBUTTONUP}, {WM_LBUTTONDBLCLK}, {WM_RBUTTONDBLCLK}},
             {Player(WM_MBUTTONDOWN), Player(WM_MBUTTONUP), Player(WM_LBUTTONDBLCLK),
              Player(WM_RBUTTONDBLCLK)}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
