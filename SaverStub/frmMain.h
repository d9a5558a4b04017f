// The screen saver window: full screen in saver mode, a disabled child of the
// display settings' preview area in preview mode. It plays the movie behind
// the program's image and closes on input by the exit rules of the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "flash/ShockwaveFlash.h"
#include "kit/SImagePanel.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/SoundVolume.h"
#include "ui/Timer.h"
#include "ui/WindowHook.h"

class TMainForm : public ui::Form {
public:
    explicit TMainForm(
        std::unique_ptr<ui::SoundVolume> volume = std::make_unique<ui::SystemSoundVolume>());
    ~TMainForm() override;

    void WndProc(ui::Message& message) override;

    // Stops the movie, releases the mouse and closes the window.
    void StopSaver();

    ui::Label Label1;  // the notice shown in saver mode when there is no player
    // The date and time panel near the top right corner, cut to its note
    // picture; shown in saver mode when IsDate is set.
    kit::TSImagePanel SImagePanel1;
    ui::Label lblDate;
    ui::Label lblTime;
    ui::Timer Timer1;  // the clock's tick; also restarts a movie that stopped

    std::unique_ptr<flash::TShockwaveFlash> Flash;  // null: no player
    int StartX = -1, StartY = -1;                   // first mouse position since activation
    std::unique_ptr<ui::WindowProcHook>
        FlashHook;  // the control's procedure, routed through FlashWndProc
    bool IsDate = true, IsNoSound = false, IsExitMouseMove = true, IsExitMouseClick = true,
         IsExitKeyDown = true;
    // The levels found at creation; nothing for a device whose level could not be read.
    std::optional<std::uint8_t> CdVolume, MidiVolume, WaveVolume;
    std::wstring TempFileName;  // the movie's temporary file, made by LoadPayload

protected:
    void CreateParams(ui::WindowParams& params) override;

private:
    void FormCreate(ui::Component& sender);
    void FormActivate(ui::Component& sender);
    void FormClose(ui::Component& sender, ui::CloseAction& action);
    void FormDestroy(ui::Component& sender);
    void FormKeyDown(ui::Component& sender, WORD& key, ui::ShiftState shift);
    void FormMouseDown(ui::Component& sender, ui::MouseButton button, ui::ShiftState shift, int x,
                       int y);
    void FormMouseMove(ui::Component& sender, ui::ShiftState shift, int x, int y);
    void Timer1Timer(ui::Component& sender);
    LRESULT FlashWndProc(UINT message, WPARAM wParam, LPARAM lParam);

    void CreatePlayer();
    void SetUpClockPanel();
    void SilenceVolumes();
    void RestoreVolumes();

    std::unique_ptr<ui::SoundVolume> volume_;
};
