// Filters of the file dialogs, written as "description|pattern" pairs.
#include <gtest/gtest.h>

#include "ui/Dialogs.h"

namespace {

TEST(FileDialogTest, FilterPairsBecomeTheSystemsNulSeparatedList) {
    using namespace std::string_literals;
    EXPECT_EQ(ui::SystemFilter(L"플래시 파일(*.swf)|*.swf"), L"플래시 파일(*.swf)\0*.swf\0\0"s);
    EXPECT_EQ(ui::SystemFilter(L"화면 보호기(*.scr)|*.scr|배포본(*.exe)|*.exe"),
              L"화면 보호기(*.scr)\0*.scr\0배포본(*.exe)\0*.exe\0\0"s);
}

}  // namespace
