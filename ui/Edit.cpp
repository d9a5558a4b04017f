/*
 * Builds a text box and a status bar on stock window classes. The constructors switch off the
 * framework's child painting and left-press capture, and CreateParams then names the system class.
 * Values set before the window exists are kept in members and reach it at creation; later changes
 * are also sent as messages.
 */
#include "ui/Edit.h"

#include <commctrl.h>

namespace ui {

Edit::Edit(WinControl* parent) : WinControl(parent) {
    SetTabStop(true);
    SetColor(clWindow);
    SetCursor(Cursor::Default);
    captureOnLeftPress_ = false;
    clickOnLeftRelease_ = false;
    ownsChildPaint_ = false;
}

void Edit::CreateParams(WindowParams& params) {
    WinControl::CreateParams(params);
    params.className = L"EDIT";
    params.style &= ~WS_CLIPCHILDREN;
    params.style |= ES_AUTOHSCROLL | (readOnly_ ? ES_READONLY : 0);
    params.exStyle |= WS_EX_CLIENTEDGE;
}

std::wstring Edit::Text() {
    if (!HandleAllocated()) return Caption();
    int length = GetWindowTextLengthW(Handle());
    // One extra character takes the terminator GetWindowTextW writes: for "abc" the length is 3,
    // the buffer 4, and the resize drops the NUL again.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(Handle(), text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

void Edit::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, readOnly, 0);
}

void Edit::CommandNotify(WORD code) {
    if (code == EN_CHANGE) Fire(OnChange, *this);
}

StatusBar::StatusBar(WinControl* parent) : WinControl(parent) {
    ownsChildPaint_ = false;
    captureOnLeftPress_ = false;
    SetBounds(0, 0, 0, 19);
    SetAlign(Align::Bottom);
}

void StatusBar::CreateParams(WindowParams& params) {
    WinControl::CreateParams(params);
    params.className = STATUSCLASSNAMEW;
    params.style &= ~WS_CLIPCHILDREN;
    // The two CCS styles stop the bar from sizing and placing itself, leaving its bounds to the
    // framework.
    params.style |= CCS_NORESIZE | CCS_NOPARENTALIGN | SBARS_SIZEGRIP;
}

void StatusBar::HandleCreated() {
    WinControl::HandleCreated();
    SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
    // Delivers text that SetSimpleText could only store while there was no window.
    SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(text_.c_str()));
}

void StatusBar::SetSimpleText(const std::wstring& text) {
    text_ = text;
    if (HandleAllocated())
        SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(text_.c_str()));
}

void StatusBar::BoundsChanged() {
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, TRUE);
}

}  // namespace ui
