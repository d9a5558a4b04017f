// An image button that opens a web address through the shell when clicked.
#pragma once

#include <string>

#include "kit/SSpeedImage.h"

namespace kit {

class TSURLImage : public TSSpeedImage {
public:
    explicit TSURLImage(ui::WinControl* parent);

    const std::wstring& URL() const { return url_; }
    // A non-empty address shows the hand cursor, an empty one the default
    // cursor, over whatever cursor was set before.
    void SetURL(const std::wstring& url);

    // Fires OnClick, then opens the address (if any), while the pressed
    // picture is still shown.
    void Click() override;

private:
    std::wstring url_;
};

}  // namespace kit
