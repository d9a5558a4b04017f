// Replacing the procedure of a window of a foreign class, as the screen saver
// does with the player control's window, and putting it back.
#include <gtest/gtest.h>

#include "ui/WindowHook.h"

namespace {

TEST(WindowHookTest, TheHookSeesEveryMessageFirstAndTheOldProcedureComesBack) {
    HWND window = CreateWindowExW(0, L"STATIC", L"처음", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    LONG_PTR original = GetWindowLongPtrW(window, GWLP_WNDPROC);
    std::vector<UINT> seen;
    {
        ui::WindowProcHook* self = nullptr;
        ui::WindowProcHook hook(window, [&](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            seen.push_back(msg);
            if (msg == WM_USER + 1) return 42;  // answered by the hook alone
            return self->CallOld(msg, w, l);
        });
        self = &hook;
        EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
        SetWindowTextW(window, L"바뀜");
        EXPECT_EQ(SendMessageW(window, WM_USER + 1, 0, 0), 42);
        wchar_t text[16] = {};
        GetWindowTextW(window, text, 16);
        EXPECT_STREQ(text, L"바뀜") << "forwarded messages still reach the window's own procedure";
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_SETTEXT)), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_USER + 1)), seen.end());
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), original);
    size_t before = seen.size();
    SetWindowTextW(window, L"끝");
    EXPECT_EQ(seen.size(), before) << "a removed hook sees nothing";
    DestroyWindow(window);
}

}  // namespace
