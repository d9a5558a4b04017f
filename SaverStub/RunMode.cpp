#include "SaverStub/RunMode.h"

TRunMode RunMode = rmSettings;
HWND PreviewParent = nullptr;
std::wstring ModeSwitch;

namespace {

std::wstring UpperCaseAscii(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

}  // namespace

TRunMode RunModeFromParameters(const std::vector<std::wstring>& parameters) {
    if (parameters.empty()) return rmSettings;
    ModeSwitch = UpperCaseAscii(parameters.front());
    if (!ModeSwitch.empty()) ModeSwitch.erase(0, 1);
    // A first parameter of one character, or an empty one, names no mode: it
    // opens the settings, as a start without any parameter does.
    if (ModeSwitch.empty()) return rmSettings;
    switch (ModeSwitch.front()) {
        case L'C':
            return rmSettings;
        case L'P':
            return rmPreview;
        default:
            return rmSaver;
    }
}
