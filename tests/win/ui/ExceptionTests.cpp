// The framework's errors: one base type, and the assertion message pattern.
#include <gtest/gtest.h>

#include "ui/Exception.h"
#include "ui/Text.h"

namespace {

TEST(ExceptionTest, AssertionMessageNamesTheFileAndLine) {
    const int line = __LINE__ + 2;
    try {
        UI_ASSERT(1 + 1 == 3, L"계산 오류");
        ADD_FAILURE() << "no error";
    } catch (const ui::AssertionError& e) {
        std::wstring expected =
            L"계산 오류 (" + ui::Utf8ToWide(__FILE__) + L", line " + std::to_wstring(line) + L")";
        EXPECT_EQ(e.Message(), expected);
        EXPECT_STREQ(e.what(), ui::WideToUtf8(expected).c_str());
    }
}

TEST(ExceptionTest, SystemErrorTextIsTheSystemsSentenceWithoutTheLineBreak) {
    std::wstring text = ui::SystemErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), L'\n');
    EXPECT_NE(text.back(), L'\r');
}

}  // namespace
