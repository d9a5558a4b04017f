// The player control: a child window that plays a movie with our engine and
// offers the calls the programs make on a player (load, play, stop, the
// playing state, loop, scale mode, background colour, menu).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "flash/DibSurface.h"
#include "flash/FrameClock.h"
#include "flash/WaveOutput.h"
#include "ui/Control.h"
#include "ui/Exception.h"

namespace swf {
class Host;
class Player;
}  // namespace swf

namespace flash {

// Creating the control failed: there is no player.
class PlayerUnavailable : public ui::Exception {
public:
    using ui::Exception::Exception;
};

// Set to a non-empty value, this environment variable makes every creation of
// the control fail, so the programs' "no player" paths can be exercised.
inline constexpr wchar_t PlayerUnavailableVariable[] = L"TAMBER_PLAYER_UNAVAILABLE";

class TShockwaveFlash : public ui::WinControl {
public:
    // The owner is also the control's parent; place it with SetBounds or SetAlign.
    // Raises PlayerUnavailable when the control cannot be made.
    explicit TShockwaveFlash(ui::WinControl* owner);
    ~TShockwaveFlash() override;

    // Loads the movie file at `path` into `layer` (only layer 0 is shown) and
    // starts it. Raises a file error when the file cannot be read; bytes that are
    // no playable movie leave an empty stage, as an empty file does.
    void LoadMovie(int layer, const std::wstring& path);
    void Play();
    void Stop();
    bool IsPlaying() const;

    // Whether the movie starts over after its last frame (default true).
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // 0 show all, 1 no border, 2 exact fit, 3 no scale.
    int ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int mode);
    // 0xRRGGBB, or -1 for the movie's own colour.
    int BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(int color);
    // Whether a right click opens the control's own menu (default true).
    bool Menu() const { return menu_; }
    void SetMenu(bool menu) { menu_ = menu; }

    void WndProc(ui::Message& message) override;
    void Paint(ui::Canvas& canvas) override;

protected:
    void HandleCreated() override;
    void BoundsChanged() override;

private:
    static ui::WinControl* CheckAvailable(ui::WinControl* owner);
    void StartFrameTimer();
    void OnFrameTimer();
    void DrawFrame();
    void ShowMenu(POINT screenPoint);
    // Mouse, keys and typed text reach the movie (its buttons, listeners and
    // input fields) as well as the control's own handling.
    void ForwardInput(const ui::Message& m);
    // Sound out while a movie plays; silent when there is no device.
    void StartSound();

    std::shared_ptr<swf::Host> host_;
    std::unique_ptr<swf::Player> player_;
    DibSurface surface_;
    FrameClock clock_;
    WaveOutput sound_;
    bool loop_ = true;
    int scaleMode_ = 0;
    int backgroundColor_ = -1;
    bool menu_ = true;
    wchar_t highSurrogate_ = 0;  // the first half of a character typed in two messages
};

}  // namespace flash
