#include "kit/SURLLabel.h"

#include "kit/OpenLink.h"

namespace kit {

TSURLLabel::TSURLLabel(ui::WinControl* parent) : TSSpeedLabel(parent) {}

void TSURLLabel::SetURL(const std::wstring& url) {
    url_ = url;
    SetCursor(url_.empty() ? ui::Cursor::Default : ui::Cursor::HandPoint);
}

void TSURLLabel::Click() {
    TSSpeedLabel::Click();
    if (!url_.empty()) OpenLink(*this, url_);
}

}  // namespace kit
