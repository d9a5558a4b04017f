// The installer's window as the user sees it: caption, size and place,
// buttons, focus, and its picture on the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "InstallerDriver.h"
#include "support/Pixels.h"

using namespace install_test;

namespace {

constexpr DWORD kTimeout = 20000;

// The result is in the client coordinates of window: the child's screen rectangle is mapped as two
// points, its top-left and bottom-right corners.
RECT ClientRectOnScreen(HWND window, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// GetFocus sees only the calling thread's windows, and the installer is another process, so the
// state of its window thread is queried instead. The structure's size must be filled in before the
// call.
HWND FocusOf(HWND window) {
    GUITHREADINFO info{sizeof info};
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// 0x00RRGGBB pixels of a rectangle of the screen.
using wintest::ScreenPixels;

// The committed picture as 0x00RRGGBB pixels, top row first (a bottom-up 24-bit BMP).
std::vector<std::uint32_t> PicturePixels(int& width, int& height) {
    std::vector<std::uint8_t> file =
        ReadFileBytes(std::wstring(TSS_WIN_SOURCE_DIR) + L"\\assets\\pictures\\installer.bmp");
    auto header = reinterpret_cast<const BITMAPINFOHEADER*>(file.data() + sizeof(BITMAPFILEHEADER));
    auto offset = reinterpret_cast<const BITMAPFILEHEADER*>(file.data())->bfOffBits;
    width = header->biWidth;
    height = header->biHeight;
    // BMP rows are padded to a multiple of four bytes. At a width of 130 a row has 390 bytes of
    // pixels, and (390 + 3) rounded down to a multiple of 4 gives 392.
    std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        // The last row of the file is the top of the picture: with a height of 258, y = 0 reads
        // row 257. Each pixel is stored as blue, green, red, hence the reversed indexes below.
        const std::uint8_t* row = file.data() + offset + stride * std::size_t(height - 1 - y);
        for (int x = 0; x < width; ++x)
            pixels.push_back(std::uint32_t(row[x * 3 + 2]) << 16 | row[x * 3 + 1] << 8 |
                             row[x * 3]);
    }
    return pixels;
}

class InstallerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The bare installer is enough, since these tests look at the window and never confirm the
        // installation.
        run_ = std::make_unique<install_test::Installer>(CopyInstallerAlone(L"WindowOnly.exe"));
        window_ = run_->WaitUntilReady(kTimeout);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        // Posted and not sent, so the test does not block inside the installer's handling;
        // WaitForExit then bounds the wait. TearDown also runs after a failed SetUp, when window_
        // is still null.
        if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
        if (run_) EXPECT_TRUE(run_->WaitForExit(kTimeout));
    }
    std::unique_ptr<install_test::Installer> run_;
    HWND window_ = nullptr;
};

TEST_F(InstallerWindow, CaptionSizeBorderAndPlace) {
    EXPECT_EQ(WindowText(window_), L"화면 보호기 설치");
    RECT client;
    GetClientRect(window_, &client);
    // A client rectangle starts at (0, 0), so right and bottom are the width and height.
    EXPECT_EQ(client.right, 418);
    EXPECT_EQ(client.bottom, 275);
    LONG style = GetWindowLongW(window_, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    RECT frame;
    GetWindowRect(window_, &frame);
    // One pixel of tolerance covers the rounding when a size or sum is odd.
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(InstallerWindow, OkIsTheFocusedDefaultButtonAndTabMovesToCancel) {
    HWND ok = FindChild(window_, L"Button", L"확인");
    HWND cancel = FindChild(window_, L"Button", L"취소");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    RECT okRect = ClientRectOnScreen(window_, ok), cancelRect = ClientRectOnScreen(window_, cancel);
    // The numbers fit together: cancel spans 243 to 323, six pixels before OK at 329. OK ends at
    // 409 and 266, nine pixels from the right and bottom edges of the 418 by 275 client area.
    EXPECT_EQ(okRect.left, 329);
    EXPECT_EQ(okRect.top, 241);
    EXPECT_EQ(okRect.right - okRect.left, 80);
    EXPECT_EQ(okRect.bottom - okRect.top, 25);
    EXPECT_EQ(cancelRect.left, 243);
    EXPECT_EQ(cancelRect.top, 241);
    EXPECT_EQ(cancelRect.right - cancelRect.left, 80);
    EXPECT_EQ(cancelRect.bottom - cancelRect.top, 25);
    EXPECT_EQ(GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

    EXPECT_EQ(FocusOf(window_), ok);
    PressKey(VK_TAB);
    // The key is handled in the other process some time after it was sent, so the focus is polled
    // instead of read once.
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(window_) == cancel; }, 2000));
}

TEST_F(InstallerWindow, PictureAtItsPlaceAndTheQuestionBesideIt) {
    int width = 0, height = 0;
    std::vector<std::uint32_t> picture = PicturePixels(width, height);
    // These must be assertions that stop the test: the loop below indexes picture by the positions
    // in shown, so both need the same 130 * 258 = 33540 pixels.
    ASSERT_EQ(width, 130);
    ASSERT_EQ(height, 258);
    POINT origin{8, 8};
    ClientToScreen(window_, &origin);
    std::vector<std::uint32_t> shown = ScreenPixels(origin.x, origin.y, width, height);
    std::size_t different = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) different += shown[i] != picture[i];
    EXPECT_EQ(different, 0u) << "the picture is not shown unscaled at (8, 8)";

    // The question's text is dark on the button face.
    POINT text{152, 80};
    ClientToScreen(window_, &text);
    std::vector<std::uint32_t> label = ScreenPixels(text.x, text.y, 249, 73);
    std::size_t dark = 0;
    // The comparison adds 0 or 1 per pixel. The channel sum runs from 0 to 765, so a grey of 64
    // (sum 192) counts as dark and a grey of 70 (sum 210) does not.
    for (std::uint32_t p : label) dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200;
    EXPECT_GT(dark, 200u);
}

}  // namespace
