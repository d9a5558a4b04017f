// The cursor counting loops against the system's display count.
#include <gtest/gtest.h>
#include <windows.h>

#include "ui/Cursor.h"

namespace {

// Moves the display count to target; returns it.
int SetCount(int target) {
    int count = ShowCursor(TRUE);
    while (count > target) count = ShowCursor(FALSE);
    while (count < target) count = ShowCursor(TRUE);
    return count;
}

int CurrentCount() {
    ShowCursor(TRUE);
    return ShowCursor(FALSE);
}

TEST(CursorTest, HideAndShowLeaveTheCountWhereTheLoopsStop) {
    struct Case {
        int start;
        bool hide;
        int end;
    };
    const Case cases[] = {
        {0, true, -1},  {3, true, -1},
        {-3, true, -2},  // already hidden: only the first call (which shows) is made
        {-3, false, 0}, {-1, false, 0},
        {1, false, 2},  // already shown: the one call adds to the count
    };
    int original = CurrentCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.hide ? " hide" : " show"));
        ASSERT_EQ(SetCount(c.start), c.start);
        if (c.hide)
            ui::HideMouseCursor();
        else
            ui::ShowMouseCursor();
        EXPECT_EQ(CurrentCount(), c.end);
    }
    SetCount(original);
}

}  // namespace
