#include "kit/SURLImage.h"

#include "kit/OpenLink.h"

namespace kit {

TSURLImage::TSURLImage(ui::WinControl* parent) : TSSpeedImage(parent) {}

void TSURLImage::SetURL(const std::wstring& url) {
    url_ = url;
    SetCursor(url_.empty() ? ui::Cursor::Default : ui::Cursor::HandPoint);
}

void TSURLImage::Click() {
    TSSpeedImage::Click();
    if (!url_.empty()) OpenLink(*this, url_);
}

}  // namespace kit
