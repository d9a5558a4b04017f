// Graphic controls have no window: their parent paints them, in order, and
// skips hidden ones. Checked on the screen.
#include <gtest/gtest.h>

#include "support/FrameworkPump.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Panel.h"

namespace {

class PaintForm : public ui::Form {
public:
    // The panel is declared, and so built, before the label and hidden controls that take its
    // address as their parent.
    PaintForm() : panel(this), label(&panel), hidden(&panel), image(this) {
        // Without a border the client area starts at the window's corner, so a screen position is
        // 300 plus the offset inside the form.
        SetBorderStyle(ui::BorderStyle::None);
        SetBounds(300, 300, 200, 100);
        SetColor(ui::clBlack);
        panel.SetBounds(0, 0, 100, 100);
        panel.SetBevelOuter(ui::Bevel::None);
        panel.SetColor(ui::clBlue);
        label.SetAutoSize(false);
        label.SetBounds(10, 10, 30, 30);
        label.SetColor(ui::clRed);
        hidden.SetBounds(50, 50, 30, 30);
        hidden.SetColor(ui::clYellow);
        // It keeps its yellow colour and its bounds, so painting it by mistake would show at (365,
        // 365) in place of the panel's blue.
        hidden.Hide();
        const std::uint32_t green[4] = {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
        image.SetPicture(ui::Bitmap::FromPixels(2, 2, green));
        image.SetStretch(true);
        image.SetBounds(120, 20, 60, 60);
    }
    ui::Panel panel;
    ui::Label label, hidden;
    ui::Image image;
};

// Reads the composed screen, not the form's own device context, so the form must be visible and
// uncovered at that point.
COLORREF ScreenPixel(int x, int y) {
    HDC dc = GetDC(nullptr);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

TEST(PaintTest, TheParentPaintsItsGraphicControls) {
    auto form = ui::Form::Create<PaintForm>();
    form->Show();
    struct Case {
        const char* what;
        POINT point;
        COLORREF color;
    };
    // The label covers 310 to 339 both ways, so 325 is inside it. The image covers x 420 to 479
    // and y 320 to 379; (470, 370) lies far from its top left corner, where an unstretched 2 x 2
    // picture would not reach.
    const Case cases[] = {
        {"label on the panel", {325, 325}, RGB(255, 0, 0)},
        {"hidden label", {365, 365}, RGB(0, 0, 255)},
        {"panel", {305, 395}, RGB(0, 0, 255)},
        {"stretched image", {470, 370}, RGB(0, 255, 0)},
        {"form", {490, 395}, RGB(0, 0, 0)},
    };
    ASSERT_TRUE(uitest::PumpUntil([&] { return ScreenPixel(470, 370) == RGB(0, 255, 0); }));
    uitest::PumpFor(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScreenPixel(c.point.x, c.point.y), c.color);
    }
}

}  // namespace
