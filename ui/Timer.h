// A timer that calls OnTimer every Interval milliseconds while Enabled.
#pragma once

#include "ui/Control.h"

namespace ui {

class Timer : public Component {
public:
    Timer() = default;
    ~Timer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned milliseconds);

    NotifyEvent OnTimer;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void Update();

    bool enabled_ = false;
    unsigned interval_ = 1000;
    WindowHandle window_;  // a message-only window that receives the ticks
};

}  // namespace ui
