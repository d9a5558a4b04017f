// A context menu of the program's own: items with captions, shown at a screen
// point; a chosen item fires its OnClick after the menu has closed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

struct MenuItem {
    std::wstring caption;
    NotifyEvent OnClick;
};

class PopupMenu : public Component {
public:
    std::vector<MenuItem> Items;
    // Fired before the menu shows.
    NotifyEvent OnPopup;

    // Shows the menu at a screen point and waits until it closes.
    virtual void Popup(POINT screen);
};

}  // namespace ui
