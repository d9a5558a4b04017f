// The builder's main window: the Flash page (choose a movie, watch it in the
// small area, preview it full screen, build a package) and the about page.
#pragma once

#include <memory>
#include <string>

#include "flash/ShockwaveFlash.h"
#include "kit/SSpeedImage.h"
#include "kit/SURLImage.h"
#include "kit/SURLLabel.h"
#include "ui/Button.h"
#include "ui/Dialogs.h"
#include "ui/Edit.h"
#include "ui/FilenameEdit.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/SpeedButton.h"
#include "ui/WizardHeader.h"

class TMainForm : public ui::Form {
public:
    TMainForm();

    // Left column.
    ui::Panel Panel1;
    ui::Shape Shape1;
    ui::SpeedButton FlatButton1;  // the Flash page
    ui::SpeedButton FlatButton4;  // the about page
    ui::SpeedButton FlatButton3;  // exit

    // The Flash page.
    ui::Panel Panel01;
    ui::WizardHeader JvgWizardHeader1;
    ui::GroupBox GroupBox1;
    ui::Label Label2;
    ui::FilenameEdit FilenameEdit1;
    ui::Image Image1;
    kit::TSSpeedImage SSpeedImage2;  // start
    kit::TSSpeedImage SSpeedImage1;  // stop
    ui::BevelFrame Bevel1;
    ui::GroupBox GroupBox2;
    ui::Label Label1;
    kit::TSURLLabel SURLLabel2;
    ui::RadioButton RadioButton1;      // screen saver file
    ui::RadioButton RadioButton2;      // distribution file
    ui::SpeedButton FlatSpeedButton1;  // preview
    ui::SpeedButton FlatSpeedButton2;  // build

    // The about page.
    ui::Panel Panel03;
    ui::WizardHeader JvgWizardHeader3;
    ui::Panel Panel2;
    ui::Image ProgramIcon;
    ui::Label ProductName;
    ui::Label Version;
    ui::Label Label4;
    kit::TSURLLabel SURLLabel1;
    kit::TSURLImage SURLImage1;

    ui::StatusBar StatusBar1;
    ui::SaveDialog SaveDialog1;

    // The player of the small area; null when none could be made.
    flash::TShockwaveFlash* Player() const { return Flash.get(); }

private:
    void FormCreate(ui::Component& sender);
    void FormClose(ui::Component& sender, ui::CloseAction& action);
    void FlatButton1Click(ui::Component& sender);
    void FlatButton3Click(ui::Component& sender);
    void FilenameEdit1Change(ui::Component& sender);
    void SSpeedImage2Click(ui::Component& sender);
    void SSpeedImage1Click(ui::Component& sender);
    void FlatSpeedButton1Click(ui::Component& sender);
    void FlatSpeedButton2Click(ui::Component& sender);

    // Makes the small area's player in GroupBox1 and stores it in Flash.
    void CreateFlash();
    // The full-screen preview, shown modally over this window.
    void ShowPreview();

    std::unique_ptr<flash::TShockwaveFlash> Flash;
};

// Whether a file (not a folder) of that name exists; an empty name does not.
bool MovieFileExists(const std::wstring& path);
