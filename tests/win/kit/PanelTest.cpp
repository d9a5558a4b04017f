// The kit panel: dragging its form with real presses and moves, enter and
// leave (its children's included), and its answer to the erase request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KitDriver.h"
#include "kit/SImagePanel.h"
#include "kit/SLabel.h"

namespace {

using namespace kittest;

class PanelTest : public ::testing::Test, protected KitTest {
protected:
    void SetUp() override { ResetInput(); }
    void TearDown() override {
        ResetInput();
        form_.reset();
        PumpFor(30);
    }

    // nested: the panel sits on another panel rather than on the form.
    void Build(bool nested) {
        form_ = ShowForm(RECT{200, 150, 600, 450}, [&](HostForm& f) {
            ui::WinControl* parent = &f;
            if (nested) {
                holder_ = std::make_unique<ui::Panel>(&f);
                holder_->SetBounds(10, 10, 380, 280);
                parent = holder_.get();
            }
            panel_ = std::make_unique<kit::TSPanel>(parent);
            panel_->SetBounds(40, 40, 200, 150);
            panel_->SetDragForm(true);
            panel_->OnMouseEnter = [this](ui::Component&) { events_.push_back("enter"); };
            panel_->OnMouseLeave = [this](ui::Component&) { events_.push_back("leave"); };
        });
    }

    POINT FormAt() {
        RECT r;
        GetWindowRect(form_->Handle(), &r);
        return POINT{r.left, r.top};
    }

    // Moves the pointer by (dx, dy) from where it is.
    static void MoveBy(int dx, int dy) {
        POINT p;
        GetCursorPos(&p);
        MoveMouseTo(POINT{p.x + dx, p.y + dy});
    }

    ui::FormPtr<HostForm> form_{nullptr, &ui::Form::Free<HostForm>};
    std::unique_ptr<ui::Panel> holder_;
    std::unique_ptr<kit::TSPanel> panel_;
    std::vector<std::string> events_;
};

TEST_F(PanelTest, LeftDragMovesTheFormWithThePointerUntilTheRelease) {
    Build(false);
    POINT start = FormAt();
    MoveMouseTo(ScreenPointOf(*panel_, 50, 50));
    SendButton(Button::Left, true);
    EXPECT_TRUE(panel_->IsDragging());
    MoveBy(30, 20);
    EXPECT_TRUE(PumpUntil([&] { return FormAt().x == start.x + 30 && FormAt().y == start.y + 20; }))
        << "form at " << FormAt().x << "," << FormAt().y;
    EXPECT_EQ(form_->Left(), start.x + 30);
    EXPECT_EQ(form_->Top(), start.y + 20);
    // The pressed point of the panel stays under the pointer.
    POINT p;
    GetCursorPos(&p);
    POINT under = panel_->ScreenToClient(p);
    EXPECT_EQ(under.x, 50);
    EXPECT_EQ(under.y, 50);
    MoveBy(-45, 12);
    EXPECT_TRUE(
        PumpUntil([&] { return FormAt().x == start.x - 15 && FormAt().y == start.y + 32; }));

    SendButton(Button::Left, false);
    EXPECT_FALSE(panel_->IsDragging());
    POINT released = FormAt();
    MoveBy(25, 25);
    PumpFor(100);
    EXPECT_EQ(FormAt().x, released.x);
    EXPECT_EQ(FormAt().y, released.y);
}

TEST_F(PanelTest, WhatStartsAndEndsADrag) {
    struct Case {
        const char* name;
        bool nested;  // the panel is not directly on the form
        bool dragForm;
        Button press;
        bool clearMidDrag;  // DragForm cleared once the drag has begun
        bool rightDuring;   // a right press and release during the left drag
        bool dragging;      // the flag while the button is held
        bool moves;         // the form follows the pointer
    };
    const Case cases[] = {
        {"left press on a panel on the form", false, true, Button::Left, false, false, true, true},
        {"DragForm clear", false, false, Button::Left, false, false, false, false},
        {"panel inside another control: flag set, nothing moves", true, true, Button::Left, false,
         false, true, false},
        {"right press never drags", false, true, Button::Right, false, false, false, false},
        {"middle press never drags", false, true, Button::Middle, false, false, false, false},
        {"clearing DragForm mid-drag does not stop it", false, true, Button::Left, true, false,
         true, true},
        {"a right release during a left drag ends it", false, true, Button::Left, false, true,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.nested);
        panel_->SetDragForm(c.dragForm);
        POINT start = FormAt();
        MoveMouseTo(ScreenPointOf(*panel_, 60, 60));
        SendButton(c.press, true);
        if (c.clearMidDrag) panel_->SetDragForm(false);
        if (c.rightDuring) {
            SendButton(Button::Right, true);
            SendButton(Button::Right, false);
        }
        EXPECT_EQ(panel_->IsDragging(), c.dragging);
        MoveBy(24, 16);
        if (c.moves) {
            EXPECT_TRUE(PumpUntil(
                [&] { return FormAt().x == start.x + 24 && FormAt().y == start.y + 16; }));
        } else {
            PumpFor(100);
            EXPECT_EQ(FormAt().x, start.x);
            EXPECT_EQ(FormAt().y, start.y);
        }
        EXPECT_EQ(panel_->IsDragging(), c.dragging);
        SendButton(c.press, false);
        EXPECT_FALSE(panel_->IsDragging());
        TearDown();
        SetUp();
    }
}

TEST_F(PanelTest, EnterAndLeaveFireForThePanelAndForItsChildren) {
    std::unique_ptr<kit::TSLabel> child;
    Build(false);
    child = std::make_unique<kit::TSLabel>(panel_.get());
    child->SetBounds(100, 80, 0, 0);
    child->SetCaption(L"시계");
    std::vector<std::string> childEvents;
    child->OnMouseEnter = [&](ui::Component&) { childEvents.push_back("enter"); };
    child->OnMouseLeave = [&](ui::Component&) { childEvents.push_back("leave"); };

    MoveMouseTo(ScreenPointOf(*panel_, 10, 10));
    EXPECT_EQ(events_, std::vector<std::string>{"enter"});
    events_.clear();
    // Onto the child: the panel is left, then hears the child's enter as its own.
    MoveMouseTo(ScreenPointOf(*child, 2, 2));
    EXPECT_EQ(events_, (std::vector<std::string>{"leave", "enter"}));
    EXPECT_EQ(childEvents, std::vector<std::string>{"enter"});
    events_.clear();
    MoveMouseTo(ScreenPointOf(*form_, 5, 5));
    EXPECT_EQ(events_, std::vector<std::string>{"leave"});
    EXPECT_EQ(childEvents, (std::vector<std::string>{"enter", "leave"}));
}

// The erase request sent to the panel's window: its answer, and whether the
// device context was painted.
struct EraseResult {
    LRESULT answer;
    bool painted;
};

EraseResult SendErase(HWND window) {
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 50, 50);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 50, 50};
    HBRUSH marker = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(memory, &all, marker);
    LRESULT answer = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
    bool painted = GetPixel(memory, 10, 10) != RGB(1, 2, 3);
    SelectObject(memory, old);
    DeleteObject(marker);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return {answer, painted};
}

TEST_F(PanelTest, EraseRequestIsSwallowedWithoutErasing) {
    form_ = ShowForm(RECT{200, 150, 600, 450}, [](HostForm&) {});
    kit::TSPanel panel(form_.get());
    panel.SetBounds(10, 10, 100, 100);
    kit::TSImagePanel imagePanel(form_.get());
    imagePanel.SetBounds(120, 10, 100, 100);

    EXPECT_TRUE(panel.EraseBkgnd());
    EraseResult r = SendErase(panel.Handle());
    EXPECT_EQ(r.answer, 0);
    EXPECT_FALSE(r.painted);
    // Cleared, the framework erases with the panel's colour.
    panel.SetEraseBkgnd(false);
    r = SendErase(panel.Handle());
    EXPECT_NE(r.answer, 0);
    EXPECT_TRUE(r.painted);

    // The picture panel never erases, with or without a picture, whatever EraseBkgnd says.
    for (bool erase : {true, false}) {
        for (bool picture : {false, true}) {
            SCOPED_TRACE(std::to_string(erase) + std::to_string(picture));
            imagePanel.SetEraseBkgnd(erase);
            if (picture) imagePanel.SetPicture(SolidPicture(8, 8, RGB(0, 255, 0)));
            r = SendErase(imagePanel.Handle());
            EXPECT_EQ(r.answer, 0);
            EXPECT_FALSE(r.painted);
        }
    }
}

}  // namespace
