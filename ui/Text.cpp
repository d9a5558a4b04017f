/*
 * Converts strings between UTF-16 and UTF-8, and integers to and from decimal text. The encoding
 * functions call the system twice, first to measure the result and then to fill a string of that
 * size.
 */
#include "ui/Text.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cwchar>

#include "ui/Exception.h"

namespace ui {

std::wstring Utf8ToWide(std::string_view text) {
    if (text.empty()) return {};
    // The explicit length means n includes no terminator: the two bytes C3 A9 give n = 1.
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

std::wstring IntToStr(long long value) { return std::to_wstring(value); }

int StrToInt(const std::wstring& text) {
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    long value = std::wcstol(begin, &end, 10);
    // wcstol accepts an empty string without complaint, so that is tested separately. "12x" fails
    // on *end, 3000000000 on errno because long has 32 bits on Windows.
    if (text.empty() || *end != L'\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
        throw ConvertError(L"'" + text + L"' is not a valid integer value");
    return static_cast<int>(value);
}

}  // namespace ui
