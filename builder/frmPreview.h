// The full-screen preview: the chosen movie over the whole screen, on top of
// everything and without a pointer, until the user moves the mouse, presses a
// button or a key. Input in the first second, before the first timer tick,
// is ignored.
#pragma once

#include "builder/ShockwaveEx.h"
#include "ui/FilenameEdit.h"
#include "ui/Form.h"
#include "ui/Timer.h"

class TPreviewForm : public ui::Form {
public:
    // chooser: where the movie path is read when the window first activates.
    TPreviewForm(ui::Form* owner, ui::FilenameEdit& chooser);

    TShockwaveFlashEx Flash;
    ui::Timer Timer1;

    // The pointer position recorded at the first tick, in screen pixels.
    int RecordedX() const { return X; }
    int RecordedY() const { return Y; }

private:
    void FormActivate(ui::Component& sender);
    void FormClose(ui::Component& sender, ui::CloseAction& action);
    void Timer1Timer(ui::Component& sender);
    void FormKeyDown(ui::Component& sender, WORD& key, ui::ShiftState shift);
    void FormMouseDown(ui::Component& sender, ui::MouseButton button, ui::ShiftState shift, int x,
                       int y);
    void FormMouseMove(ui::Component& sender, ui::ShiftState shift, int x, int y);

    ui::FilenameEdit& chooser_;
    int X = 0, Y = 0;
};
