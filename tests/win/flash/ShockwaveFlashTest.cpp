// The player control on a form of this process: creation, the calls the
// programs make, the frame clock, and what its window shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

#include "flash/FrameClock.h"
#include "flash/ShockwaveFlash.h"
#include "support/SwfWriter.h"
#include "support/Waiting.h"
#include "ui/Form.h"
#include "ui/Streams.h"

namespace {

using testing_support::FillStyle;
using testing_support::ShapeBuilder;
using testing_support::SwfWriter;

// The same values as the stage and square colours in BlinkingMovie. Screen pixels are compared
// exactly, so a change in one place needs the other.
constexpr COLORREF kGreen = RGB(0, 0xA0, 0), kRed = RGB(0xE0, 0, 0);

// A 320 x 200 stage, green, with a red square in the middle on frame 1 that
// frame 2 takes away again.
std::vector<uint8_t> BlinkingMovie(double frameRate) {
    // SWF lengths are in twips, 20 to a pixel, so the stage is 6400 by 4000.
    SwfWriter w(8, 320 * 20, 200 * 20, frameRate);
    w.backgroundColor({0, 0xA0, 0, 255});
    ShapeBuilder s;
    s.fill1(s.addFill(FillStyle::solid({0xE0, 0, 0, 255})));
    // In pixels the square spans 110 to 210 across and 50 to 150 down. The tests probe 160,100
    // inside it and 2,2 outside it.
    s.rect(110 * 20, 50 * 20, 100 * 20, 100 * 20);
    w.defineShape(1, s, 3);
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    // The tag names a depth, not a character: whatever stands at depth 1 goes, and frame 2 shows
    // the bare background.
    w.removeObject2(1);
    w.showFrame();
    return w.bytes();
}

std::wstring WriteTempFile(const std::vector<uint8_t>& bytes) {
    wchar_t folder[MAX_PATH], name[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // With 0 as the number the system picks an unused name and creates the file, which the stream
    // below then writes over.
    GetTempFileNameW(folder, L"fla", 0, name);
    ui::FileStream file(name, ui::FileMode::Create);
    if (!bytes.empty()) file.Write(bytes.data(), bytes.size());
    return name;
}

using wintest::WaitUntil;

// The control at 10,49 with 320 by 200 pixels ends at 330,249 and so fits inside these bounds.
// Placed at the screen's corner without a border, the form keeps the probed points on the screen.
class Host : public ui::Form {
public:
    Host() {
        SetBorderStyle(ui::BorderStyle::None);
        SetBounds(0, 0, 340, 260);
    }
};

class PlayerControl : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = ui::Form::Create<Host>();
        host_->Show();
    }
    // The control goes before the form it sits on, and the movie files go last, once no player is
    // left that could use them.
    void TearDown() override {
        flash_.reset();
        host_.reset();
        for (const auto& file : files_) DeleteFileW(file.c_str());
    }
    // Must be called before ScreenColor, which uses flash_ without a check.
    flash::TShockwaveFlash& MakeControl() {
        flash_ = std::make_unique<flash::TShockwaveFlash>(host_.get());
        flash_->SetBounds(10, 49, 320, 200);  // where the builder places it
        flash_->Handle();
        return *flash_;
    }
    // Remembers each file it writes, so TearDown can delete it even when the test fails.
    std::wstring MovieFile(const std::vector<uint8_t>& bytes) {
        files_.push_back(WriteTempFile(bytes));
        return files_.back();
    }
    // The colour of a point of the control's window, as the screen shows it.
    COLORREF ScreenColor(int x, int y) {
        // Reads the screen itself, not the control's own drawing, so a window lying over the form
        // would change the result.
        POINT p{x, y};
        ClientToScreen(flash_->Handle(), &p);
        HDC screen = GetDC(nullptr);
        COLORREF color = GetPixel(screen, p.x, p.y);
        ReleaseDC(nullptr, screen);
        return color;
    }

    ui::FormPtr<Host> host_{nullptr, &ui::Form::Free<Host>};
    std::unique_ptr<flash::TShockwaveFlash> flash_;
    std::vector<std::wstring> files_;
};

TEST_F(PlayerControl, CreationFailsWhenThePlayerIsMadeUnavailable) {
    SetEnvironmentVariableW(flash::PlayerUnavailableVariable, L"1");
    EXPECT_THROW(flash::TShockwaveFlash control(host_.get()), flash::PlayerUnavailable);
    // The variable belongs to the whole test process; left set, it would make creation fail below
    // and in later tests.
    SetEnvironmentVariableW(flash::PlayerUnavailableVariable, nullptr);
    EXPECT_TRUE(host_->Controls().empty()) << "a failed creation left a child behind";
    EXPECT_NO_THROW(MakeControl());
}

TEST_F(PlayerControl, AMissingFileRaisesAFileError) {
    auto& control = MakeControl();
    EXPECT_THROW(control.LoadMovie(0, L"C:\\no such folder\\movie.swf"), ui::FileError);
}

TEST_F(PlayerControl, ALoadedMovieStartsByItselfAndObeysStopAndPlay) {
    auto& control = MakeControl();
    EXPECT_FALSE(control.IsPlaying());
    control.LoadMovie(0, MovieFile(BlinkingMovie(12)));
    EXPECT_TRUE(control.IsPlaying());
    control.Stop();
    EXPECT_FALSE(control.IsPlaying());
    control.Play();
    EXPECT_TRUE(control.IsPlaying());
}

TEST_F(PlayerControl, BytesThatAreNoMovieGiveAnEmptyStageWithoutError) {
    auto& control = MakeControl();
    // Two ways to be no movie: a file without a single byte, and one that begins with the FWS
    // signature but breaks off inside the header.
    for (const auto& bytes :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{'F', 'W', 'S', 1, 2, 3}}) {
        EXPECT_NO_THROW(control.LoadMovie(0, MovieFile(bytes)));
        EXPECT_FALSE(control.IsPlaying());
    }
    // The property takes red, green, blue from the high byte down, so 0x0000FF is blue; a COLORREF
    // has red in the low byte, which is why the expected value is built with RGB.
    control.SetBackgroundColor(0x0000FF);
    EXPECT_TRUE(WaitUntil([&] { return ScreenColor(5, 5) == RGB(0, 0, 0xFF); }, 5000));
}

TEST_F(PlayerControl, PropertiesKeepTheirValues) {
    auto& control = MakeControl();
    // These are the values of a fresh control; -1 as the background means that no colour has been
    // set over the movie's own.
    EXPECT_TRUE(control.Loop());
    EXPECT_EQ(control.ScaleMode(), 0);
    EXPECT_EQ(control.BackgroundColor(), -1);
    EXPECT_TRUE(control.Menu());
    control.SetLoop(false);
    control.SetScaleMode(3);
    control.SetBackgroundColor(0x123456);
    control.SetMenu(false);
    EXPECT_FALSE(control.Loop());
    EXPECT_EQ(control.ScaleMode(), 3);
    EXPECT_EQ(control.BackgroundColor(), 0x123456);
    EXPECT_FALSE(control.Menu());
    // 3 was accepted above and 4 is refused with an exception.
    EXPECT_THROW(control.SetScaleMode(4), ui::Exception);
    control.SetBackgroundColor(-1);
    EXPECT_EQ(control.BackgroundColor(), -1);
}

TEST_F(PlayerControl, TheWindowShowsTheFramesAsTheTimelineRuns) {
    auto& control = MakeControl();
    control.LoadMovie(0, MovieFile(BlinkingMovie(12)));
    // Frame 1 has the square in the middle, frame 2 has none; looping shows both.
    EXPECT_TRUE(WaitUntil([&] { return ScreenColor(160, 100) == kRed; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return ScreenColor(160, 100) == kGreen; }, 5000));
    // Red a second time after green shows that the timeline went back to frame 1. At 12 frames a
    // second each frame stays about 83 ms, so the polling has to be faster than that.
    EXPECT_TRUE(WaitUntil([&] { return ScreenColor(160, 100) == kRed; }, 5000));
    EXPECT_EQ(ScreenColor(2, 2), kGreen);
}

TEST_F(PlayerControl, WithoutLoopTheMovieStopsOnItsLastFrame) {
    auto& control = MakeControl();
    control.SetLoop(false);
    control.LoadMovie(0, MovieFile(BlinkingMovie(20)));
    EXPECT_TRUE(WaitUntil([&] { return !control.IsPlaying(); }, 5000));
    // The condition is never true, so this is a plain pause of 300 ms. That is six frames at 20 a
    // second, enough for a movie that was still running to show the square again.
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(ScreenColor(160, 100), kGreen);
    control.Play();  // from the last frame it starts over
    EXPECT_TRUE(WaitUntil([&] { return ScreenColor(160, 100) == kRed; }, 5000));
}

TEST_F(PlayerControl, BackgroundColorReplacesTheMoviesOwn) {
    auto& control = MakeControl();
    // Set before loading, so the colour also has to survive LoadMovie, which brings the movie's
    // own green.
    control.SetBackgroundColor(0x0000FF);
    control.LoadMovie(0, MovieFile(BlinkingMovie(12)));
    EXPECT_TRUE(WaitUntil([&] { return ScreenColor(2, 2) == RGB(0, 0, 0xFF); }, 5000));
}

// Times are in microseconds: at 10 frames a second one frame takes 100,000. The limit caps what a
// single call may report.
struct ClockCase {
    double frameRate;
    std::int64_t elapsed;
    int limit;
    int due;
};

class FrameClockDue : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FrameClockDue, CountsFramesSinceStartUpToTheLimit) {
    flash::FrameClock clock;
    // Starting at a time other than zero shows that frames are counted from Start and not from the
    // clock's origin.
    clock.Start(GetParam().frameRate, 1'000'000);
    EXPECT_EQ(clock.Due(1'000'000 + GetParam().elapsed, GetParam().limit), GetParam().due);
}

// At 10 a second, 350,000 holds three whole frames, and 2,000,000 holds 20 but is cut to the limit
// of 3. Rate 0 counts as 1, so its first frame is due at 1,000,000. Rate 1000 counts as 120, whose
// frame is due by 8,333, the exact 8,333.33 without its fraction.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameClockDue,
    ::testing::Values(ClockCase{10, 99'999, 5, 0}, ClockCase{10, 100'000, 5, 1},
                      ClockCase{10, 350'000, 5, 3}, ClockCase{10, 2'000'000, 3, 3},
                      // Rates outside 1 to 120 frames a second are clamped.
                      ClockCase{0, 999'999, 5, 0}, ClockCase{0, 1'000'000, 5, 1},
                      ClockCase{1000, 8'333, 5, 1}));

// After 5 seconds at 10 a second 50 frames are due; 3 are reported and the other 47 dropped. The
// schedule stays on the 100,000 grid, so 50,000 later nothing is due, and at 5,100,000 exactly one
// frame is.
TEST(FrameClock, ALateClockSkipsAheadInsteadOfCatchingUp) {
    flash::FrameClock clock;
    clock.Start(10, 0);
    EXPECT_EQ(clock.Due(5'000'000, 3), 3);
    EXPECT_EQ(clock.Due(5'050'000, 3), 0);
    EXPECT_EQ(clock.Due(5'100'000, 3), 1);
}

}  // namespace
