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
    ShellRecorder shell_{
        [this](const ShellRecorder::Call& call) { events_.push_back(L"open " + call.address); }};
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
    EXPECT_EQ(this->events_, (std::vector<std::wstring>{L"click", L"open www.example.org"}));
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

namespace {

using namespace kittest;

// A URL scheme of the tests' own, registered in the test prefix while it
// lives; its handler writes the address it was given into a file.
class RecordingScheme {
public:
    static constexpr wchar_t kScheme[] = L"tsskittest";

    RecordingScheme() {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        output_ = std::wstring(dir) + L"tsskittest-opened.txt";
        DeleteFileW(output_.c_str());
        std::wstring command = L"cmd.exe /c echo %1> \"" + output_ + L"\"";
        Set(kScheme, L"", L"URL:tsskittest");
        Set(kScheme, L"URL Protocol", L"");
        Set(std::wstring(kScheme) + L"\\shell\\open\\command", L"", command);
    }
    ~RecordingScheme() {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kScheme);
        DeleteFileW(output_.c_str());
    }

    // What the handler wrote, once it has run.
    std::string Opened() const {
        HANDLE file = CreateFileW(output_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return {};
        char buffer[512];
        DWORD read = 0;
        ReadFile(file, buffer, sizeof buffer, &read, nullptr);
        CloseHandle(file);
        std::string text(buffer, read);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        return text;
    }

private:
    static void Set(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
        HKEY handle;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &handle, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
    }

    std::wstring output_;
};

class SystemShellTest : public ::testing::Test, protected KitTest {
protected:
    void SetUp() override { ResetInput(); }
    void TearDown() override { ResetInput(); }
};

// Without a stand-in, a click reaches the system's shell, which starts the
// handler registered for the address's scheme.
TEST_F(SystemShellTest, ClickHandsTheAddressToTheRegisteredHandler) {
    RecordingScheme scheme;
    std::unique_ptr<kit::TSURLLabel> link;
    auto form =
        ShowForm(RECT{150, 120, 550, 420}, [&](HostForm& f) { link = LabelLink::Make(&f); });
    link->SetURL(L"tsskittest:opened-by-the-label");
    MoveMouseTo(ScreenPointOf(*link, 5, 5));
    SendButton(Button::Left, true);
    SendButton(Button::Left, false);
    EXPECT_TRUE(PumpUntil([&] { return !scheme.Opened().empty(); }, 15000));
    EXPECT_EQ(scheme.Opened(), "tsskittest:opened-by-the-label");
}

}  // namespace
