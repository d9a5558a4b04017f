// The three message box kinds and the error box: text, caption, buttons, icon.
#include <gtest/gtest.h>

#include "support/FrameworkPump.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

namespace {

const wchar_t kTitle[] = L"시험 프로그램";

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Application::Instance().SetTitle(kTitle); }
};

bool Has(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST_F(MessageBoxTest, WarningShowsTextWithOneOkButtonUnderTheTitle) {
    auto box = uitest::AnswerMessageBox(
        IDOK, [] { ui::ShowWarning(L"플래시 파일을 먼져 선택해 주세요!"); });
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_EQ(box.text, L"플래시 파일을 먼져 선택해 주세요!");
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_WARNING));
}

TEST_F(MessageBoxTest, InformationTakesAnOwnCaption) {
    auto box = uitest::AnswerMessageBox(
        IDOK, [] { ui::ShowInformation(L"성공적으로 설치 되었습니다.", L"Information"); });
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, L"Information");
    EXPECT_EQ(box.text, L"성공적으로 설치 되었습니다.");
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_INFORMATION));
}

TEST_F(MessageBoxTest, QuestionOffersYesAndNoAndReportsTheAnswer) {
    for (int answer : {IDYES, IDNO}) {
        bool result = answer == IDNO;
        auto box =
            uitest::AnswerMessageBox(answer, [&] { result = ui::AskYesNo(L"설치 하시겠습니까?"); });
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.caption, kTitle);
        EXPECT_EQ(box.text, L"설치 하시겠습니까?");
        EXPECT_TRUE(Has(box.buttons, IDYES));
        EXPECT_TRUE(Has(box.buttons, IDNO));
        EXPECT_FALSE(Has(box.buttons, IDOK));
        EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_QUESTION));
        EXPECT_EQ(result, answer == IDYES);
    }
}

}  // namespace
