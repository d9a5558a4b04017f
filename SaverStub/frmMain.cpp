#include "SaverStub/frmMain.h"

#include <cstdlib>

#include "SaverStub/BitmapRegion.h"
#include "SaverStub/ClockTexts.h"
#include "SaverStub/Payload.h"
#include "SaverStub/RunMode.h"
#include "SaverStub/SettingsStore.h"
#include "ui/Cursor.h"
#include "ui/Exception.h"

namespace {

constexpr wchar_t kNoPlayerNotice[] =
    L"Macromedia Flash Player 가 설치되어 있지 않습니다. \r\n\r\n"
    L"http://www.macromedia.com 에 방문 하시면 손쉽게 설치할 수 있습니다.";

// The panel keeps these distances to the top and right edges of the window.
constexpr int kPanelTop = 6, kPanelRightGap = 10;
constexpr int kPanelWidth = 46, kPanelHeight = 69;
// Outside the note, the picture has this colour (red 255, green 0, blue 234).
constexpr ui::Color kNoteKeyColor = 0x00EA00FF;

void SetUpClockLabel(ui::Label& label, int top, int fontHeight, ui::Color color) {
    label.SetAutoSize(false);
    label.SetBounds(0, top, 47, 16);
    label.SetAlignment(ui::Alignment::Center);
    label.SetLayout(ui::TextLayout::Center);
    label.SetTransparent(true);
    ui::Font font;
    font.name = L"MS Sans Serif";
    font.height = -fontHeight;
    font.bold = true;
    font.color = color;
    label.SetFont(font);
}

}  // namespace

TMainForm::TMainForm(std::unique_ptr<ui::SoundVolume> volume)
    : Label1(this),
      SImagePanel1(this),
      lblDate(&SImagePanel1),
      lblTime(&SImagePanel1),
      volume_(std::move(volume)) {
    SetBorderStyle(ui::BorderStyle::None);
    SetColor(ui::clBlack);
    SetCaption(L"Tamber Screen Saver");
    SetKeyPreview(true);
    SetClientSize(598, 92);

    Label1.SetAutoSize(false);
    Label1.SetAlign(ui::Align::Client);
    Label1.SetAlignment(ui::Alignment::Center);
    Label1.SetLayout(ui::TextLayout::Center);
    Label1.SetWordWrap(true);
    Label1.SetTransparent(true);
    ui::Font font;
    font.name = L"MS Sans Serif";
    font.height = -16;
    font.bold = true;
    font.color = ui::clWhite;
    Label1.SetFont(font);
    Label1.SetCaption(kNoPlayerNotice);
    Label1.Hide();
    // The label covers the window; input over it obeys the same exit rules.
    Label1.OnMouseDown = [this](ui::Component& s, ui::MouseButton b, ui::ShiftState sh, int x,
                                int y) {
        FormMouseDown(s, b, sh, x + Label1.Left(), y + Label1.Top());
    };
    Label1.OnMouseMove = [this](ui::Component& s, ui::ShiftState sh, int x, int y) {
        FormMouseMove(s, sh, x + Label1.Left(), y + Label1.Top());
    };

    SImagePanel1.SetBounds(598 - kPanelRightGap - kPanelWidth, kPanelTop, kPanelWidth,
                           kPanelHeight);
    SImagePanel1.SetDragForm(false);
    SImagePanel1.SetAutoSize(false);
    SImagePanel1.SetEraseBkgnd(true);
    SImagePanel1.Hide();
    try {
        SImagePanel1.SetPicture(ui::Bitmap::FromResource(ui::ModuleInstance(), L"CLOCKNOTE"));
    } catch (const ui::ResourceError&) {
        // Only a host without the runtime's resources (the tests) lacks it:
        // the panel then paints plain and stays rectangular.
    }
    SetUpClockLabel(lblDate, 18, 13, ui::clWindowText);
    SetUpClockLabel(lblTime, 37, 11, ui::clBlue);

    Timer1.SetInterval(1000);
    Timer1.OnTimer = [this](ui::Component& s) { Timer1Timer(s); };

    OnCreate = [this](ui::Component& s) { FormCreate(s); };
    OnActivate = [this](ui::Component& s) { FormActivate(s); };
    OnClose = [this](ui::Component& s, ui::CloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](ui::Component& s) { FormDestroy(s); };
    OnKeyDown = [this](ui::Component& s, WORD& k, ui::ShiftState sh) { FormKeyDown(s, k, sh); };
    OnMouseDown = [this](ui::Component& s, ui::MouseButton b, ui::ShiftState sh, int x, int y) {
        FormMouseDown(s, b, sh, x, y);
    };
    OnMouseMove = [this](ui::Component& s, ui::ShiftState sh, int x, int y) {
        FormMouseMove(s, sh, x, y);
    };
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateParams(ui::WindowParams& params) {
    ui::Form::CreateParams(params);
    if (RunMode == rmPreview) {
        // Child, visible, disabled and the low bit, replacing the form's style bits.
        params.style = 0x58000080;
        params.parent = PreviewParent;
    }
}

void TMainForm::FormCreate(ui::Component&) {
    SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // In front of every window that is not topmost itself (no effect on a preview child).
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    SaverSettings settings = ReadSettings();
    IsDate = settings.IsDate;
    IsNoSound = settings.IsNoSound;
    IsExitMouseMove = settings.IsExitMouseMove;
    IsExitMouseClick = settings.IsExitMouseClick;
    IsExitKeyDown = settings.IsExitKeyDown;

    CdVolume = volume_->Volume(ui::SoundDevice::Cd);
    MidiVolume = volume_->Volume(ui::SoundDevice::Midi);
    WaveVolume = volume_->Volume(ui::SoundDevice::Wave);
    if (IsNoSound && RunMode == rmSaver) SilenceVolumes();

    CreatePlayer();

    if (IsDate && RunMode == rmSaver) SetUpClockPanel();
}

// Creates, places and hooks the player control and loads the movie. Any
// failure leaves no player: in saver mode the notice shows instead.
void TMainForm::CreatePlayer() {
    try {
        Flash = std::make_unique<flash::TShockwaveFlash>(this);
        Flash->SetAlign(ui::Align::Client);
        FlashHook = std::make_unique<ui::WindowProcHook>(
            Flash->Handle(), [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
                return FlashWndProc(message, wParam, lParam);
            });
        LoadPayload(*this);
    } catch (...) {
        // A control that was made already is unhooked and its temporary file
        // deleted before the control goes, so FlashWndProc never runs without
        // a control and nothing is left behind in the temporary folder.
        FlashHook.reset();
        if (!TempFileName.empty()) {
            DeleteFileW(TempFileName.c_str());
            TempFileName.clear();
        }
        Flash.reset();
        if (RunMode == rmSaver) Label1.Show();
    }
}

// Shows the date and time panel over the movie, cut to its note, and starts the clock.
void TMainForm::SetUpClockPanel() {
    Timer1Timer(Timer1);
    // Anchored to the top and right edges of the full-screen window.
    SImagePanel1.SetBounds(ClientWidth() - kPanelRightGap - kPanelWidth, kPanelTop, kPanelWidth,
                           kPanelHeight);
    // In front of the player control, which was created after the panel.
    SetWindowPos(SImagePanel1.Handle(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ui::RegionHandle region =
        BuildBitmapRegion(SImagePanel1.GetPicture().Handle(), kNoteKeyColor, ui::clBlack, 0);
    // A null region leaves the panel rectangular.
    if (region) SImagePanel1.SetWindowRegion(std::move(region));
    SImagePanel1.Show();
    Timer1.SetEnabled(true);
}

void TMainForm::SilenceVolumes() {
    volume_->SetVolume(ui::SoundDevice::Cd, 0);
    volume_->SetVolume(ui::SoundDevice::Midi, 0);
    volume_->SetVolume(ui::SoundDevice::Wave, 0);
}

void TMainForm::RestoreVolumes() {
    if (CdVolume) volume_->SetVolume(ui::SoundDevice::Cd, *CdVolume);
    if (MidiVolume) volume_->SetVolume(ui::SoundDevice::Midi, *MidiVolume);
    if (WaveVolume) volume_->SetVolume(ui::SoundDevice::Wave, *WaveVolume);
}

void TMainForm::FormActivate(ui::Component&) {
    if (RunMode == rmSaver) ui::HideMouseCursor();
    StartX = -1;
    StartY = -1;
    SetMouseCapture(true);
}

void TMainForm::FormMouseMove(ui::Component&, ui::ShiftState, int x, int y) {
    if (StartX == -1 && StartY == -1) {
        StartX = x;
        StartY = y;
        return;
    }
    bool rule = RunMode != rmSaver || IsExitMouseMove;
    // Both axes must move by 3 pixels or more.
    if (rule && std::abs(x - StartX) > 2 && std::abs(y - StartY) > 2) StopSaver();
}

void TMainForm::FormMouseDown(ui::Component&, ui::MouseButton, ui::ShiftState, int, int) {
    if (RunMode != rmSaver || IsExitMouseClick) StopSaver();
}

void TMainForm::FormKeyDown(ui::Component&, WORD& key, ui::ShiftState) {
    if (RunMode != rmSaver || IsExitKeyDown || key == VK_ESCAPE) StopSaver();
}

LRESULT TMainForm::FlashWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && IsExitKeyDown) StopSaver();
    if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && IsExitMouseClick) StopSaver();
    return FlashHook->CallOld(message, wParam, lParam);
}

void TMainForm::StopSaver() {
    if (Flash) {
        Timer1.SetEnabled(false);
        Flash->Stop();
    }
    SetMouseCapture(false);
    Close();
}

void TMainForm::WndProc(ui::Message& message) {
    if (message.msg == WM_DESTROY || message.msg == WM_CLOSE) Close();
    ui::Form::WndProc(message);
}

void TMainForm::FormClose(ui::Component&, ui::CloseAction&) { ui::ShowMouseCursor(); }

void TMainForm::FormDestroy(ui::Component&) {
    Timer1.SetEnabled(false);
    if (Flash) {
        try {
            FlashHook.reset();  // puts the control's own procedure back
            DeleteFileW(TempFileName.c_str());
        } catch (...) {
        }
    }
    if (IsNoSound) RestoreVolumes();
}

void TMainForm::Timer1Timer(ui::Component&) {
    // Each label reads the clock by itself.
    SYSTEMTIME now;
    GetLocalTime(&now);
    lblDate.SetCaption(ClockDateText(now));
    GetLocalTime(&now);
    lblTime.SetCaption(ClockTimeText(now, SystemTimeSeparator()));
    if (Flash && !Flash->IsPlaying()) Flash->Play();
}
