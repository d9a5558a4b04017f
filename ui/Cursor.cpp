/*
 * Moves ShowCursor's display count across zero; the pointer shows while it is 0 or more.
 */
#include "ui/Cursor.h"

#include <windows.h>

#include "ui/Application.h"

namespace ui {

void HideMouseCursor() {
    int count = ShowCursor(TRUE);
    // From 0 the probe gives 1, then two calls reach -1.
    if (count < 0) return;
    do {
        count = ShowCursor(FALSE);
        Application::Instance().ProcessMessages();
    } while (count >= 0);
}

void ShowMouseCursor() {
    int count = ShowCursor(TRUE);
    while (count < 0) {
        count = ShowCursor(TRUE);
        Application::Instance().ProcessMessages();
    }
}

}  // namespace ui
