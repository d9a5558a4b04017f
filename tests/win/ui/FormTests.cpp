// Forms: overridden window parameters and message handler, destruction by the
// system, modal showing, placement and alignment of controls.
#include <gtest/gtest.h>

#include "support/FrameworkPump.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Panel.h"
#include "ui/Timer.h"

namespace {

// A form that, like a screen saver preview, becomes a disabled child of a
// window that someone else owns, and watches its own messages.
class ChildForm : public ui::Form {
public:
    explicit ChildForm(HWND host) : host_(host) {
        SetBounds(0, 0, 120, 80);
        OnClose = [this](ui::Component&, ui::CloseAction&) { ++closes; };
        OnDestroy = [this](ui::Component&) { ++destroys; };
    }
    void CreateParams(ui::WindowParams& params) override {
        ui::Form::CreateParams(params);
        params.style = 0x58000080;  // child, visible, disabled, and the low bit
        params.parent = host_;
    }
    void WndProc(ui::Message& m) override {
        if (m.msg == WM_CLOSE) ++closeMessages;
        ui::Form::WndProc(m);
    }
    int closes = 0, destroys = 0, closeMessages = 0;

private:
    HWND host_;
};

TEST(FormTest, OverriddenCreateParamsAndWndProcShapeTheWindow) {
    auto host = ui::Form::Create<ui::Form>();
    host->SetBounds(50, 50, 300, 200);
    host->Show();
    auto child = ui::Form::Create<ChildForm>(host->Handle());
    HWND window = child->Handle();
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), 0x58000080u);
    EXPECT_EQ(GetParent(window), host->Handle());
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(child->closeMessages, 1);
    EXPECT_EQ(child->closes, 1) << "the base handler still closes the form";
    // The system destroys the child with its parent; OnDestroy runs then, once.
    host.reset();
    EXPECT_EQ(child->destroys, 1);
    EXPECT_FALSE(child->HandleAllocated());
    child.reset();
}

class DialogForm : public ui::Form {
public:
    explicit DialogForm(ui::Form* owner) : ui::Form(owner), ok(this) {
        SetBorderStyle(ui::BorderStyle::Dialog);
        SetBounds(150, 150, 200, 120);
        ok.SetBounds(10, 10, 75, 25);
        ok.SetModalResult(ui::mrOk);
        OnClose = [this](ui::Component&, ui::CloseAction&) { ++closes; };
    }
    ui::Button ok;
    int closes = 0;
};

TEST(FormTest, ShowModalRunsUntilAResultAndDisablesTheOwnerMeanwhile) {
    auto owner = ui::Form::Create<ui::Form>();
    owner->SetBounds(50, 50, 400, 300);
    owner->Show();
    struct Case {
        const char* what;
        std::function<void(DialogForm&)> finish;
        int result;
    };
    const Case cases[] = {
        {"button with a modal result",
         [](DialogForm& d) { SendMessageW(d.ok.Handle(), BM_CLICK, 0, 0); }, ui::mrOk},
        {"closed twice",
         [](DialogForm& d) {
             d.Close();
             d.Close();
         },
         ui::mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = ui::Form::Create<DialogForm>(owner.get());
        bool ownerDisabled = false;
        ui::Timer timer;
        timer.SetInterval(50);
        timer.OnTimer = [&](ui::Component&) {
            timer.SetEnabled(false);
            ownerDisabled = !IsWindowEnabled(owner->Handle());
            c.finish(*dialog);
        };
        timer.SetEnabled(true);
        EXPECT_EQ(dialog->ShowModal(), c.result);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
        EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
        EXPECT_EQ(dialog->closes, 1);
    }
}

TEST(FormTest, ScreenCentreAndClientSizeFollowTheBorder) {
    auto form = ui::Form::Create<ui::Form>();
    form->SetBorderStyle(ui::BorderStyle::Single);
    form->SetClientSize(418, 275);
    form->SetPosition(ui::FormPosition::ScreenCenter);
    form->Show();
    RECT client;
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, 418);
    EXPECT_EQ(client.bottom, 275);
    EXPECT_EQ(form->Left(), (GetSystemMetrics(SM_CXSCREEN) - form->Width()) / 2);
    EXPECT_EQ(form->Top(), (GetSystemMetrics(SM_CYSCREEN) - form->Height()) / 2);
}

class AlignedForm : public ui::Form {
public:
    AlignedForm() : left(this), page(this), bar(this) {
        SetBorderStyle(ui::BorderStyle::None);
        SetBounds(0, 0, 627, 446);
        left.SetBounds(0, 0, 89, 10);
        left.SetAlign(ui::Align::Left);
        page.SetAlign(ui::Align::Client);
        bar.SetHeight(19);
        bar.SetAlign(ui::Align::Bottom);
    }
    ui::Panel left, page;
    ui::Panel bar;
};

TEST(FormTest, AlignedControlsShareTheClientArea) {
    auto form = ui::Form::Create<AlignedForm>();
    form->Show();
    auto bounds = [](ui::Control& c) {
        return std::vector<int>{c.Left(), c.Top(), c.Width(), c.Height()};
    };
    EXPECT_EQ(bounds(form->bar), (std::vector<int>{0, 427, 627, 19}));
    EXPECT_EQ(bounds(form->left), (std::vector<int>{0, 0, 89, 427}));
    EXPECT_EQ(bounds(form->page), (std::vector<int>{89, 0, 538, 427}));
    // A hidden page gives up nothing; hiding the column gives its space to the page.
    form->left.Hide();
    EXPECT_EQ(bounds(form->page), (std::vector<int>{0, 0, 627, 427}));
}

}  // namespace
