// The date and time panel of the screen saver window: its texts, the region
// that cuts it to its note picture, when it is shown, and the clock's tick
// that restarts a movie which stopped by itself.
#include <gtest/gtest.h>

#include <vector>

#include "InProcessWindow.h"
#include "SaverDriver.h"
#include "SaverStub/BitmapRegion.h"
#include "SaverStub/ClockTexts.h"
#include "SaverStub/RunMode.h"
#include "SaverStub/frmMain.h"
#include "TestMovies.h"
#include "support/Pixels.h"
#include "support/SwfWriter.h"

using namespace saver_test;

namespace {

// The checks run at three levels. The text and region functions are called directly, with times
// and bitmaps made up here; the main form is built in this process and read through its controls;
// and finished screen savers run as separate programs and are judged by their windows and by
// screenshots. Settings are written before the form or program is created. PixelsOf and the
// screenshots both give 0xRRGGBB values, so the picture, its region and the screen can be compared
// pixel by pixel.
constexpr ui::Color kNoteKey = 0x00EA00FF;     // as a colour value, red in the low byte
// The same colour as kNoteKey with the red and blue bytes swapped. The two are not
// interchangeable: kNoteKey goes to BuildBitmapRegion, this one is compared with pixels read back.
constexpr std::uint32_t kKeyPixel = 0xFF00EA;  // as a pixel or screen colour, 0xRRGGBB

// --- Texts ---

struct TextCase {
    const char* name;
    WORD month, day, hour, minute;
    const wchar_t* separator;
    const wchar_t* date;
    const wchar_t* time;
};

class ClockTextsAt : public ::testing::TestWithParam<TextCase> {};

TEST_P(ClockTextsAt, MonthDayAndTwoDigitHourMinute) {
    const TextCase& c = GetParam();
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = c.month;
    t.wDay = c.day;
    t.wHour = c.hour;
    t.wMinute = c.minute;
    // The last second of the minute must not round the time up: 19:05:59 still reads 19:05.
    t.wSecond = 59;
    EXPECT_EQ(ClockDateText(t), c.date);
    EXPECT_EQ(ClockTimeText(t, c.separator), c.time);
}

// Month and day carry no leading zero while hour and minute have two digits, so 3 December, 9:07
// gives "12.3" and "09:07".
INSTANTIATE_TEST_SUITE_P(
    Moments, ClockTextsAt,
    ::testing::Values(TextCase{"NewYearMidnight", 1, 1, 0, 0, L":", L"1.1", L"00:00"},
                      TextCase{"JuneEvening", 6, 19, 19, 5, L":", L"6.19", L"19:05"},
                      TextCase{"DecemberMorning", 12, 3, 9, 7, L":", L"12.3", L"09:07"},
                      TextCase{"LastMinute", 12, 31, 23, 59, L":", L"12.31", L"23:59"},
                      TextCase{"OtherSeparator", 6, 19, 19, 5, L".", L"6.19", L"19.05"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClockTexts, TheSeparatorIsTheLocales) {
    wchar_t separator[8] = {};
    // The returned length includes the terminating null, so more than 1 means that there is at
    // least one character of separator.
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 8), 1);
    EXPECT_EQ(SystemTimeSeparator(), separator);
}

// --- Region ---

// The pixels of a bitmap, top row first, as 0xRRGGBB.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info = wintest::TopDownBitmapInfo(width, height);
    std::vector<std::uint32_t> pixels(size_t(width) * height);
    // GetDIBits needs a device context for the conversion only; the bitmap itself must not be
    // selected into one at that moment.
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // The top byte is not part of the colour and may differ between sources, so it is cleared
    // before pixels are compared with 0xRRGGBB constants.
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// Every pixel lies in the region exactly when it is not the key colour.
void ExpectRegionIsPictureOutsideKey(HRGN region, HBITMAP bitmap, int width, int height) {
    std::vector<std::uint32_t> pixels = PixelsOf(bitmap, width, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inside = PtInRegion(region, x, y) != 0;
            bool expected = pixels[size_t(y) * width + x] != kKeyPixel;
            // Every wrong pixel is counted but only the first five are reported, so a wholly wrong
            // region does not flood the output.
            if (inside != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << (expected ? " missing" : " kept");
        }
    EXPECT_EQ(wrong, 0);
    // The loop above looks only inside the picture, so one point just beyond each edge checks that
    // the region does not reach past it.
    for (POINT outside : {POINT{-1, 0}, POINT{0, -1}, POINT{width, 0}, POINT{0, height}})
        EXPECT_FALSE(PtInRegion(region, outside.x, outside.y));
}

TEST(BuildBitmapRegion, NoBitmapGivesNoRegion) {
    EXPECT_FALSE(BuildBitmapRegion(nullptr, kNoteKey, ui::clBlack, 0));
}

TEST(BuildBitmapRegion, LeavesOutExactlyTheKeyPixels) {
    // N differs from the key by one step of red, 0xFE against 0xFF, so any tolerance in the match
    // would drop it and fail the test.
    const std::uint32_t K = 0xFFFF00EA, O = 0xFF808080, N = 0xFFFE00EA;  // N: near the key
    // The rows cover two runs with one ending at the right edge, a full row, a row with nothing to
    // keep, and single pixels at both edges.
    std::vector<std::uint32_t> pixels{K, K, O, O, O, K, O, O,            //
                                      O, O, O, O, O, O, O, O,            //
                                      K, K, K, K, K, K, K, K,            //
                                      N, K, O, K, N, K, K, O};
    ui::Bitmap bitmap = ui::Bitmap::FromPixels(8, 4, pixels.data());
    ui::RegionHandle region = BuildBitmapRegion(bitmap.Handle(), kNoteKey, ui::clBlack, 0);
    ASSERT_TRUE(region);
    ExpectRegionIsPictureOutsideKey(region.Get(), bitmap.Handle(), 8, 4);
    RECT box;
    // The full second row gives the box its width, and kept pixels in the first and last rows give
    // it its height; the gaps make the region complex.
    EXPECT_EQ(GetRgnBox(region.Get(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 4);
}

TEST(BuildBitmapRegion, APictureOfOnlyTheKeyGivesAnEmptyRegion) {
    std::vector<std::uint32_t> pixels(5 * 5, 0xFFFF00EA);
    ui::Bitmap bitmap = ui::Bitmap::FromPixels(5, 5, pixels.data());
    ui::RegionHandle region = BuildBitmapRegion(bitmap.Handle(), kNoteKey, ui::clBlack, 0);
    // An empty region differs from no region: here the handle is set and the box reports
    // NULLREGION, while a null bitmap gives no handle at all.
    ASSERT_TRUE(region);
    RECT box;
    EXPECT_EQ(GetRgnBox(region.Get(), &box), NULLREGION);
}

TEST(BuildBitmapRegion, ManyRunsAreUnitedAcrossBatches) {
    // Single-pixel runs on every second pixel: 4,500 runs, three batches.
    const int width = 90, height = 100;
    std::vector<std::uint32_t> pixels;
    // The width is even, so the same columns are black in every row: 45 runs a row over 100 rows
    // make the 4,500.
    for (int i = 0; i < width * height; ++i) pixels.push_back(i % 2 == 0 ? 0xFF000000 : 0xFFFF00EA);
    ui::Bitmap bitmap = ui::Bitmap::FromPixels(width, height, pixels.data());
    ui::RegionHandle region = BuildBitmapRegion(bitmap.Handle(), kNoteKey, ui::clBlack, 0);
    ASSERT_TRUE(region);
    ExpectRegionIsPictureOutsideKey(region.Get(), bitmap.Handle(), width, height);
}

TEST(BuildBitmapRegion, MarginWidensTheRegion) {
    std::vector<std::uint32_t> pixels{0xFFFF00EA, 0xFFFF00EA, 0xFFFF00EA,  //
                                      0xFFFF00EA, 0xFF000000, 0xFFFF00EA,  //
                                      0xFFFF00EA, 0xFFFF00EA, 0xFFFF00EA};
    ui::Bitmap bitmap = ui::Bitmap::FromPixels(3, 3, pixels.data());
    // The one black pixel covers 1 to 2 in both directions; a margin of 1 widens that to 0 to 3,
    // the whole picture.
    ui::RegionHandle region = BuildBitmapRegion(bitmap.Handle(), kNoteKey, ui::clBlack, 1);
    ASSERT_TRUE(region);
    RECT box;
    GetRgnBox(region.Get(), &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 3);
}

// The committed note picture: 46 x 69, key colour all around the note and in
// the bottom two rows, and its region keeps just the note.
TEST(NotePicture, IsANoteOnTheKeyColour) {
    ui::Bitmap note = ui::Bitmap::FromFile(TSS_WIN_SOURCE_DIR L"\\assets\\pictures\\note.bmp");
    ASSERT_EQ(note.Width(), 46);
    ASSERT_EQ(note.Height(), 69);
    std::vector<std::uint32_t> pixels = PixelsOf(note.Handle(), 46, 69);
    for (int y : {67, 68})
        for (int x = 0; x < 46; ++x) EXPECT_EQ(pixels[y * 46 + x], kKeyPixel) << x << ", " << y;
    EXPECT_EQ(pixels[0], kKeyPixel);
    EXPECT_EQ(pixels[45], kKeyPixel);
    EXPECT_NE(pixels[0 * 46 + 23], kKeyPixel) << "the tab at the top centre";
    EXPECT_EQ(pixels[20 * 46 + 1], 0xFFFFFFu) << "a white body";
    // The lower edge slopes up towards the left.
    EXPECT_EQ(pixels[64 * 46 + 1], kKeyPixel);
    EXPECT_NE(pixels[64 * 46 + 44], kKeyPixel);

    ui::RegionHandle region = BuildBitmapRegion(note.Handle(), kNoteKey, ui::clBlack, 0);
    ASSERT_TRUE(region);
    ExpectRegionIsPictureOutsideKey(region.Get(), note.Handle(), 46, 69);
}

// --- The panel on the window, built in this process ---

class ClockPanelInProcess : public InProcessWindow {
protected:
    ui::FormPtr<TMainForm> Create(TRunMode mode) {
        // The mode must be set before the form is created, because the panel and the clock are
        // already decided when Create returns.
        EnterMode(mode);
        return ui::Form::Create<TMainForm>();
    }
};

TEST_F(ClockPanelInProcess, SaverModeWithTheDateShowsThePanelAtTheTopRightAndRunsTheClock) {
    SetSettingDword(L"IsDate", 1);
    // The form reads the clock at some moment between these two readings. Accepting the text of
    // either keeps the test from failing when the minute or the day changes during creation.
    SYSTEMTIME before;
    GetLocalTime(&before);
    auto form = Create(rmSaver);
    SYSTEMTIME after;
    GetLocalTime(&after);
    ASSERT_TRUE(form->SImagePanel1.Visible());
    int w = GetSystemMetrics(SM_CXSCREEN);
    RECT r;
    GetWindowRect(form->SImagePanel1.Handle(), &r);
    MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&r), 2);
    // The panel has the picture's size, 46 x 69, and sits 10 from the right edge and 6 from the
    // top: w - 10 - 46 gives w - 56, and 6 + 69 gives 75.
    EXPECT_EQ(r.left, w - 56);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.right, w - 10);
    EXPECT_EQ(r.bottom, 75);
    EXPECT_TRUE(form->Timer1.Enabled());
    EXPECT_EQ(form->Timer1.Interval(), 1000u);
    // Read once at set-up, before the first tick.
    std::wstring separator = SystemTimeSeparator();
    EXPECT_TRUE(form->lblDate.Caption() == ClockDateText(before) ||
                form->lblDate.Caption() == ClockDateText(after));
    EXPECT_TRUE(form->lblTime.Caption() == ClockTimeText(before, separator) ||
                form->lblTime.Caption() == ClockTimeText(after, separator));
    // The panel lies in front of its siblings.
    EXPECT_EQ(GetWindow(form->Handle(), GW_CHILD), form->SImagePanel1.Handle());
}

TEST_F(ClockPanelInProcess, WithoutTheDateOrInPreviewThereIsNoPanelAndNoClock) {
    struct Case {
        TRunMode mode;
        DWORD isDate;
    };
    // The panel needs both saver mode and the date setting; the first two cases lack one of them
    // each, the third lacks both.
    for (Case c : {Case{rmSaver, 0}, Case{rmPreview, 1}, Case{rmPreview, 0}}) {
        SetSettingDword(L"IsDate", c.isDate);
        auto form = Create(c.mode);
        EXPECT_FALSE(form->SImagePanel1.Visible()) << "mode " << c.mode << ", IsDate " << c.isDate;
        EXPECT_FALSE(form->Timer1.Enabled()) << "mode " << c.mode << ", IsDate " << c.isDate;
        // An empty caption shows that the texts were not even filled in, so the panel is not
        // merely hidden.
        EXPECT_TRUE(form->lblDate.Caption().empty());
    }
}

// --- The running screen saver ---

class ClockPanelOnScreen : public ::testing::Test {
protected:
    // Settings outlive the process that wrote them, so they are cleared before a test as well as
    // after it; an aborted run cannot then decide the next result.
    void SetUp() override { DeleteSettingsKey(); }
    void TearDown() override { DeleteSettingsKey(); }
};

// The visible child windows of the screen saver window that have the panel's size.
std::vector<HWND> PanelWindows(HWND window) {
    std::vector<HWND> found;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            RECT r;
            GetWindowRect(child, &r);
            // The window belongs to another process, so the panel is known here only by the size
            // of its note; another visible child of 46 x 69 would be counted too.
            if (IsWindowVisible(child) && r.right - r.left == 46 && r.bottom - r.top == 69)
                reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
            // Returning TRUE keeps the enumeration going, so callers can tell one panel from
            // several.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(ClockPanelOnScreen, TheNoteShowsAtTheTopRightCutToItsOutlineOverTheMovie) {
    SetSettingDword(L"IsDate", 1);
    Program program(MakeScreenSaver(L"clock", SquareMovie()), L"/s");
    HWND window = program.WaitUntilReady(20000);
    ASSERT_NE(window, nullptr);
    int w = GetSystemMetrics(SM_CXSCREEN);
    std::vector<HWND> panels;
    // The panel may come up later than the window, so the list is fetched anew in each round; the
    // assignment leaves the last one in panels for the code below.
    ASSERT_TRUE(WaitUntil([&] { return (panels = PanelWindows(window)).size() == 1; }, 10000));
    RECT r;
    // These are screen coordinates, left unmapped, so the numbers match those inside the form only
    // if the saver's window starts at the screen's origin.
    GetWindowRect(panels[0], &r);
    EXPECT_EQ(r.left, w - 56);
    EXPECT_EQ(r.top, 6);

    ui::Bitmap note = ui::Bitmap::FromFile(TSS_WIN_SOURCE_DIR L"\\assets\\pictures\\note.bmp");
    std::vector<std::uint32_t> picture = PixelsOf(note.Handle(), 46, 69);
    // Where the picture has the key colour the movie's green shows; the note
    // itself is drawn as it is outside the labels' bands.
    Screenshot shot;
    // Captures shot by reference, so each call judges the latest screenshot, also in the failure
    // message.
    auto wrongPixels = [&] {
        int wrong = 0;
        for (int y = 0; y < 69; ++y)
            for (int x = 0; x < 46; ++x) {
                std::uint32_t p = picture[size_t(y) * 46 + x];
                std::uint32_t s = shot.At(r.left + x, r.top + y);
                // Rows 18 to 52 hold both labels and the gap between them. Note pixels there are
                // not compared with the picture, but key pixels still have to show the movie.
                bool inLabels = y >= 18 && y < 53;
                if (p == kKeyPixel ? s != kStageGreen : (!inLabels && s != p)) ++wrong;
            }
        return wrong;
    };
    bool drawn = WaitUntil(
        [&] {
            // The saver paints in its own process and time, so new screenshots are taken until one
            // matches completely.
            shot = CaptureScreen();
            return wrongPixels() == 0;
        },
        10000);
    EXPECT_TRUE(drawn) << wrongPixels() << " pixels differ";
    // The date in dark text and the time in blue are written on the note.
    int dark = 0, blue = 0;
    // Each comparison adds 0 or 1, so the sums count pixels of exactly the text colour; smoothed
    // edges of the digits do not count. Rows 18 to 33 are the date's band, rows 37 to 52 the
    // time's.
    for (int y = 18; y < 34; ++y)
        for (int x = 0; x < 46; ++x) dark += shot.At(r.left + x, r.top + y) == 0;
    for (int y = 37; y < 53; ++y)
        for (int x = 0; x < 46; ++x) blue += shot.At(r.left + x, r.top + y) == 0x0000FF;
    EXPECT_GT(dark, 10);
    EXPECT_GT(blue, 10);
    EXPECT_TRUE(program.CloseAndWait(window, 10000));
}

TEST_F(ClockPanelOnScreen, PreviewAndSaverWithoutTheDateShowNoPanel) {
    HWND area = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 152, 112, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    struct Case {
        DWORD isDate;
        bool preview;
    };
    // The preview round has to come last, because it destroys the area window to end the program.
    for (Case c : {Case{0, false}, Case{1, true}}) {
        SetSettingDword(L"IsDate", c.isDate);
        std::wstring args =
            c.preview ? L"/p " + std::to_wstring(reinterpret_cast<std::uintptr_t>(area)) : L"/s";
        Program program(MakeScreenSaver(L"no-clock", SquareMovie()), args);
        HWND window = nullptr;
        if (c.preview) {
            // In preview the program puts its window inside the given area, so the area's first
            // child is the one to wait for.
            ASSERT_TRUE(
                WaitUntil([&] { return (window = GetWindow(area, GW_CHILD)) != nullptr; }, 20000));
        } else {
            window = program.WaitUntilReady(20000);
        }
        ASSERT_NE(window, nullptr);
        // Longer than the clock's 1000 ms interval, so a panel that appeared only with the first
        // tick would be seen too.
        Sleep(1500);
        EXPECT_TRUE(PanelWindows(window).empty()) << (c.preview ? "preview" : "saver");
        if (c.preview) {
            DestroyWindow(area);
            EXPECT_TRUE(program.WaitForExit(10000));
        } else {
            EXPECT_TRUE(program.CloseAndWait(window, 10000));
        }
    }
}

// A 4 fps movie: frame 1 red, frame 2 blue where it stops itself, frame 3 red.
constexpr std::uint32_t kRed = 0xE00000, kBlue = 0x0000E0;
// SWF lengths are in twips, 20 to the pixel, so the stage is 640 x 400 pixels. Both rectangles
// fill it, so a single pixel at the centre tells which frame is showing.
std::vector<std::uint8_t> StoppingMovie() {
    using namespace testing_support;
    SwfWriter w(8, 640 * 20, 400 * 20, 4);
    w.backgroundColor({0x00, 0xA0, 0x00, 255});
    ShapeBuilder red, blue;
    red.fill1(red.addFill(FillStyle::solid({0xE0, 0x00, 0x00, 255})))
        .rect(0, 0, 640 * 20, 400 * 20);
    blue.fill1(blue.addFill(FillStyle::solid({0x00, 0x00, 0xE0, 255})))
        .rect(0, 0, 640 * 20, 400 * 20);
    w.defineShape(1, red, 3);
    w.defineShape(2, blue, 3);
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    // A placed character stays on its depth from frame to frame, so depth 1 is emptied before the
    // other colour goes there.
    w.removeObject2(1);
    w.placeObject2({.depth = 1, .character = 2});
    // The stop takes effect with the blue frame on screen, which then stays until something starts
    // the movie again.
    w.doAction(ActionBuilder().stop());
    w.showFrame();
    w.removeObject2(1);
    // After a restart this frame and, once the movie loops, frame 1 are both red. At 4 fps that is
    // about 500 ms, which gives a screenshot time to catch it.
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    return w.bytes();
}

class StoppedMovie : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { DeleteSettingsKey(); }
    void TearDown() override { DeleteSettingsKey(); }
};

// Only while the clock runs does its tick start a movie that stopped itself.
TEST_P(StoppedMovie, StartsAgainOnlyWhileTheClockRuns) {
    bool clock = GetParam();
    SetSettingDword(L"IsDate", clock ? 1 : 0);
    Program program(MakeScreenSaver(L"stopping", StoppingMovie()), L"/s");
    HWND window = program.WaitUntilReady(20000);
    ASSERT_NE(window, nullptr);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    auto centre = [&] { return CaptureScreen().At(w / 2, h / 2); };
    // Frame 1 is red as well, so blue must be seen first; otherwise the red of the start would
    // pass for a restart.
    ASSERT_TRUE(WaitUntil([&] { return centre() == kBlue; }, 10000)) << "the movie never stopped";
    // Stopped on blue: a restart shows red within a little over a second.
    bool red = WaitUntil([&] { return centre() == kRed; }, 2500);
    EXPECT_EQ(red, clock);
    if (clock) {
        // Red from the first restart may still be on screen, so blue has to return before red
        // counts as a second restart.
        ASSERT_TRUE(WaitUntil([&] { return centre() == kBlue; }, 3000));
        EXPECT_TRUE(WaitUntil([&] { return centre() == kRed; }, 2500)) << "restarted only once";
    }
    EXPECT_TRUE(program.CloseAndWait(window, 10000));
}

INSTANTIATE_TEST_SUITE_P(Clock, StoppedMovie, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Running" : "Off"; });

}  // namespace
