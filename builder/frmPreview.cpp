#include "builder/frmPreview.h"

#include <cstdlib>

#include "ui/Cursor.h"

namespace {
// A pointer that drifts by this much or less along both axes does not end the preview.
constexpr int kMoveTolerance = 2;
}  // namespace

TPreviewForm::TPreviewForm(ui::Form* owner, ui::FilenameEdit& chooser)
    : ui::Form(owner), Flash(this), chooser_(chooser) {
    using namespace std::placeholders;
    SetBorderStyle(ui::BorderStyle::None);
    SetCaption(L"미리보기");
    SetColor(ui::clBlack);
    SetKeyPreview(true);
    SetPosition(ui::FormPosition::ScreenCenter);
    SetClientSize(264, 107);  // activation replaces it by the full screen

    Flash.SetAlign(ui::Align::Client);
    Flash.SetLoop(true);
    Flash.SetScaleMode(0);
    Flash.SetMenu(true);
    // The player's events are bound at the first tick too: bound now, a move
    // over the small window before the capture would close it at once.

    // A left click must not take the capture the whole preview holds.
    captureOnLeftPress_ = false;

    Timer1.SetEnabled(false);
    Timer1.SetInterval(1000);
    Timer1.OnTimer = std::bind(&TPreviewForm::Timer1Timer, this, _1);

    OnActivate = std::bind(&TPreviewForm::FormActivate, this, _1);
    OnClose = std::bind(&TPreviewForm::FormClose, this, _1, _2);
}

void TPreviewForm::FormActivate(ui::Component&) {
    OnActivate = nullptr;  // switching away and back repeats nothing
    ui::HideMouseCursor();
    SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The capture keeps the mouse away from the player until the preview is armed.
    SetMouseCapture(true);
    // The timer starts first: a movie that fails to load must still leave a
    // preview that input can close, not a full-screen window holding the mouse.
    Timer1.SetEnabled(true);
    Flash.LoadMovie(0, chooser_.FileName());
}

void TPreviewForm::Timer1Timer(ui::Component&) {
    using namespace std::placeholders;
    if (!OnKeyDown) {  // the first tick arms the exit rules
        POINT p{};
        GetCursorPos(&p);
        X = p.x;
        Y = p.y;
        OnKeyDown = std::bind(&TPreviewForm::FormKeyDown, this, _1, _2, _3);
        OnMouseDown = std::bind(&TPreviewForm::FormMouseDown, this, _1, _2, _3, _4, _5);
        OnMouseMove = std::bind(&TPreviewForm::FormMouseMove, this, _1, _2, _3, _4);
        Flash.OnMouseDown = std::bind(&TPreviewForm::FormMouseDown, this, _1, _2, _3, _4, _5);
        Flash.OnMouseMove = std::bind(&TPreviewForm::FormMouseMove, this, _1, _2, _3, _4);
    }
    if (!Flash.IsPlaying()) Flash.Play();
}

void TPreviewForm::FormKeyDown(ui::Component&, WORD&, ui::ShiftState) { Close(); }

void TPreviewForm::FormMouseDown(ui::Component&, ui::MouseButton, ui::ShiftState, int, int) {
    Close();
}

// The window and the player both start at the screen's top-left corner, so
// their coordinates compare directly with the recorded screen position.
void TPreviewForm::FormMouseMove(ui::Component&, ui::ShiftState, int x, int y) {
    if (std::abs(x - X) > kMoveTolerance || std::abs(y - Y) > kMoveTolerance) Close();
}

void TPreviewForm::FormClose(ui::Component&, ui::CloseAction&) {
    Timer1.SetEnabled(false);
    SetMouseCapture(false);
    ui::ShowMouseCursor();
}
