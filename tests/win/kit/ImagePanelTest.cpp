// The picture panel as the screen shows it: like a plain panel without a
// picture, the picture stretched over the face, the caption in a band as
// high as "W" centred between top and bottom; and its AutoSize rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "KitDriver.h"
#include "kit/SImagePanel.h"
#include "support/Pixels.h"

namespace {

using namespace kittest;

const COLORREF kPicture = RGB(0, 160, 0);
const COLORREF kText = RGB(255, 0, 0);

ui::Font CaptionFont() {
    ui::Font font;
    font.name = L"Tahoma";
    font.height = -20;
    font.bold = true;
    font.color = kText;
    return font;
}

class ImagePanelTest : public ::testing::Test, protected KitTest {
protected:
    void SetUp() override {
        ResetInput();
        form_ = ShowForm(RECT{150, 100, 650, 500}, [](HostForm&) {});
    }
    void TearDown() override {
        form_.reset();
        PumpFor(30);
    }

    // The whole client area of a panel on screen.
    static std::vector<std::uint32_t> Face(ui::WinControl& panel) {
        return CaptureClient(panel.Handle(), panel.ClientRect());
    }

    ui::FormPtr<HostForm> form_{nullptr, &ui::Form::Free<HostForm>};
};

TEST_F(ImagePanelTest, WithoutAPicturePaintsLikeAPlainPanel) {
    for (ui::Alignment alignment :
         {ui::Alignment::Left, ui::Alignment::Center, ui::Alignment::Right}) {
        ui::Panel plain(form_.get());
        kit::TSImagePanel image(form_.get());
        int y = 10;
        for (ui::Panel* p : {&plain, static_cast<ui::Panel*>(&image)}) {
            p->SetBounds(10, y, 220, 90);
            p->SetCaption(L"오늘 12:34");
            p->SetFont(CaptionFont());
            p->SetColor(ui::clYellow);
            p->SetBevelInner(ui::Bevel::Lowered);
            y += 100;
        }
        plain.SetCaptionAlignment(alignment);
        image.SetCaptionAlignment(alignment);
        plain.Handle();
        image.Handle();
        auto expected = Face(plain);
        ASSERT_GT(CountColor(expected, kText), 0) << "the plain panel shows no caption";
        EXPECT_EQ(Face(image), expected);
    }
}

TEST_F(ImagePanelTest, PictureIsStretchedOverTheWholeFaceWithoutBevels) {
    kit::TSImagePanel panel(form_.get());
    panel.SetBounds(10, 10, 150, 70);
    panel.SetBevelOuter(ui::Bevel::Raised);
    panel.SetPicture(SolidPicture(10, 10, kPicture));
    EXPECT_EQ(panel.Width(), 150);
    EXPECT_EQ(panel.Height(), 70);
    // Empty caption: nothing is drawn over the picture.
    auto face = Face(panel);
    EXPECT_EQ(CountColor(face, kPicture), static_cast<int>(face.size()));
}

std::array<int, 4> Bounds(ui::Control& c) {
    RECT r = c.BoundsRect();
    return {r.left, r.top, r.right, r.bottom};
}

TEST_F(ImagePanelTest, AutoSizeRules) {
    kit::TSImagePanel panel(form_.get());
    panel.SetBounds(30, 40, 100, 80);

    // True without a picture changes nothing; the next picture resizes, keeping the place.
    panel.SetAutoSize(true);
    EXPECT_EQ(Bounds(panel), (std::array<int, 4>{30, 40, 130, 120}));
    panel.SetPicture(SolidPicture(64, 48, kPicture));
    EXPECT_EQ(Bounds(panel), (std::array<int, 4>{30, 40, 94, 88}));
    RECT window;
    GetWindowRect(panel.Handle(), &window);
    EXPECT_EQ(window.right - window.left, 64);
    EXPECT_EQ(window.bottom - window.top, 48);

    // Writing True again while True does not resize.
    panel.SetBounds(30, 40, 100, 80);
    panel.SetAutoSize(true);
    EXPECT_EQ(Bounds(panel), (std::array<int, 4>{30, 40, 130, 120}));

    // False: pictures keep the size; turning it on takes the picture's size.
    panel.SetAutoSize(false);
    EXPECT_EQ(Bounds(panel), (std::array<int, 4>{30, 40, 130, 120}));
    panel.SetPicture(SolidPicture(20, 10, kPicture));
    EXPECT_EQ(Bounds(panel), (std::array<int, 4>{30, 40, 130, 120}));
    panel.SetAutoSize(true);
    EXPECT_EQ(Bounds(panel), (std::array<int, 4>{30, 40, 50, 50}));
}

// Rows and columns of the face where the caption's colour shows.
struct TextBox {
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    bool Empty() const { return bottom < 0; }
};

TextBox FindText(const std::vector<std::uint32_t>& pixels, int width) {
    TextBox box;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != Rgb(kText)) continue;
        int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y + 1);
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x + 1);
    }
    return box;
}

int HeightOfW(const ui::Font& font) {
    HDC dc = GetDC(nullptr);
    ui::FontHandle handle = font.Create();
    HGDIOBJ old = SelectObject(dc, handle.Get());
    SIZE size{};
    GetTextExtentPoint32W(dc, L"W", 1, &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cy;
}

// The face as it should look: the picture's colour, the caption drawn with
// the panel's font into the band [top, top + h) of the full width.
std::vector<std::uint32_t> ExpectedFace(int width, int height, int top, int h, UINT align,
                                        const std::wstring& caption) {
    BITMAPINFO info = wintest::TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(kPicture);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ui::FontHandle font = CaptionFont().Create();
    HGDIOBJ oldFont = SelectObject(dc, font.Get());
    SetTextColor(dc, kText);
    SetBkMode(dc, TRANSPARENT);
    RECT band{0, top, width, top + h};
    DrawTextW(dc, caption.c_str(), -1, &band, align | DT_EXPANDTABS | DT_VCENTER);
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + width * height);
    for (auto& p : pixels) p &= 0xFFFFFF;
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

TEST_F(ImagePanelTest, CaptionBandIsAsHighAsWAndCentred) {
    const int width = 240;
    const int h = HeightOfW(CaptionFont());
    struct Case {
        const char* name;
        int height;
        ui::Alignment alignment;
        const wchar_t* caption;
    };
    const Case cases[] = {
        {"centred, even height", 100, ui::Alignment::Center, L"WMW"},
        {"centred, odd height", 77, ui::Alignment::Center, L"WMW"},
        {"left", 90, ui::Alignment::Left, L"WMW"},
        {"right", 90, ui::Alignment::Right, L"WMW"},
        // A second line does not fit in the band and is cut off.
        {"two lines", 120, ui::Alignment::Center, L"WMW\nWMW"},
        // A band taller than the panel is cut by the panel.
        {"low panel", 12, ui::Alignment::Center, L"WMW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::TSImagePanel panel(form_.get());
        panel.SetBounds(10, 10, width, c.height);
        panel.SetFont(CaptionFont());
        panel.SetCaption(c.caption);
        panel.SetCaptionAlignment(c.alignment);
        panel.SetPicture(SolidPicture(16, 16, kPicture));
        auto face = Face(panel);
        TextBox text = FindText(face, width);
        ASSERT_FALSE(text.Empty());
        int bandTop = (0 + c.height - h) / 2;
        EXPECT_GE(text.top, std::max(bandTop, 0));
        EXPECT_LE(text.bottom, std::min(bandTop + h, c.height));
        // Outside the band only the picture shows: no background, no bevel.
        for (int y = 0; y < c.height; ++y) {
            if (y >= bandTop && y < bandTop + h) continue;
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(face[y * width + x], Rgb(kPicture))
                    << "outside the band at " << x << "," << y;
        }
        switch (c.alignment) {
            case ui::Alignment::Center:
                EXPECT_LE(std::abs((text.left + text.right) - width), 4);
                break;
            case ui::Alignment::Left:
                EXPECT_LE(text.left, 3);
                break;
            case ui::Alignment::Right:
                EXPECT_GE(text.right, width - 3);
                break;
        }
        UINT align = c.alignment == ui::Alignment::Center  ? DT_CENTER
                     : c.alignment == ui::Alignment::Right ? DT_RIGHT
                                                           : DT_LEFT;
        EXPECT_TRUE(face == ExpectedFace(width, c.height, bandTop, h, align, c.caption))
            << "the face differs from the caption drawn in the band from row " << bandTop;
        if (std::wstring(c.caption).find(L'\n') != std::wstring::npos) {
            // Only one line's height of text shows.
            EXPECT_LE(text.bottom - text.top, h);
        }
    }
}

}  // namespace
