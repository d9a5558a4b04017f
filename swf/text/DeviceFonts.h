#pragma once
// The device fonts a player draws with: font files the host serves, read by
// our TrueType reader once and kept. A character the chosen font lacks comes
// from a fallback chain: Hangul from a Korean font, then the sans-serif
// device font, then the Korean font for anything else it has.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "../host/Host.h"
#include "TrueTypeFont.h"

namespace swf {

// The Windows Korean face the fallback asks the host for; a host without it
// maps the name to a Korean font it has.
inline constexpr std::string_view kKoreanFallbackFace = "\xea\xb5\xb4\xeb\xa6\xbc";

class DeviceFonts {
public:
    // `host` may be null: then no device font exists.
    explicit DeviceFonts(const Host* host) : host_(host) {}

    // The font for a face and style; null when the host has none or its file is unusable.
    TrueTypeFont* font(std::string_view face, bool bold, bool italic);
    // The font that draws `c`: `primary` when it has the glyph, else the
    // first of the fallback chain that has it; `primary` when none does.
    TrueTypeFont* fontFor(char32_t c, TrueTypeFont* primary, bool bold, bool italic);

private:
    const Host* host_;
    std::map<std::string, std::unique_ptr<TrueTypeFont>> fonts_;  // null: tried, none
};

}  // namespace swf
