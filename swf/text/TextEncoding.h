#pragma once
// Text as the engine passes it around: UTF-8 strings from the movie and the
// script machine, UTF-32 inside text fields, and markup (HTML text, XML) that
// escapes the five characters it reserves.
#include <string>
#include <string_view>

namespace swf {

// UTF-8 to code points; each byte of a malformed sequence becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);
// One code point as UTF-8; NUL, surrogates and values past U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t c);
std::string encodeUtf8(std::u32string_view text);

// `text` with < > & " ' written as entities; other bytes pass unchanged, so
// UTF-8 stays UTF-8.
void appendMarkupEscaped(std::string& out, std::string_view text);
std::string markupEscaped(std::string_view text);

}  // namespace swf
