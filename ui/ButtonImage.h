// A picture at the left of a push button's caption, drawn through the
// button's image list so that its alpha channel is honoured. Keep the object
// alive as long as the button's window.
#pragma once

#include <windows.h>
// The common controls' header needs the system's types first.
#include <commctrl.h>

#include "ui/Button.h"
#include "ui/Graphics.h"

namespace ui {

class ButtonImage {
public:
    ButtonImage() = default;
    ~ButtonImage();
    ButtonImage(const ButtonImage&) = delete;
    ButtonImage& operator=(const ButtonImage&) = delete;

    // Creates the button's window if needed and shows the 32-bit picture on it.
    void Attach(Button& button, const Bitmap& picture);

private:
    HIMAGELIST list_ = nullptr;
};

}  // namespace ui
