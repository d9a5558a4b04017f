// The link label and the link image: the cursor follows URL, and a click
// hands the address, unchanged, to the shell with the top form's window,
// after OnClick and only when the left button is released over the control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KitDriver.h"
#include "kit/SURLImage.h"
#include "kit/SURLLabel.h"
#include "ui/Exception.h"
#include "ui/Panel.h"

namespace {

using namespace kittest;

// How each link class is made on a parent for these tests.
struct LabelLink {
    using Type = kit::TSURLLabel;
    static std::unique_ptr<Type> Make(ui::WinControl* parent) {
        auto link = std::make_unique<Type>(parent);
        ui::Font font;
        font.height = -20;
        link->SetFont(font);
        link->SetBounds(20, 20, 0, 0);
        link->SetCaption(L"홈페이지 바로가기");
        return link;
    }
};
struct ImageLink {
    using Type = kit::TSURLImage;
    static std::unique_ptr<Type> Make(ui::WinControl* parent) {
        auto link = std::make_unique<Type>(parent);
        link->SetBounds(20, 20, 80, 40);
        link->SetPicture(SolidPicture(80, 40, RGB(0, 128, 255)));
        return link;
    }
};

template <typename Kind>
class LinkTest : public ::testing::Test, protected KitTest {
protected:
    using Link = typename Kind::Type;

    void SetUp() override { ResetInput(); }
    void TearDown() override {
        ResetInput();
        form_.reset();
        PumpFor(30);
    }

    // The link sits on a panel on the form, so the form is not its direct parent.
    void Build(const std::wstring& url) {
        form_ = ShowForm(RECT{150, 120, 550, 420}, [&](HostForm& f) {
            panel_ = std::make_unique<ui::Panel>(&f);
            panel_->SetBounds(30, 30, 300, 200);
            link_ = Kind::Make(panel_.get());
            link_->SetURL(url);
            link_->OnClick = [this](ui::Component&) { events_.push_back(L"click"); };
        });
    }

    void Over() { MoveMouseTo(ScreenPointOf(*link_, link_->Width() / 2, link_->Height() / 2)); }
    void Away() { MoveMouseTo(ScreenPointOf(*form_, 5, 280)); }

    ui::FormPtr<HostForm> form_{nullptr, &ui::Form::Free<HostForm>};
    std::unique_ptr<ui::Panel> panel_;
    std::unique_ptr<Link> link_;
    std::vector<std::wstring> events_;
    ShellRecorder shell_{[this](const ShellRecorder::Call& call) {
        events_.push_back(L"open " + call.address);
    }};
};

using LinkKinds = ::testing::Types<LabelLink, ImageLink>;
TYPED_TEST_SUITE(LinkTest, LinkKinds);

TYPED_TEST(LinkTest, CursorFollowsTheAddress) {
    this->Build(L"");
    auto& link = *this->link_;
    EXPECT_EQ(link.GetCursor(), ui::Cursor::Default);
    link.SetURL(L"www.example.org");
    EXPECT_EQ(link.GetCursor(), ui::Cursor::HandPoint);
    // Writing an address overrides any cursor set before, both ways.
    link.SetCursor(ui::Cursor::Cross);
    link.SetURL(L"www.example.org");
    EXPECT_EQ(link.GetCursor(), ui::Cursor::HandPoint);
    link.SetURL(L"");
    EXPECT_EQ(link.GetCursor(), ui::Cursor::Default);

    // The system shows the hand over the link and the arrow beside it.
    link.SetURL(L"www.example.org");
    this->Over();
    EXPECT_TRUE(PumpUntil([] { return GetCursor() == LoadCursorW(nullptr, IDC_HAND); }, 2000));
    this->Away();
    EXPECT_TRUE(PumpUntil([] { return GetCursor() == LoadCursorW(nullptr, IDC_ARROW); }, 2000));
}

TYPED_TEST(LinkTest, ClickOpensTheAddressAfterOnClickWithTheTopFormsWindow) {
    this->Build(L"");
    this->Over();
    // A bare host name and non-Latin text reach the shell exactly as held.
    for (std::wstring url : {L"www.example.org", L"http://example.org/홈?a=1&b=2"}) {
        SCOPED_TRACE(std::string(url.begin(), url.end()));
        this->link_->SetURL(url);
        this->events_.clear();
        size_t before = this->shell_.Calls().size();
        SendButton(Button::Left, true);
        EXPECT_EQ(this->shell_.Calls().size(), before) << "opened on the press";
        SendButton(Button::Left, false);
        EXPECT_EQ(this->events_, (std::vector<std::wstring>{L"click", L"open " + url}));
        ASSERT_EQ(this->shell_.Calls().size(), before + 1);
        EXPECT_EQ(this->shell_.Calls().back().owner, this->form_->Handle());
    }
}

TYPED_TEST(LinkTest, ReleaseAwayFromTheLinkOpensNothing) {
    this->Build(L"www.example.org");
    this->Over();
    SendButton(Button::Left, true);
    this->Away();
    SendButton(Button::Left, false);
    EXPECT_TRUE(this->events_.empty());
    EXPECT_TRUE(this->shell_.Calls().empty());
}

TYPED_TEST(LinkTest, PressMovedOffAndBackThenReleasedOverOpensOnce) {
    this->Build(L"www.example.org");
    this->Over();
    SendButton(Button::Left, true);
    this->Away();
    this->Over();
    SendButton(Button::Left, false);
    EXPECT_EQ(this->events_,
              (std::vector<std::wstring>{L"click", L"open www.example.org"}));
}

TYPED_TEST(LinkTest, RightClickOpensNothing) {
    this->Build(L"www.example.org");
    this->Over();
    SendButton(Button::Right, true);
    SendButton(Button::Right, false);
    EXPECT_TRUE(this->events_.empty());
    EXPECT_TRUE(this->shell_.Calls().empty());
}

TYPED_TEST(LinkTest, WithoutAnAddressAClickOnlyFiresOnClick) {
    this->Build(L"");
    this->Over();
    SendButton(Button::Left, true);
    SendButton(Button::Left, false);
    EXPECT_EQ(this->events_, std::vector<std::wstring>{L"click"});
    EXPECT_TRUE(this->shell_.Calls().empty());
}

TYPED_TEST(LinkTest, LinkOutsideAnyFormFailsBeforeOpening) {
    ui::Panel loose(nullptr);
    auto link = TypeParam::Make(&loose);
    link->SetURL(L"www.example.org");
    bool clicked = false;
    link->OnClick = [&](ui::Component&) { clicked = true; };
    EXPECT_THROW(link->Click(), ui::Exception);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(this->shell_.Calls().empty());
}

}  // namespace
