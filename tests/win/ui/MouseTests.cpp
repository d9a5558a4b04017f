// Mouse input with real pointer moves and presses (SendInput): enter and
// leave found by the idle step, capture, and the order of hooks and events.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "Recording.h"
#include "support/FrameworkPump.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"

namespace {

using uitest::Log;
using uitest::Recording;

// A borderless form at a known place on the screen:
//   A  label                       B  disabled label
//   C  panel holding label D       E  disabled panel
class MouseForm : public Recording<ui::Form> {
public:
    explicit MouseForm(Log& log)
        : Recording<ui::Form>(log, L"F"),
          a(log, L"A", this),
          b(log, L"B", this),
          c(log, L"C", this),
          d(log, L"D", &c),
          e(log, L"E", this) {
        SetBorderStyle(ui::BorderStyle::None);
        SetBounds(100, 100, 400, 300);
        for (auto* label : {&a, &b, &d}) {
            label->SetAutoSize(false);
            label->SetCaption(label->Name());
        }
        a.SetBounds(10, 10, 80, 30);
        b.SetBounds(100, 10, 80, 30);
        b.SetEnabled(false);
        c.SetBounds(10, 60, 200, 100);
        d.SetBounds(10, 10, 80, 30);
        e.SetBounds(250, 60, 100, 100);
        e.SetEnabled(false);
    }
    Recording<ui::Label> a, b;
    Recording<ui::Panel> c;
    Recording<ui::Label> d;
    Recording<ui::Panel> e;
};

// Screen points inside each part of the form.
const POINT kOnA{150, 125}, kOnB{240, 125}, kOnD{160, 185}, kOnC{250, 230}, kOnE{400, 230},
    kOnForm{300, 350}, kOff{20, 20};

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::MoveMouseTo(kOff);
        form = ui::Form::Create<MouseForm>(log);
        form->Show();
        ASSERT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(form->Handle()); }));
        uitest::PumpFor(100);
        log.clear();
    }
    void TearDown() override {
        uitest::MouseButton(true, false);
        form.reset();
        uitest::PumpFor(50);
    }

    // Does the step, then waits until the log holds at least `expected` and a
    // little longer for anything that should not be there.
    Log Step(const std::function<void()>& step, size_t expected) {
        log.clear();
        step();
        uitest::PumpUntil([&] { return log.size() >= expected; }, 3000);
        uitest::PumpFor(150);
        return log;
    }
    Log MoveTo(POINT p, size_t expected) {
        return Step([&] { uitest::MoveMouseTo(p); }, expected);
    }
    Log Button(POINT p, bool left, size_t expected) {
        uitest::MoveMouseTo(p);
        uitest::PumpFor(100);
        return Step(
            [&] {
                uitest::MouseButton(left, true);
                uitest::MouseButton(left, false);
            },
            expected);
    }

    Log log;
    ui::FormPtr<MouseForm> form{nullptr, nullptr};
};

TEST_F(MouseTest, EnterAndLeaveFollowThePointerIncludingDisabledControls) {
    struct Case {
        const char* where;
        POINT point;
        Log expected;
    };
    const Case cases[] = {
        {"label A", kOnA, {L"A enter", L"F hears enter A"}},
        {"disabled label B",
         kOnB,
         {L"A leave", L"F hears leave A", L"B enter", L"F hears enter B"}},
        {"label D on panel C",
         kOnD,
         {L"B leave", L"F hears leave B", L"D enter", L"C hears enter D", L"F hears enter D"}},
        {"panel C",
         kOnC,
         {L"D leave", L"C hears leave D", L"F hears leave D", L"C enter", L"F hears enter C"}},
        {"disabled panel E",
         kOnE,
         {L"C leave", L"F hears leave C", L"E enter", L"F hears enter E"}},
        {"the form", kOnForm, {L"E leave", L"F hears leave E", L"F enter"}},
        {"outside", kOff, {L"F leave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(MoveTo(c.point, c.expected.size()), c.expected);
    }
}

TEST_F(MouseTest, WhileALabelHoldsTheCaptureOnlyItIsTold) {
    MoveTo(kOnA, 2);
    Log pressed = Step([] { uitest::MouseButton(true, true); }, 2);
    EXPECT_EQ(pressed, (Log{L"A down", L"A OnMouseDown"}));
    EXPECT_EQ(MoveTo(kOnB, 2), (Log{L"A leave", L"F hears leave A"}));
    EXPECT_EQ(MoveTo(kOnD, 1), Log{});
    EXPECT_EQ(MoveTo(kOnA, 2), (Log{L"A enter", L"F hears enter A"}));
    EXPECT_EQ(MoveTo(kOnB, 2), (Log{L"A leave", L"F hears leave A"}));
    // Released away from the label: the release reaches it, without a click.
    EXPECT_EQ(Step([] { uitest::MouseButton(true, false); }, 2), (Log{L"A up", L"A OnMouseUp"}));
}

TEST_F(MouseTest, ALeftClickIsPressThenClickThenRelease) {
    struct Case {
        const char* what;
        POINT point;
        bool left;
        Log expected;
    };
    const Case cases[] = {
        {"left on label A",
         kOnA,
         true,
         {L"A down", L"A OnMouseDown", L"A click", L"A OnClick", L"A up", L"A OnMouseUp"}},
        {"right on label A", kOnA, false, {L"A down", L"A OnMouseDown", L"A up", L"A OnMouseUp"}},
        {"left on panel C",
         kOnC,
         true,
         {L"C down", L"C OnMouseDown", L"C click", L"C OnClick", L"C up", L"C OnMouseUp"}},
        // Presses never reach a disabled label: its parent gets them.
        {"left on disabled label B",
         kOnB,
         true,
         {L"F down", L"F OnMouseDown", L"F click", L"F OnClick", L"F up", L"F OnMouseUp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Button(c.point, c.left, c.expected.size()), c.expected);
    }
}

namespace {

HWND VisibleTooltip() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            if (std::wstring(cls) == L"tooltips_class32" && IsWindowVisible(w)) {
                reinterpret_cast<Search*>(p)->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring TooltipText(HWND tip) {
    wchar_t text[256] = {};
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V1_SIZE;
    info.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&info));
    return text;
}

}  // namespace

TEST_F(MouseTest, TheHintOfTheControlUnderThePointerShowsAndGoes) {
    form->a.SetHint(L"시작");
    form->a.SetShowHint(true);
    form->c.SetHint(L"감춰진 도움말");  // ShowHint off: never shown
    uitest::MoveMouseTo(kOnA);
    ASSERT_TRUE(uitest::PumpUntil([] { return VisibleTooltip() != nullptr; }));
    EXPECT_EQ(TooltipText(VisibleTooltip()), L"시작");
    uitest::MoveMouseTo(kOnC);
    EXPECT_TRUE(uitest::PumpUntil([] { return VisibleTooltip() == nullptr; }));
}

}  // namespace
