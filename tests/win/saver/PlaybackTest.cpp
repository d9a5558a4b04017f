// What the screen shows in saver mode: the movie's first frame over the whole
// primary screen, or, without a player, the notice on black.
#include <gtest/gtest.h>

#include "SaverDriver.h"
#include "TestMovies.h"
#include "flash/ShockwaveFlash.h"

using namespace saver_test;

namespace {

class SaverScreen : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteSettingsKey();
        SetSettingDword(L"IsDate", 0);
    }
    void TearDown() override {
        SetEnvironmentVariableW(flash::PlayerUnavailableVariable, nullptr);
        DeleteSettingsKey();
    }
};

TEST_F(SaverScreen, ShowsTheMoviesFirstFrameOverTheWholeScreen) {
    std::vector<std::uint8_t> movie = SquareMovie();
    Program program(MakeScreenSaver(L"square", movie), L"/s");
    HWND window = program.WaitUntilReady(20000);
    ASSERT_NE(window, nullptr);
    // The 640 x 400 stage scales by 2 onto the 1280 x 800 screen: the square
    // lies at (440, 200)-(840, 600).
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_EQ(w * 400, h * 640) << "the test expects a screen of the stage's proportions";
    Screenshot shot;
    bool shown = WaitUntil(
        [&] {
            shot = CaptureScreen();
            return shot.At(w / 2, h / 2) == kSquareRed && shot.At(2, 2) == kStageGreen;
        },
        10000);
    ASSERT_TRUE(shown) << std::hex << "centre " << shot.At(w / 2, h / 2) << ", corner "
                       << shot.At(2, 2);
    struct Point {
        int x, y;
        std::uint32_t color;
    };
    for (Point p : {Point{w - 3, 2, kStageGreen}, Point{2, h - 3, kStageGreen},
                    Point{w - 3, h - 3, kStageGreen},
                    Point{w * 440 / 1280 + 4, h * 200 / 800 + 4, kSquareRed},
                    Point{w * 840 / 1280 - 4, h * 600 / 800 - 4, kSquareRed},
                    Point{w * 440 / 1280 - 4, h / 2, kStageGreen}})
        EXPECT_EQ(shot.At(p.x, p.y), p.color) << "at " << p.x << ", " << p.y;
    EXPECT_TRUE(program.CloseAndWait(window, 10000));
}

TEST_F(SaverScreen, WithoutAPlayerShowsTheNoticeOnBlackAndInputEndsIt) {
    SetEnvironmentVariableW(flash::PlayerUnavailableVariable, L"1");
    std::set<std::wstring> before = TempMovieFiles();
    Program program(MakeScreenSaver(L"no-player", SquareMovie()), L"/s");
    HWND window = program.WaitUntilReady(20000);
    ASSERT_NE(window, nullptr);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    Screenshot shot;
    auto whiteInMiddleBand = [&] {
        int white = 0;
        for (int y = h / 3; y < 2 * h / 3; ++y)
            for (int x = 0; x < w; ++x) white += shot.At(x, y) == 0xFFFFFF;
        return white;
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = CaptureScreen();
            return whiteInMiddleBand() > 50;
        },
        10000))
        << "no notice text";
    EXPECT_EQ(shot.At(2, 2), 0u);
    EXPECT_EQ(shot.At(w - 3, h - 3), 0u);
    EXPECT_EQ(TempMovieFiles(), before) << "a temporary file was made";
    PressKey(VK_SPACE);
    EXPECT_TRUE(program.WaitForExit(10000));
    EXPECT_EQ(TempMovieFiles(), before);
}

}  // namespace
