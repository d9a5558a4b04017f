/*
 * Builds the main window and takes the user from choosing a movie, through preview, to a finished
 * package. The constructor lays out two pages over the same area and connects the handlers; the
 * player itself is created later, in FormCreate. Flash is null when the player could not be
 * created and after the window closes, so the playback handlers test it first. Preview and build
 * both check the chosen path again when clicked, and build then goes through the save dialog,
 * WritePackage and an offer to show the result in Explorer.
 */
#include "builder/frmMain.h"

#include <shellapi.h>
#include <windows.h>

#include "builder/PackageWriter.h"
#include "builder/Pictures.h"
#include "builder/frmPreview.h"
#include "common/OutputName.h"

namespace {

// Shown by FormCreate when the player cannot be created.
constexpr wchar_t kNoPlayerWarning[] =
    L"Macromedia Flash Player 가 설치되어 있지 않기 때문에\r\n"
    L"플래시로 화면 보호기를 만드는 기능을 사용할 수 없습니다.\r\n"
    L"http://www.macromedia.com 에 방문 하시면 손쉽게 설치할 수 있습니다.";
constexpr wchar_t kChooseMovieFirst[] = L"플래시 파일을 먼져 선택해 주세요!";
constexpr wchar_t kBuiltQuestion[] =
    L"화면 보호기가 성공적으로 만들어 졌습니다.\r\n"
    L"만들어진 폴더로 이동 하시겠습니까?";
// The line breaks are part of the text and go with Label1's fixed width of 153 pixels; check the
// fit when changing either.
constexpr wchar_t kHelpText[] =
    L"파일 열기 항목에서 화면 \r\n"
    L"보호기에 사용할 플래시 \r\n"
    L"파일(*.swf) 을 선택 하고 \r\n"
    L"미리 보기로 최종 점검을 \r\n"
    L"하신 후 만들기 버튼을\r\n"
    L"클릭 하시면 화면 보호기\r\n"
    L"파일이 만들어집니다. \r\n"
    L"\r\n"
    L"이때 화면 보호기 파일로\r\n"
    L"만들거나 배포본 파일로\r\n"
    L"만드는 옵션을 선택 할 수\r\n"
    L"있습니다.";

// The maker's addresses.
constexpr wchar_t kSiteAddress[] = L"http://www.tamber.co.kr";
constexpr wchar_t kHelpAddress[] = L"http://www.tamber.co.kr/helper.asp?program=tamberscreensaver";
constexpr wchar_t kCommunityAddress[] = L"http://cafe.naver.com/tamberutility";

// The small area inside Bevel1.
constexpr RECT kPlayerBounds{10, 49, 10 + 320, 49 + 200};

// Only name and height are set here; callers add weight, style, colour or charset to the returned
// copy.
ui::Font PlainFont(const wchar_t* name, int height) {
    ui::Font font;
    font.name = name;
    font.height = height;
    return font;
}

// Gives the buttons one common size and flat look. The glyph must already be drawn on the colour
// the button will have, or its smoothed edges will show a fringe.
void PlaceButton(ui::SpeedButton& button, int left, int top, const std::wstring& caption,
                 const ui::Bitmap& glyph) {
    button.SetBounds(left, top, 58, 58);
    button.SetCaption(caption);
    button.SetGlyph(glyph);
    button.SetFlat(true);
}

// The text of a replace question for a file the save dialog never showed.
std::wstring ReplaceQuestion(const std::wstring& path) {
    return path + L"\r\n파일이 이미 있습니다.\r\n바꾸시겠습니까?";
}

}  // namespace

// False for an empty path, for a directory and for a file whose attributes cannot be read. True
// does not promise that the file can be opened; WritePackage finds that out and throws. The build
// handler also uses this on the output path, to see whether it would replace a file.
bool MovieFileExists(const std::wstring& path) {
    if (path.empty()) return false;
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Each control is given the address of its parent. C++ constructs members in the order the class
// declares them, whatever the order of this list, so a parent must be declared before its
// children.
TMainForm::TMainForm()
    : Panel1(this),
      Shape1(&Panel1),
      FlatButton1(&Panel1),
      FlatButton4(&Panel1),
      FlatButton3(&Panel1),
      Panel01(this),
      JvgWizardHeader1(&Panel01),
      GroupBox1(&Panel01),
      Label2(&GroupBox1),
      FilenameEdit1(&GroupBox1),
      Image1(&GroupBox1),
      SSpeedImage2(&GroupBox1),
      SSpeedImage1(&GroupBox1),
      Bevel1(&GroupBox1),
      GroupBox2(&Panel01),
      Label1(&GroupBox2),
      SURLLabel2(&GroupBox2),
      RadioButton1(&Panel01),
      RadioButton2(&Panel01),
      FlatSpeedButton1(&Panel01),
      FlatSpeedButton2(&Panel01),
      Panel03(this),
      JvgWizardHeader3(&Panel03),
      Panel2(&Panel03),
      ProgramIcon(&Panel2),
      ProductName(&Panel2),
      Version(&Panel2),
      Label4(&Panel2),
      SURLLabel1(&Panel2),
      SURLImage1(&Panel2),
      StatusBar1(this) {
    SetCaption(L"Tamber Screen Saver");
    SetBorderStyle(ui::BorderStyle::Single);
    SetBorderIcons(true, true, false);
    SetPosition(ui::FormPosition::ScreenCenter);
    // The 89-pixel button column and the 538-pixel pages fill the width of 627; their height of
    // 408 leaves 19 pixels for the status bar.
    SetClientSize(627, 427);
    SetFont(PlainFont(L"MS Sans Serif", -11));
    // Glyphs are blended onto these colours, so each must be the one really behind the picture.
    const COLORREF face = ui::ColorToRgb(ui::clBtnFace);
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);

    // Left column: the page buttons and exit.
    Panel1.SetBounds(0, 0, 89, 408);
    Panel1.SetBevelOuter(ui::Bevel::None);
    Shape1.SetBounds(8, 10, 73, 388);
    Shape1.SetPenColor(ui::clWhite);
    PlaceButton(FlatButton1, 15, 16, L"플래시로",
                pictures::ButtonGlyph(pictures::Glyph::Flash, face));
    PlaceButton(FlatButton4, 15, 264, L"등록 정보",
                pictures::ButtonGlyph(pictures::Glyph::About, face));
    PlaceButton(FlatButton3, 15, 331, L"종료", pictures::ButtonGlyph(pictures::Glyph::Exit, face));
    // The two page buttons share a group, while the exit button stays outside it. FlatButton1
    // starts down because its page, Panel01, is the one visible at first.
    FlatButton1.SetGroupIndex(1);
    FlatButton4.SetGroupIndex(1);
    FlatButton1.SetDown(true);
    FlatButton1.OnClick = [this](ui::Component& sender) { FlatButton1Click(sender); };
    // Both page buttons use the same handler, which tells them apart by the sender.
    FlatButton4.OnClick = [this](ui::Component& sender) { FlatButton1Click(sender); };
    FlatButton3.OnClick = [this](ui::Component& sender) { FlatButton3Click(sender); };

    // The Flash page.
    Panel01.SetBounds(89, 0, 538, 408);
    Panel01.SetBevelOuter(ui::Bevel::None);
    JvgWizardHeader1.SetBounds(0, 0, 538, 64);
    JvgWizardHeader1.SetCaption(L"플래시로 화면 보호기 만들기");
    JvgWizardHeader1.SetComment(
        L"이미 제작된 플레시 파일(.swf) 을 가지고 화면 보호기를 만들어줍니다.");
    JvgWizardHeader1.SetGradientStart(ui::clHighlight);
    JvgWizardHeader1.SetGlyph(
        pictures::HeaderGlyph(pictures::Glyph::Flash, ui::ColorToRgb(ui::clWindow)));

    GroupBox1.SetBounds(11, 72, 342, 261);
    GroupBox1.SetCaption(L"플래시 파일 선택");
    Label2.SetBounds(10, 29, 50, 13);
    Label2.SetCaption(L"파일 열기");
    FilenameEdit1.SetBounds(74, 23, 199, 21);
    FilenameEdit1.SetFilter(L"플래시 파일(*.swf)|*.swf");
    FilenameEdit1.OnChange = [this](ui::Component& sender) { FilenameEdit1Change(sender); };
    Image1.SetBounds(278, 20, 52, 24);
    Image1.SetPicture(pictures::ControlPlate(face));
    // The plate's top is at 20 and both button images are at 22. Their painted background assumes
    // exactly this offset of two pixels, so moving one vertically without the other makes a
    // visible step in the gradient.
    SSpeedImage2.SetBounds(281, 22, 20, 20);
    SSpeedImage2.SetPicture(pictures::StartImage(false));
    SSpeedImage2.SetMouseEnterPicture(pictures::StartImage(true));
    SSpeedImage2.SetHint(L"시작");
    SSpeedImage2.SetShowHint(true);
    SSpeedImage2.OnClick = [this](ui::Component& sender) { SSpeedImage2Click(sender); };
    SSpeedImage1.SetBounds(306, 22, 20, 20);
    SSpeedImage1.SetPicture(pictures::StopImage(false));
    SSpeedImage1.SetMouseEnterPicture(pictures::StopImage(true));
    SSpeedImage1.SetHint(L"정지");
    SSpeedImage1.SetShowHint(true);
    SSpeedImage1.OnClick = [this](ui::Component& sender) { SSpeedImage1Click(sender); };
    // Surrounds kPlayerBounds with a margin of one pixel at the left and top and two at the right
    // and bottom; the two must move together.
    Bevel1.SetBounds(9, 48, 323, 203);

    GroupBox2.SetBounds(361, 72, 169, 328);
    GroupBox2.SetCaption(L"도움말");
    Label1.SetAutoSize(false);
    Label1.SetBounds(8, 24, 153, 273);
    Label1.SetTransparent(true);
    Label1.SetCaption(kHelpText);
    SURLLabel2.SetBounds(8, 307, 110, 13);
    SURLLabel2.SetCaption(L"왭사이트 도움말...");
    // A copy of the form's font, so the link follows its face and size and differs only in
    // underline and colour.
    ui::Font helpLinkFont = GetFont();
    helpLinkFont.underline = true;
    helpLinkFont.color = 0xA00000;
    SURLLabel2.SetFont(helpLinkFont);
    SURLLabel2.SetNormalColor(helpLinkFont.color);
    SURLLabel2.SetMouseEnterColor(ui::clBlue);
    SURLLabel2.SetMouseDownColor(ui::clRed);
    SURLLabel2.SetURL(kHelpAddress);

    RadioButton1.SetBounds(11, 361, 210, 17);
    RadioButton1.SetCaption(L"화면 보호기 파일로 만들기(*.scr)");
    RadioButton1.SetTabStop(true);
    RadioButton2.SetBounds(11, 382, 210, 17);
    RadioButton2.SetCaption(L"배포용 파일로 만들기(*.exe)");
    RadioButton2.SetTabStop(true);
    // Distribution is the preselected kind. The build handler looks only at RadioButton1 and takes
    // anything else as Distribution.
    RadioButton2.SetChecked(true);

    PlaceButton(FlatSpeedButton1, 229, 341, L"미리보기",
                pictures::ButtonGlyph(pictures::Glyph::Preview, white));
    PlaceButton(FlatSpeedButton2, 294, 341, L"만들기",
                pictures::ButtonGlyph(pictures::Glyph::Build, white));
    // Matches the white on which these two glyphs were drawn above.
    FlatSpeedButton1.SetColor(ui::clWhite);
    FlatSpeedButton2.SetColor(ui::clWhite);
    FlatSpeedButton1.OnClick = [this](ui::Component& sender) { FlatSpeedButton1Click(sender); };
    FlatSpeedButton2.OnClick = [this](ui::Component& sender) { FlatSpeedButton2Click(sender); };

    // The about page.
    Panel03.SetBounds(89, 0, 538, 408);
    Panel03.SetBevelOuter(ui::Bevel::None);
    // Shares Panel01's bounds, so only one of the two may be visible at a time; FlatButton1Click
    // swaps them.
    Panel03.SetVisible(false);
    JvgWizardHeader3.SetBounds(0, 0, 538, 64);
    JvgWizardHeader3.SetCaption(L"등록 정보");
    JvgWizardHeader3.SetComment(L"프로그램에 대한 등록 정보 표시");
    JvgWizardHeader3.SetGradientStart(ui::clLime);
    JvgWizardHeader3.SetGlyph(
        pictures::HeaderGlyph(pictures::Glyph::About, ui::ColorToRgb(ui::clWindow)));
    Panel2.SetBounds(9, 75, 519, 325);
    Panel2.SetBevelInner(ui::Bevel::Raised);
    Panel2.SetBevelOuter(ui::Bevel::Lowered);
    ProgramIcon.SetBounds(12, 12, 96, 96);
    ProgramIcon.SetPicture(pictures::ProgramPicture(face));
    ui::Font productFont = PlainFont(L"Comic Sans MS", -29);
    productFont.bold = productFont.italic = true;
    productFont.color = ui::clRed;
    ProductName.SetFont(productFont);
    ProductName.SetBounds(123, 12, 280, 40);
    ProductName.SetCaption(L"Tamber Screen Saver");
    ui::Font versionFont = PlainFont(L"MS Sans Serif", -13);
    versionFont.bold = true;
    Version.SetFont(versionFont);
    Version.SetBounds(247, 56, 40, 16);
    Version.SetCaption(L"v1.3");
    ui::Font noticeFont = PlainFont(L"굴림", -12);
    // The face name and the caption are Korean, so the font asks for the Hangul character set.
    noticeFont.charset = HANGEUL_CHARSET;
    Label4.SetFont(noticeFont);
    Label4.SetAutoSize(false);
    Label4.SetBounds(121, 112, 352, 49);
    Label4.SetCaption(L" \r\n \r\n입니다.");
    ui::Font siteFont = GetFont();
    siteFont.bold = siteFont.underline = true;
    siteFont.color = ui::clNavy;
    SURLLabel1.SetFont(siteFont);
    SURLLabel1.SetNormalColor(siteFont.color);
    SURLLabel1.SetAutoSize(false);
    SURLLabel1.SetAlignment(ui::Alignment::Center);
    SURLLabel1.SetBounds(186, 240, 137, 13);
    SURLLabel1.SetCaption(kSiteAddress);
    SURLLabel1.SetMouseEnterColor(ui::clBlue);
    SURLLabel1.SetMouseDownColor(ui::clRed);
    SURLLabel1.SetURL(kSiteAddress);
    SURLImage1.SetBounds(179, 264, 161, 50);
    SURLImage1.SetPicture(pictures::CommunityBanner());
    SURLImage1.SetHint(L"Tamber Utility 네이버 카페");
    SURLImage1.SetShowHint(true);
    SURLImage1.SetURL(kCommunityAddress);

    StatusBar1.SetSimpleText(L" Flash 파일을 화면 보호기를 만들어 주는 Tamber Screen Saver v1.0");

    // This covers only the name the dialog itself returns; the build handler asks separately when
    // the name is changed afterwards.
    SaveDialog1.overwritePrompt = true;
    SaveDialog1.hideReadOnly = true;
    SaveDialog1.enableSizing = true;

    // Player creation is left to FormCreate, where a failure can be caught and the window still
    // opens with its other functions.
    OnCreate = [this](ui::Component& sender) { FormCreate(sender); };
    OnClose = [this](ui::Component& sender, ui::CloseAction& action) { FormClose(sender, action); };
}

// If constructing the player throws, Flash keeps its former value. An existing player should be
// released first, as FilenameEdit1Change does, because the new one is constructed before the
// assignment destroys the old.
void TMainForm::CreateFlash() {
    Flash = std::make_unique<flash::TShockwaveFlash>(&GroupBox1);
    Flash->SetBounds(kPlayerBounds.left, kPlayerBounds.top,
                     kPlayerBounds.right - kPlayerBounds.left,
                     kPlayerBounds.bottom - kPlayerBounds.top);
    // A player made while the window is up needs its own window at once to show.
    if (GroupBox1.HandleAllocated()) Flash->Handle();
}

void TMainForm::FormCreate(ui::Component&) {
    try {
        CreateFlash();
        Flash->SetLoop(false);
    } catch (const ui::Exception&) {
        // CreateFlash may have stored the player before a later step threw, so it is dropped here.
        // Disabling the file box, preview and build closes the ways that need a movie, while the
        // about page and exit go on working.
        Flash.reset();
        FilenameEdit1.SetEnabled(false);
        FlatSpeedButton1.SetEnabled(false);
        FlatSpeedButton2.SetEnabled(false);
        ui::ShowWarning(kNoPlayerWarning);
    }
}

// Releases the player while the form and its GroupBox1, the player's parent, still exist. The
// close action is left as it came.
void TMainForm::FormClose(ui::Component&, ui::CloseAction&) { Flash.reset(); }

void TMainForm::FlatButton1Click(ui::Component& sender) {
    // Exactly one page shows for the two buttons connected here; any other sender would hide both.
    Panel01.SetVisible(&sender == &FlatButton1);
    Panel03.SetVisible(&sender == &FlatButton4);
}

void TMainForm::FlatButton3Click(ui::Component&) { Close(); }

// Each change of the path gets a fresh player instead of reusing the old one. The settings
// therefore have to be applied again every time, and they are in place before the movie loads.
// Whether the file exists is checked only by the preview and build handlers.
void TMainForm::FilenameEdit1Change(ui::Component&) {
    if (Flash) {
        Flash->Stop();
        Flash.reset();
    }
    CreateFlash();
    Flash->SetLoop(false);
    Flash->SetScaleMode(0);
    Flash->SetBackgroundColor(-1);
    Flash->LoadMovie(0, FilenameEdit1.FileName());
}

void TMainForm::SSpeedImage2Click(ui::Component&) {
    if (Flash) Flash->Play();
}

void TMainForm::SSpeedImage1Click(ui::Component&) {
    if (Flash) Flash->Stop();
}

void TMainForm::FlatSpeedButton1Click(ui::Component&) {
    if (!MovieFileExists(FilenameEdit1.FileName())) {
        ui::ShowWarning(kChooseMovieFirst);
        return;
    }
    // Remembers the state so that a movie the user had stopped does not start by itself after the
    // preview.
    bool wasPlaying = Flash && Flash->IsPlaying();
    if (wasPlaying) Flash->Stop();
    try {
        ShowPreview();
    } catch (...) {
        // The preview window reports its own failures; whatever escapes it is dropped.
    }
    // Reached even when the preview failed, because the handler above swallows every exception. No
    // null test is needed, since wasPlaying can be true only with a player, provided that nothing
    // releases it during the preview.
    if (wasPlaying) Flash->Play();
}

// The preview receives the file box itself, not a copy of the path. ShowModal blocks until the
// window closes, which is what delays the restart in the caller.
void TMainForm::ShowPreview() {
    auto preview = ui::Form::Create<TPreviewForm>(this, FilenameEdit1);
    preview->ShowModal();
}

void TMainForm::FlatSpeedButton2Click(ui::Component&) {
    // One copy serves the check, the proposed name and the writing, so all of them work on the
    // same path.
    std::wstring moviePath = FilenameEdit1.FileName();
    if (!MovieFileExists(moviePath)) {
        ui::ShowWarning(kChooseMovieFirst);
        return;
    }
    tss::PackageKind kind =
        RadioButton1.Checked() ? tss::PackageKind::ScreenSaver : tss::PackageKind::Distribution;
    // The same dialog object serves both kinds, so its filter and proposed name are set afresh on
    // every build.
    SaveDialog1.filter =
        kind == tss::PackageKind::ScreenSaver ? L"화면 보호기 파일|*.scr" : L"배포할 파일|*.exe";
    SaveDialog1.fileName = tss::ProposedPackageName(moviePath, kind);
    if (!SaveDialog1.Execute()) return;

    // The settled path can differ from the dialog's answer, so everything below uses outputPath
    // and not SaveDialog1.fileName.
    std::wstring outputPath = tss::SettledPackagePath(SaveDialog1.fileName, kind);
    // The dialog asked about the name it showed; a completed name was never shown.
    if (outputPath != SaveDialog1.fileName && MovieFileExists(outputPath) &&
        !ui::AskYesNo(ReplaceQuestion(outputPath)))
        return;

    // Throws on failure and nothing here catches it, so the success question below appears only
    // for a complete package.
    WritePackage(moviePath, outputPath, kind);

    if (ui::AskYesNo(kBuiltQuestion)) {
        // The quotes keep a path with spaces together: C:\My Files\a.scr becomes /select,"C:\My
        // Files\a.scr". Explorer then opens the folder with the file selected. A Windows file name
        // cannot contain a quote, so none needs escaping.
        std::wstring parameters = L"/select,\"" + outputPath + L"\"";
        ShellExecuteW(Handle(), L"open", L"explorer", parameters.c_str(), nullptr, SW_SHOWNORMAL);
    }
}
