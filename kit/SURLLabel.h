// A hover label that opens a web address through the shell when clicked.
#pragma once

#include <string>

#include "kit/SSpeedLabel.h"

namespace kit {

class TSURLLabel : public TSSpeedLabel {
public:
    explicit TSURLLabel(ui::WinControl* parent);

    const std::wstring& URL() const { return url_; }
    // A non-empty address shows the hand cursor, an empty one the default
    // cursor, over whatever cursor was set before.
    void SetURL(const std::wstring& url);

    // Fires OnClick, then opens the address (if any).
    void Click() override;

private:
    std::wstring url_;
};

}  // namespace kit
