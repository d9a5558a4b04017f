// Conversions between the UTF-16 strings of the user interface and UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace ui {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// Text of an integer in decimal; ToInt throws ConvertError for text that is not one.
std::wstring IntToStr(long long value);
int StrToInt(const std::wstring& text);

}  // namespace ui
