#include "NameCase.h"

#include <cstdint>

#include "../text/TextEncoding.h"

namespace swf::avm1 {

namespace {

// Pairs where the capital is the even code point and the small the odd one.
bool inEvenPairs(uint32_t c) {
    return (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x1DE && c <= 0x1EF) ||
           (c >= 0x1F8 && c <= 0x21F) || (c >= 0x222 && c <= 0x233) || (c >= 0x3DA && c <= 0x3EF) ||
           (c >= 0x460 && c <= 0x481) || (c >= 0x48C && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4F5) ||
           c == 0x4F8 || (c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EF9);
}

// Pairs where the capital is the odd code point.
bool inOddPairs(uint32_t c) {
    return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || (c >= 0x1CD && c <= 0x1DC) ||
           (c >= 0x4C1 && c <= 0x4C4) || c == 0x4C7 || c == 0x4CB;
}

uint32_t lower(uint32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (inEvenPairs(c)) return c | 1;
    if (inOddPairs(c)) return c & 1 ? c + 1 : c;
    switch (c) {
        case 0x178:
            return 0xFF;
        case 0x1C4:
        case 0x1C5:
            return 0x1C6;
        case 0x1C7:
        case 0x1C8:
            return 0x1C9;
        case 0x1CA:
        case 0x1CB:
            return 0x1CC;
        case 0x1F1:
        case 0x1F2:
            return 0x1F3;
        case 0x386:
            return 0x3AC;
        case 0x38C:
            return 0x3CC;
        default:
            break;
    }
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x531 && c <= 0x556) return c + 48;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    return c;
}

}  // namespace

std::string foldNameCase(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        auto b = static_cast<unsigned char>(name[i]);
        // Two- and three-byte sequences are folded; anything else is kept as it is.
        if ((b & 0xE0) == 0xC0 && i + 1 < name.size() && (name[i + 1] & 0xC0) == 0x80) {
            appendUtf8(out, lower(((b & 0x1Fu) << 6) | (name[i + 1] & 0x3Fu)));
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < name.size() && (name[i + 1] & 0xC0) == 0x80 &&
                   (name[i + 2] & 0xC0) == 0x80) {
            appendUtf8(out, lower(((b & 0x0Fu) << 12) | ((name[i + 1] & 0x3Fu) << 6) |
                                  (name[i + 2] & 0x3Fu)));
            i += 3;
        } else {
            out += b < 0x80 ? char(lower(b)) : char(b);
            ++i;
        }
    }
    return out;
}

bool sameNameFolded(std::string_view a, std::string_view b) {
    bool ascii = true;
    for (char c : a) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    for (char c : b) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) return foldNameCase(a) == foldNameCase(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace swf::avm1
