// What the kit tests share: a borderless form built like a program's form
// (controls made in its constructor, then the Loaded hooks), real input
// through SendInput, the message loop pumped until a condition holds, the
// screen read back, and a stand-in for the shell call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/FrameworkPump.h"
#include "ui/Form.h"

namespace kittest {

class HostForm : public ui::Form {
public:
    // build makes the controls, as a form's constructor would.
    explicit HostForm(const std::function<void(HostForm&)>& build);
};

// A shown borderless form at the given screen bounds, with a plain colour.
ui::FormPtr<HostForm> ShowForm(RECT bounds, const std::function<void(HostForm&)>& build);

using uitest::PumpFor;
using uitest::PumpUntil;

enum class Button { Left, Right, Middle };
// Moves the pointer to a screen point, expects the system to have it there,
// then lets the loop's enter and leave check run.
void MoveMouseTo(POINT screen);
// Presses or releases a button through SendInput, then lets the loop run
// until the message has been handled.
void SendButton(Button button, bool down);
// A point where no window of the tests lies.
POINT NeutralPoint();
// The screen point of a control's client point.
POINT ScreenPointOf(ui::Control& control, int x, int y);

// The pixels (0x00RRGGBB, row by row) of a rectangle of a window's client
// area as the screen shows it, after pending paints have run.
std::vector<std::uint32_t> CaptureClient(HWND window, const RECT& rect);
// How many pixels of a capture have exactly this colour.
int CountColor(const std::vector<std::uint32_t>& pixels, COLORREF color);
// 0x00RRGGBB of a COLORREF.
std::uint32_t Rgb(COLORREF color);

// A picture filled with one colour (a COLORREF).
ui::Picture SolidPicture(int width, int height, COLORREF color);
// The colour of a picture's top-left pixel (a COLORREF), none for an empty picture.
std::optional<COLORREF> PictureColor(const ui::Picture& picture);

// Records every address handed to the shell while it lives, in place of the
// system's shell call.
class ShellRecorder {
public:
    struct Call {
        HWND owner;
        std::wstring address;
    };
    // onCall runs at each call (after it is recorded), e.g. to log its order.
    explicit ShellRecorder(std::function<void(const Call&)> onCall = {});
    ~ShellRecorder();
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;
    const std::vector<Call>& Calls() const { return calls_; }

private:
    std::vector<Call> calls_;
    std::function<void(const Call&)> onCall_;
};

// Base of the kit test fixtures: the pointer starts and ends at the neutral
// point with every button up.
class KitTest {
protected:
    static void ResetInput();
};

}  // namespace kittest
