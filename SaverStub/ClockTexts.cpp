#include "SaverStub/ClockTexts.h"

namespace {

std::wstring TwoDigits(int value) {
    return std::wstring{wchar_t(L'0' + value / 10 % 10), wchar_t(L'0' + value % 10)};
}

}  // namespace

std::wstring ClockDateText(const SYSTEMTIME& time) {
    return std::to_wstring(time.wMonth) + L"." + std::to_wstring(time.wDay);
}

std::wstring ClockTimeText(const SYSTEMTIME& time, const std::wstring& separator) {
    return TwoDigits(time.wHour) + separator + TwoDigits(time.wMinute);
}

std::wstring SystemTimeSeparator() {
    wchar_t text[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, text, 8) > 1) return text;
    return L":";
}
