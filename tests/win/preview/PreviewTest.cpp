// The full-screen preview under real input (SendInput): what ends it and what
// does not, the position that counts, and the state it leaves behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "builder/frmMain.h"
#include "builder/frmPreview.h"
#include "support/FrameworkPump.h"
#include "support/Input.h"
#include "support/SwfWriter.h"
#include "ui/FilenameEdit.h"
#include "ui/Form.h"
#include "ui/Streams.h"
#include "ui/Timer.h"

namespace {

using testing_support::SwfWriter;

constexpr POINT kStart{400, 300};
// Past the first tick, which comes one second after activation.
constexpr int kArmed = 1700;
// A preview still open by then is closed by the test.
constexpr int kGiveUp = 4000;

// A green stage of some frames at 12 a second.
std::wstring WriteMovie(int frames = 2) {
    SwfWriter w(8, 320 * 20, 200 * 20, 12);
    w.backgroundColor({0, 0x80, 0, 255});
    for (int i = 0; i < frames; ++i) w.showFrame();
    std::vector<uint8_t> bytes = w.bytes();
    wchar_t folder[MAX_PATH], name[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"pre", 0, name);
    ui::FileStream file(name, ui::FileMode::Create);
    file.Write(bytes.data(), bytes.size());
    return name;
}

using wintest::ClickLeft;
using wintest::PressKey;
using wintest::SendPointerTo;

void Send(INPUT input) { SendInput(1, &input, sizeof input); }

void Button(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    Send(in);
}

struct Step {
    int atMs;  // after the preview first activated
    std::function<void()> act;
};

struct Outcome {
    bool closedByInput = false;
    int closedAtMs = 0;
    POINT recorded{};
    RECT bounds{};
    bool topmost = false;
    bool capturedWhileOpen = false;
    bool cursorVisibleAfter = false;
    HWND captureAfter = nullptr;
};

class Host : public ui::Form {
public:
    Host() : chooser(this) {
        SetBorderStyle(ui::BorderStyle::None);
        SetBounds(20, 20, 300, 100);
        chooser.SetBounds(10, 10, 200, 24);
    }
    ui::FilenameEdit chooser;
};

// Shows the preview modally and plays the steps on a timer while it runs.
Outcome RunPreview(const std::vector<Step>& steps) {
    uitest::MoveMouseTo(kStart);
    std::wstring movie = WriteMovie();
    auto host = ui::Form::Create<Host>();
    host->Show();
    host->chooser.SetFileName(movie);
    auto preview = ui::Form::Create<TPreviewForm>(host.get(), host->chooser);

    Outcome out;
    DWORD shownAt = 0;
    size_t next = 0;
    bool forced = false;
    ui::CloseEvent close = preview->OnClose;
    preview->OnClose = [&](ui::Component& sender, ui::CloseAction& action) {
        out.closedByInput = !forced;
        out.closedAtMs = static_cast<int>(GetTickCount() - shownAt);
        out.recorded = POINT{preview->RecordedX(), preview->RecordedY()};
        close(sender, action);
    };
    ui::Timer script;
    script.SetInterval(20);
    int ticksBeforeShown = 0;
    script.OnTimer = [&](ui::Component&) {
        if (shownAt == 0) {
            // The preview takes the screen, the top and then the mouse when
            // it is first activated. Its handler hides the cursor with the
            // messages flowing, so this script's ticks can come in the middle
            // of it: the preview counts as shown once it holds the mouse
            // (or after five seconds, when the checks below tell what is
            // missing).
            bool shown = !preview->OnActivate && GetCapture() == preview->Handle();
            if (!shown && ++ticksBeforeShown < 250) return;
            shownAt = GetTickCount();
            GetWindowRect(preview->Handle(), &out.bounds);
            out.topmost = (GetWindowLongW(preview->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            out.capturedWhileOpen = GetCapture() == preview->Handle();
        }
        int elapsed = static_cast<int>(GetTickCount() - shownAt);
        while (next < steps.size() && steps[next].atMs <= elapsed) steps[next++].act();
        if (elapsed >= kGiveUp && !forced) {
            forced = true;
            out.recorded = POINT{preview->RecordedX(), preview->RecordedY()};
            preview->Close();
        }
    };
    script.SetEnabled(true);
    preview->ShowModal();
    script.SetEnabled(false);

    int count = ShowCursor(FALSE);
    ShowCursor(TRUE);
    out.cursorVisibleAfter = count + 1 >= 0;
    out.captureAfter = GetCapture();
    preview.reset();
    host.reset();
    DeleteFileW(movie.c_str());
    return out;
}

POINT From(POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; }

struct Case {
    const char* name;
    std::vector<Step> steps;
    bool closes;
};

class PreviewTest : public ::testing::TestWithParam<Case> {};

TEST_P(PreviewTest, EndsOnlyOnTheInputTheExitRulesName) {
    const Case& c = GetParam();
    Outcome out = RunPreview(c.steps);
    EXPECT_EQ(out.closedByInput, c.closes);
    if (c.closes) {
        EXPECT_GE(out.closedAtMs, 1000) << "closed before the first tick";
    }
    // Whatever ended it, the preview covered the screen on top and held the mouse...
    EXPECT_EQ(out.bounds.left, 0);
    EXPECT_EQ(out.bounds.top, 0);
    EXPECT_EQ(out.bounds.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(out.bounds.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(out.topmost);
    EXPECT_TRUE(out.capturedWhileOpen);
    // ...and gave both back.
    EXPECT_TRUE(out.cursorVisibleAfter);
    EXPECT_EQ(out.captureAfter, nullptr);
}

// The pointer moved during the first second to kEarly; that is where it counts from.
constexpr POINT kEarly{600, 500};

INSTANTIATE_TEST_SUITE_P(
    Table, PreviewTest,
    ::testing::Values(Case{"NoInputKeepsItOpen", {}, false},
                      Case{"InputInTheFirstSecondIsIgnored",
                           {{200, [] { SendPointerTo(From(kStart, 50, 50)); }},
                            {300, [] { ClickLeft(); }},
                            {400, [] { Button(MOUSEEVENTF_RIGHTDOWN); }},
                            {450, [] { Button(MOUSEEVENTF_RIGHTUP); }},
                            {500, [] { PressKey('A'); }},
                            {600, [] { SendPointerTo(kStart); }}},
                           false},
                      Case{"TwoPixelsAlongBothAxesKeepItOpen",
                           {{kArmed, [] { SendPointerTo(From(kStart, 2, 2)); }},
                            {kArmed + 300, [] { SendPointerTo(From(kStart, -2, -2)); }}},
                           false},
                      Case{"ThreePixelsAlongXCloseIt",
                           {{kArmed, [] { SendPointerTo(From(kStart, 3, 0)); }}},
                           true},
                      Case{"ThreePixelsAlongYCloseIt",
                           {{kArmed, [] { SendPointerTo(From(kStart, 0, -3)); }}},
                           true},
                      Case{"ThePositionAtTheFirstTickCounts",
                           {{300, [] { SendPointerTo(kEarly); }},
                            {kArmed, [] { SendPointerTo(From(kEarly, 2, 2)); }},
                            {kArmed + 300, [] { SendPointerTo(From(kEarly, 2, 3)); }}},
                           true},
                      Case{"LeftPressClosesIt",
                           {{kArmed, [] { Button(MOUSEEVENTF_LEFTDOWN); }},
                            {kArmed + 100, [] { Button(MOUSEEVENTF_LEFTUP); }}},
                           true},
                      Case{"RightPressClosesIt",
                           {{kArmed, [] { Button(MOUSEEVENTF_RIGHTDOWN); }},
                            {kArmed + 100, [] { Button(MOUSEEVENTF_RIGHTUP); }}},
                           true},
                      // Wine gives keyboard input to a window only after a click on it;
                      // the click in the first second is ignored.
                      Case{"AKeyClosesIt",
                           {{300, [] { ClickLeft(); }}, {kArmed, [] { PressKey(VK_SPACE); }}},
                           true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PreviewRecordTest, ThePositionRecordedIsThePointersAtTheFirstTick) {
    Outcome out = RunPreview({{300, [] { SendPointerTo(kEarly); }}});
    EXPECT_EQ(out.recorded.x, kEarly.x);
    EXPECT_EQ(out.recorded.y, kEarly.y);
}

// The main window's preview button pauses the small area for the preview and
// afterwards resumes it only if it had been playing.
TEST(MainWindowPreviewTest, TheSmallAreaResumesOnlyIfItWasPlaying) {
    std::wstring movie = WriteMovie(240);  // 20 seconds, longer than the test
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "stopped");
        // Over the small window as it first shows, before the first tick.
        uitest::MoveMouseTo(
            POINT{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2});
        auto main = ui::Form::Create<TMainForm>();
        main->Show();
        main->FilenameEdit1.SetFileName(movie);
        ui::Fire(main->FilenameEdit1.OnChange, main->FilenameEdit1);
        ASSERT_NE(main->Player(), nullptr);
        ASSERT_TRUE(uitest::PumpUntil([&] { return main->Player()->IsPlaying(); }));
        if (!playing) main->Player()->Stop();

        bool sawPreview = false, pausedMeanwhile = false;
        ui::Timer closer;
        closer.SetInterval(300);
        closer.OnTimer = [&](ui::Component&) {
            HWND preview = FindWindowW(nullptr, L"미리보기");
            if (preview == nullptr || !IsWindowVisible(preview)) return;
            sawPreview = true;
            pausedMeanwhile = !main->Player()->IsPlaying();
            PostMessageW(preview, WM_CLOSE, 0, 0);
        };
        closer.SetEnabled(true);
        ui::Fire(main->FlatSpeedButton1.OnClick, main->FlatSpeedButton1);
        closer.SetEnabled(false);

        EXPECT_TRUE(sawPreview);
        EXPECT_TRUE(pausedMeanwhile);
        EXPECT_EQ(main->Player()->IsPlaying(), playing);
        EXPECT_EQ(FindWindowW(nullptr, L"미리보기"), nullptr) << "the preview was not freed";
    }
    DeleteFileW(movie.c_str());
}

}  // namespace
