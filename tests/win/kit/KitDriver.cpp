/*
 * Lets the kit tests show a form, give it real mouse input and read back the pixels it painted.
 * The form lives in the test's own thread, so nothing is painted or handled unless messages are
 * pumped; that is why showing, moving, clicking and capturing all pump before they return or read.
 * Colours are compared as 0x00RRGGBB values, into which Rgb converts a COLORREF. ShellRecorder
 * stands in for the opening of links during its lifetime and records the calls.
 */
#include "KitDriver.h"

#include <gtest/gtest.h>

#include "kit/OpenLink.h"
#include "support/Pixels.h"

namespace kittest {

// The build callback runs inside the constructor, so it adds its controls before ShowForm sets the
// bounds and shows the window.
HostForm::HostForm(const std::function<void(HostForm&)>& build) {
    SetBorderStyle(ui::BorderStyle::None);
    SetColor(ui::clSilver);
    build(*this);
}

ui::FormPtr<HostForm> ShowForm(RECT bounds, const std::function<void(HostForm&)>& build) {
    auto form = ui::Form::Create<HostForm>(build);
    form->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left,
                    bounds.bottom - bounds.top);
    form->Show();
    HWND window = form->Handle();
    PumpUntil([&] { return IsWindowVisible(window) != FALSE; });
    // Forces a full paint of the form and its children now, so that a capture right after ShowForm
    // does not find unpainted areas.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(50);
    return form;
}

void MoveMouseTo(POINT screen) {
    EXPECT_TRUE(uitest::MoveMouseTo(screen))
        << "pointer did not reach " << screen.x << "," << screen.y;
    // Let the move message and the idle-time enter and leave check run.
    PumpFor(60);
}

void SendButton(Button button, bool down) {
    // Indexed by button and then by direction: right and down gives flags[1][1],
    // MOUSEEVENTF_RIGHTDOWN. Both tables rely on the enumeration's order left, right, middle.
    static const DWORD flags[3][2] = {{MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN},
                                      {MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_RIGHTDOWN},
                                      {MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_MIDDLEDOWN}};
    static const int keys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    int i = static_cast<int>(button);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags[i][down ? 1 : 0];
    SendInput(1, &input, sizeof input);
    // GetAsyncKeyState shows the state as soon as the system has taken the input, whether or not a
    // window has read the message. Only this wait can fail the test; the result of the next one is
    // ignored.
    bool sent = PumpUntil([&] { return (GetAsyncKeyState(keys[i]) < 0) == down; }, 3000);
    EXPECT_TRUE(sent) << "button input not taken";
    // The thread's button state changes when its window reads the message;
    // over no window of the tests it never does.
    PumpUntil([&] { return (GetKeyState(keys[i]) < 0) == down; }, 300);
    PumpFor(60);
}

POINT NeutralPoint() { return POINT{3, 3}; }

POINT ScreenPointOf(ui::Control& control, int x, int y) {
    return control.ClientToScreen(POINT{x, y});
}

std::vector<std::uint32_t> CaptureClient(HWND window, const RECT& rect) {
    PumpFor(30);
    // Without RDW_INVALIDATE only areas already marked for repainting are painted, so the capture
    // shows the control's own updates and a missing invalidation stays visible.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return wintest::WindowPixels(window, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top);
}

std::uint32_t Rgb(COLORREF color) {
    // A COLORREF keeps red in its lowest byte, so the order is reversed here: RGB(255, 0, 0) is
    // 0x0000FF and becomes 0xFF0000.
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

int CountColor(const std::vector<std::uint32_t>& pixels, COLORREF color) {
    std::uint32_t want = Rgb(color);
    int n = 0;
    for (auto p : pixels) n += p == want;
    return n;
}

ui::Picture SolidPicture(int width, int height, COLORREF color) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height,
                                      0xFF000000u | Rgb(color));
    return ui::Picture::FromPixels(width, height, pixels.data());
}

// Samples only the top-left pixel, which is enough for pictures of one colour such as those from
// SolidPicture. An empty picture gives nullopt.
std::optional<COLORREF> PictureColor(const ui::Picture& picture) {
    if (picture.Empty()) return std::nullopt;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, picture.Handle());
    COLORREF color = GetPixel(memory, 0, 0);
    SelectObject(memory, old);
    DeleteDC(memory);
    return color;
}

ShellRecorder::ShellRecorder(std::function<void(const Call&)> onCall) : onCall_(std::move(onCall)) {
    // The lambda holds this, so the recorder must stay alive and in place until its destructor
    // replaces the lambda. The call is stored before onCall_ runs, so the callback already finds
    // it recorded.
    kit::ReplaceShellOpen([this](HWND owner, const std::wstring& address) {
        calls_.push_back(Call{owner, address});
        if (onCall_) onCall_(calls_.back());
    });
}

ShellRecorder::~ShellRecorder() { kit::ReplaceShellOpen({}); }

// Releases buttons that an earlier test left pressed, and only those, so no stray release messages
// are sent. The pointer moves last; with a button still down the move would act as a drag.
void KitTest::ResetInput() {
    for (Button b : {Button::Left, Button::Right, Button::Middle}) {
        static const int keys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        if (GetAsyncKeyState(keys[static_cast<int>(b)]) < 0) SendButton(b, false);
    }
    MoveMouseTo(NeutralPoint());
}

}  // namespace kittest
