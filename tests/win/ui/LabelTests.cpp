// Label sizing: with AutoSize a label takes the size of its text wherever its
// bounds are set from; without it, it keeps the bounds it was given.
#include <gtest/gtest.h>

#include "ui/Form.h"
#include "ui/Label.h"

namespace {

TEST(LabelTest, AutoSizeFollowsTheTextAndSurvivesSettingBounds) {
    ui::Form form;
    ui::Label one(&form), two(&form), fixed(&form);
    one.SetCaption(L"화면 보호기");
    two.SetCaption(L"화면 보호기\r\n설치");
    one.SetBounds(152, 80, 0, 0);
    EXPECT_EQ(one.Left(), 152);
    EXPECT_EQ(one.Top(), 80);
    EXPECT_GT(one.Width(), 0);
    EXPECT_GT(one.Height(), 0);
    EXPECT_EQ(two.Width(), one.Width()) << "the longest line sets the width";
    EXPECT_EQ(two.Height(), 2 * one.Height());
    fixed.SetAutoSize(false);
    fixed.SetCaption(L"본 화면 보호기를 설치하고 기본");
    fixed.SetBounds(152, 80, 249, 73);
    EXPECT_EQ(fixed.Width(), 249);
    EXPECT_EQ(fixed.Height(), 73);
}

}  // namespace
