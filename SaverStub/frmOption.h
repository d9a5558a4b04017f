// The settings dialog, the runtime's main window in settings mode: a page of
// five check boxes for the settings store, an about page, and the OK, cancel
// and defaults buttons. Closing it ends the program.
#pragma once

#include "kit/SURLLabel.h"
#include "ui/Button.h"
#include "ui/ButtonImage.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/SpeedButton.h"
#include "ui/WizardHeader.h"

class TOptionForm : public ui::Form {
public:
    TOptionForm();

    // Controls are created in declaration order, which is the tab order:
    // the check boxes first, so the dialog opens with the focus on them.

    // The settings page.
    ui::Panel Panel01;
    ui::WizardHeader glWizardHeader2;
    ui::CheckBox cbIsDate;
    ui::CheckBox cbIsNoSound;
    ui::CheckBox cbIsExitMouseMove;
    ui::CheckBox cbIsExitMouseClick;
    ui::CheckBox cbIsExitKeyDown;

    // The about page.
    ui::Panel Panel02;
    ui::WizardHeader JvgWizardHeader1;
    ui::Panel Panel3;
    ui::Image ProgramIcon;
    ui::Label ProductName;
    ui::Label Version;
    ui::Label Label1;  // the maker's notice
    kit::TSURLLabel SURLLabel1;
    ui::Label Label4;  // the terms of use

    // The button bar.
    ui::Panel Panel1;
    ui::BitButton BitBtn3;  // defaults
    ui::BitButton BitBtn1;  // OK
    ui::BitButton BitBtn2;  // cancel

    // The page buttons.
    ui::Panel Panel2;
    ui::Shape Shape1;
    ui::SpeedButton SpeedButton1;  // the settings page
    ui::SpeedButton SpeedButton2;  // the about page

private:
    void FormCreate(ui::Component& sender);
    void FormActivate(ui::Component& sender);
    void SpeedButton1Click(ui::Component& sender);
    void BitBtn3Click(ui::Component& sender);
    void BitBtn1Click(ui::Component& sender);
    void BitBtn2Click(ui::Component& sender);

    ui::ButtonImage defaultsGlyph_, okGlyph_, cancelGlyph_;
};
