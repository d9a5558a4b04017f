#include "ui/PopupMenu.h"

namespace ui {

void PopupMenu::Popup(POINT screen) {
    Fire(OnPopup, *this);
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    for (size_t i = 0; i < Items.size(); ++i)
        AppendMenuW(menu, MF_STRING, i + 1, Items[i].caption.c_str());
    // The menu needs a window of this thread to report to.
    HWND owner = GetActiveWindow();
    UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                                 owner, nullptr);
    DestroyMenu(menu);
    if (chosen >= 1 && chosen <= Items.size()) Fire(Items[chosen - 1].OnClick, *this);
}

}  // namespace ui
