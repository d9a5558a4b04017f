#include "SaverStub/frmOption.h"

TOptionForm::TOptionForm() {
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetPosition(ui::FormPosition::ScreenCenter);
    SetCaption(L"환경 설정");
    SetClientSize(515, 342);
    SetKeyPreview(true);
    OnKeyDown = [this](ui::Component&, WORD& key, ui::ShiftState) {
        if (key == VK_ESCAPE) Close();
    };
}
