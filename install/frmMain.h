// The installer's one window: asks whether to install the screen saver behind
// the program's image and make it the current one, and does so on OK.
#pragma once

#include <string>

#include "ui/Button.h"
#include "ui/ButtonImage.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Label.h"

class TMainForm : public ui::Form {
public:
    TMainForm();

    ui::Image Image1;
    ui::Label Label1;
    ui::Button BitBtn2;  // OK: installs, the default button
    ui::Button BitBtn3;  // cancel: closes, the cancel button

private:
    void FormCreate(ui::Component& sender);
    void BitBtn2Click(ui::Component& sender);
    void BitBtn3Click(ui::Component& sender);

    // The stock glyphs of the two buttons; they outlive the buttons' windows.
    ui::ButtonImage okGlyph_, cancelGlyph_;
};

// The first of wanted, wanted[2].scr, wanted[3].scr, ... that no file holds;
// a directory of that name does not count.
std::wstring FreeScreenSaverName(const std::wstring& wantedPath);

// Records the installed file at `path` as the current screen saver: "system.ini"
// (raises ui::SystemError when that fails), then the registry (failures
// ignored), then tells the system and switches screen saving on.
void MakeCurrentScreenSaver(const std::wstring& path);
