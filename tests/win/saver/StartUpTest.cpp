// Start-up of the runtime: the run mode from the command line, the windows of
// each mode, the preview inside a given window, and one running instance.
#include <gtest/gtest.h>

#include "SaverDriver.h"
#include "SaverStub/RunMode.h"

using namespace saver_test;

namespace {

struct ModeCase {
    std::vector<std::wstring> parameters;
    TRunMode mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    for (const auto& p : c.parameters) *os << '"' << ::testing::PrintToString(p) << "\" ";
    *os << "-> " << int(c.mode);
}

class RunModeFromCommandLine : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RunModeFromCommandLine, OnlyTheSecondCharacterCounts) {
    EXPECT_EQ(RunModeFromParameters(GetParam().parameters), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunModeFromCommandLine,
    ::testing::Values(ModeCase{{}, rmSettings}, ModeCase{{L"/c"}, rmSettings},
                      ModeCase{{L"/C"}, rmSettings}, ModeCase{{L"/c:1234"}, rmSettings},
                      ModeCase{{L"/p", L"4711"}, rmPreview}, ModeCase{{L"/P", L"4711"}, rmPreview},
                      ModeCase{{L"/preview", L"4711"}, rmPreview}, ModeCase{{L"/s"}, rmSaver},
                      ModeCase{{L"/S"}, rmSaver}, ModeCase{{L"-s"}, rmSaver},
                      ModeCase{{L"/a"}, rmSaver}, ModeCase{{L"/x"}, rmSaver},
                      ModeCase{{L"xc"}, rmSettings},
                      // Upper-casing is ASCII only: a non-ASCII letter is no "C".
                      ModeCase{{L"/\u00e7"}, rmSaver},
                      // No character left to choose a mode: settings.
                      ModeCase{{L"/"}, rmSettings}, ModeCase{{L""}, rmSettings}));

TEST(RunModeFromCommandLineSwitch, KeepsTheUpperCasedRestAsModeSwitch) {
    RunModeFromParameters({L"/c:abc"});
    EXPECT_EQ(ModeSwitch, L"C:ABC");
}

std::wstring EmptySaver() { return MakeScreenSaver(L"startup", {}); }

struct WindowCase {
    std::wstring arguments;
    bool saverWindow;  // else the settings dialog
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.arguments) << (c.saverWindow ? " -> saver" : " -> settings");
}

class ProgramWindowByMode : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ProgramWindowByMode, OpensTheWindowOfItsMode) {
    Program program(EmptySaver(), GetParam().arguments);
    HWND window = program.WaitForMainWindow(20000);
    ASSERT_NE(window, nullptr);
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    RECT r;
    GetWindowRect(window, &r);
    if (GetParam().saverWindow) {
        EXPECT_STREQ(caption, L"Tamber Screen Saver");
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    } else {
        EXPECT_STREQ(caption, L"환경 설정");
        // Centred on the screen, not attached to any window named on the command line.
        EXPECT_EQ(GetParent(window), nullptr);
        EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
        EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 2);
    }
    EXPECT_TRUE(program.CloseAndWait(window, 10000));
    EXPECT_EQ(program.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramWindowByMode,
                         ::testing::Values(WindowCase{L"", false}, WindowCase{L"/c:4711", false},
                                           WindowCase{L"/", false}, WindowCase{L"/s", true},
                                           WindowCase{L"/S", true}, WindowCase{L"/a", true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SettingsMode, DialogClosesWithEscape) {
    Program program(EmptySaver(), L"/c");
    HWND window = program.WaitForMainWindow(20000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, 5000));
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(program.WaitForExit(10000));
}

// A window of this test standing in for the display settings' preview area.
class PreviewArea {
public:
    PreviewArea() {
        window_ = CreateWindowExW(0, L"STATIC", L"preview area", WS_POPUP | WS_VISIBLE, 100, 100,
                                  152, 112, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~PreviewArea() {
        if (IsWindow(window_)) DestroyWindow(window_);
    }
    HWND Handle() const { return window_; }
    HWND ChildOf(DWORD processId) const {
        for (HWND child = GetWindow(window_, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(child, &pid);
            if (pid == processId) return child;
        }
        return nullptr;
    }

private:
    HWND window_;
};

class PreviewMode : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(PreviewMode, DrawsAsDisabledChildFillingTheAreaAndEndsWithIt) {
    PreviewArea area;
    ASSERT_NE(area.Handle(), nullptr);
    std::wstring handle = std::to_wstring(reinterpret_cast<INT_PTR>(area.Handle()));
    Program program(EmptySaver(), std::wstring(GetParam()) + L" " + handle);
    HWND child = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            child = area.ChildOf(program.Id());
            if (child == nullptr) return false;
            RECT r;
            GetWindowRect(child, &r);
            return r.right - r.left == 152 && r.bottom - r.top == 112;
        },
        20000));
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 100);  // (0, 0) inside the area
    EXPECT_EQ(r.top, 100);
    LONG style = GetWindowLongW(child, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_DISABLED), WS_CHILD | WS_DISABLED);
    EXPECT_TRUE(program.Running());

    DestroyWindow(area.Handle());  // the display settings close the preview
    EXPECT_TRUE(program.WaitForExit(15000));
}

INSTANTIATE_TEST_SUITE_P(Switches, PreviewMode, ::testing::Values(L"/p", L"/P", L"/preview"),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

class PreviewWithoutHandle : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(PreviewWithoutHandle, ShowsAnErrorBoxAndEnds) {
    Program program(EmptySaver(), GetParam());
    HWND box = program.WaitForMainWindow(20000, L"#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(program.Running());
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(program.WaitForExit(10000));
}

INSTANTIATE_TEST_SUITE_P(Arguments, PreviewWithoutHandle, ::testing::Values(L"/p", L"/p abc"),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SecondInstance, EndsByItselfWhileTheFirstKeepsRunning) {
    std::wstring path = EmptySaver();
    Program first(path, L"/s");
    HWND window = first.WaitUntilReady(20000);
    ASSERT_NE(window, nullptr);
    Program second(MakeScreenSaver(L"another", {}), L"/c");
    EXPECT_TRUE(second.WaitForExit(15000));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(first.CloseAndWait(window, 10000));
}

}  // namespace
