#include "kit/OpenLink.h"

#include <shellapi.h>

#include <utility>

#include "ui/Exception.h"
#include "ui/Form.h"

namespace kit {

namespace {

void SystemShellOpen(HWND owner, const std::wstring& address) {
    ShellExecuteW(owner, L"open", address.c_str(), nullptr, nullptr, SW_SHOW);
}

ShellOpen& CurrentShellOpen() {
    static ShellOpen open = &SystemShellOpen;
    return open;
}

}  // namespace

void OpenLink(ui::Control& control, const std::wstring& address) {
    ui::Form* form = control.ParentForm();
    if (form == nullptr) throw ui::Exception(L"Control has no parent window");
    HWND owner = form->Handle();
    ShellOpen open = CurrentShellOpen();  // a copy: the call may replace it
    open(owner, address);
}

ShellOpen ReplaceShellOpen(ShellOpen open) {
    if (!open) open = &SystemShellOpen;
    return std::exchange(CurrentShellOpen(), std::move(open));
}

}  // namespace kit
