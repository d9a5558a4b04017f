/*
 * Gives a push button its picture through a one-image list that this object owns, since the button
 * only refers to the list it is handed.
 */
#include "ui/ButtonImage.h"

#include "ui/Exception.h"

namespace ui {

ButtonImage::~ButtonImage() {
    if (list_ != nullptr) ImageList_Destroy(list_);
}

void ButtonImage::Attach(Button& button, const Bitmap& picture) {
    if (list_ != nullptr) ImageList_Destroy(list_);
    list_ = ImageList_Create(picture.Width(), picture.Height(), ILC_COLOR32, 1, 0);
    if (list_ == nullptr) ThrowLastError(L"ImageList_Create");
    ImageList_Add(list_, picture.Handle(), nullptr);
    BUTTON_IMAGELIST images{};
    images.himl = list_;
    // Keeps 8 pixels free at the left of the picture.
    images.margin = RECT{8, 0, 0, 0};
    images.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    SendMessageW(button.Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
}

}  // namespace ui
