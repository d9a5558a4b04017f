#include "NativeFonts.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <fstream>
#include <iterator>

namespace native {

namespace {

struct Alias {
    std::string_view face, family;
};

// Faces a movie names that fontconfig would not map to what they look like.
constexpr std::array kAliases = {
    Alias{"_sans", "Liberation Sans"},
    Alias{"_serif", "Liberation Serif"},
    Alias{"_typewriter", "Liberation Mono"},
    Alias{"Arial", "Liberation Sans"},
    Alias{"Times New Roman", "Liberation Serif"},
    Alias{"Courier New", "Liberation Mono"},
    Alias{"\xea\xb5\xb4\xeb\xa6\xbc", "NanumGothic"},                           // Gulim
    Alias{"\xea\xb5\xb4\xeb\xa6\xbc\xec\xb2\xb4", "NanumGothicCoding"},         // GulimChe
    Alias{"\xeb\x8f\x8b\xec\x9b\x80", "NanumGothic"},                           // Dotum
    Alias{"\xeb\x8f\x8b\xec\x9b\x80\xec\xb2\xb4", "NanumGothicCoding"},         // DotumChe
    Alias{"\xeb\xa7\x91\xec\x9d\x80 \xea\xb3\xa0\xeb\x94\x95", "NanumGothic"},  // Malgun Gothic
    Alias{"\xeb\xb0\x94\xed\x83\x95", "NanumMyeongjo"},                         // Batang
    Alias{"\xea\xb6\x81\xec\x84\x9c", "NanumMyeongjo"},                         // Gungsuh
    Alias{"Gulim", "NanumGothic"},
    Alias{"GulimChe", "NanumGothicCoding"},
    Alias{"Dotum", "NanumGothic"},
    Alias{"DotumChe", "NanumGothicCoding"},
    Alias{"Malgun Gothic", "NanumGothic"},
    Alias{"Batang", "NanumMyeongjo"},
    Alias{"Gungsuh", "NanumMyeongjo"},
};

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The file and face fontconfig matches; empty path when none is TrueType.
std::pair<std::string, int> match(const std::string& family, bool bold, bool italic) {
    std::pair<std::string, int> found{"", 0};
    if (!FcInit()) return found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    if (font) {
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        int index = 0;
        bool trueType = FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                        std::string_view(reinterpret_cast<const char*>(format)) == "TrueType";
        if (trueType && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            found = {reinterpret_cast<const char*>(file), index & 0xFFFF};
        }
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

std::string NativeFonts::familyFor(std::string_view face) {
    for (const Alias& a : kAliases)
        if (sameName(a.face, face)) return std::string(a.family);
    return std::string(face);
}

std::shared_ptr<const swf::FontFile> NativeFonts::find(std::string_view face, bool bold,
                                                       bool italic) const {
    std::string key = std::string(face) + (bold ? "\1b" : "\1") + (italic ? "i" : "");
    std::lock_guard lock(mutex_);
    if (auto it = byRequest_.find(key); it != byRequest_.end()) return it->second;
    std::shared_ptr<const swf::FontFile> result;
    auto where = match(familyFor(face), bold, italic);
    if (!where.first.empty()) {
        auto& cached = byFile_[where];
        if (!cached) {
            std::ifstream in(where.first, std::ios::binary);
            auto file = std::make_shared<swf::FontFile>();
            file->bytes.assign(std::istreambuf_iterator<char>(in), {});
            file->faceIndex = where.second;
            if (in.good() || in.eof()) cached = file;
        }
        result = cached;
    }
    byRequest_[key] = result;
    return result;
}

}  // namespace native
