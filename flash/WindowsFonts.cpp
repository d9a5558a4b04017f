#include "flash/WindowsFonts.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <cwctype>

namespace flash {

namespace {

// GetFontData's table tag for a whole font collection ('ttcf', bytes in file order).
constexpr DWORD kCollectionTable = 0x66637474;
// Larger files are not fonts a movie can use (the biggest CJK collections are ~30 MB).
constexpr DWORD kMaxFontBytes = 64u << 20;

struct FaceGroup {
    std::array<std::wstring_view, 4> names;  // the same face: its English and Korean names
    std::wstring_view kind;                  // the group's fallback list, below
};

// Windows installs the Korean faces under both names; newer Windows versions
// only have Malgun Gothic by default, and Wine on Linux the Nanum fonts.
constexpr std::array kFaceGroups = {
    FaceGroup{{L"_sans"}, L"sans"},
    FaceGroup{{L"_serif"}, L"serif"},
    FaceGroup{{L"_typewriter"}, L"mono"},
    FaceGroup{{L"Arial"}, L"sans"},
    FaceGroup{{L"Times New Roman"}, L"serif"},
    FaceGroup{{L"Courier New"}, L"mono"},
    FaceGroup{{L"\uAD74\uB9BC", L"Gulim"}, L"gothic"},
    FaceGroup{{L"\uAD74\uB9BC\uCCB4", L"GulimChe"}, L"gothic"},
    FaceGroup{{L"\uB3CB\uC6C0", L"Dotum"}, L"gothic"},
    FaceGroup{{L"\uB3CB\uC6C0\uCCB4", L"DotumChe"}, L"gothic"},
    FaceGroup{{L"\uB9D1\uC740 \uACE0\uB515", L"Malgun Gothic"}, L"gothic"},
    FaceGroup{{L"\uBC14\uD0D5", L"Batang", L"\uBC14\uD0D5\uCCB4", L"BatangChe"}, L"myeongjo"},
    FaceGroup{{L"\uAD81\uC11C", L"Gungsuh", L"\uAD81\uC11C\uCCB4", L"GungsuhChe"}, L"myeongjo"},
};

struct Fallback {
    std::wstring_view kind;
    std::array<std::wstring_view, 6> faces;
};

constexpr std::array kFallbacks = {
    Fallback{L"sans", {L"Arial", L"Liberation Sans", L"DejaVu Sans"}},
    Fallback{L"serif", {L"Times New Roman", L"Liberation Serif", L"DejaVu Serif"}},
    Fallback{L"mono", {L"Courier New", L"Liberation Mono", L"DejaVu Sans Mono"}},
    Fallback{L"gothic",
             {L"\uAD74\uB9BC", L"Gulim", L"\uB9D1\uC740 \uACE0\uB515", L"Malgun Gothic",
              L"\uB3CB\uC6C0", L"NanumGothic"}},
    Fallback{L"myeongjo", {L"\uBC14\uD0D5", L"Batang", L"NanumMyeongjo", L"NanumGothic"}},
};

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

bool sameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

const FaceGroup* groupOf(std::wstring_view face) {
    for (const FaceGroup& g : kFaceGroups)
        for (std::wstring_view name : g.names)
            if (!name.empty() && sameName(name, face)) return &g;
    return nullptr;
}

// Whether GDI chose `requested` itself rather than a substitute: it names
// the face as asked, or by the other name of the same face.
bool choseRequested(std::wstring_view requested, std::wstring_view chosen) {
    if (sameName(requested, chosen)) return true;
    const FaceGroup* g = groupOf(requested);
    return g && g == groupOf(chosen);
}

// A GDI font selected into a memory DC, released on scope exit.
class SelectedFont {
public:
    SelectedFont(const std::wstring& face, bool bold, bool italic) {
        LOGFONTW lf{};
        lf.lfHeight = -64;
        lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = italic;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        lf.lfQuality = ANTIALIASED_QUALITY;
        face.copy(lf.lfFaceName, LF_FACESIZE - 1);
        font_ = CreateFontIndirectW(&lf);
        dc_ = CreateCompatibleDC(nullptr);
        if (font_ && dc_) old_ = SelectObject(dc_, font_);
    }
    ~SelectedFont() {
        if (old_) SelectObject(dc_, old_);
        if (dc_) DeleteDC(dc_);
        if (font_) DeleteObject(font_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

    HDC dc() const { return old_ ? dc_ : nullptr; }
    std::wstring face() const {
        wchar_t name[LF_FACESIZE] = {};
        int n = GetTextFaceW(dc_, LF_FACESIZE, name);
        return n > 0 ? std::wstring(name) : std::wstring();
    }

private:
    HFONT font_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

bool readTable(HDC dc, DWORD table, DWORD offset, std::vector<uint8_t>& out, DWORD size) {
    out.resize(size);
    return GetFontData(dc, table, offset, out.data(), size) == size;
}

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// In a collection, the face whose table directory is the selected font's.
int faceInCollection(HDC dc, const std::vector<uint8_t>& collection) {
    std::vector<uint8_t> head;
    if (!readTable(dc, 0, 0, head, 12)) return 0;
    DWORD directorySize = 12 + 16 * (DWORD(head[4]) << 8 | head[5]);
    std::vector<uint8_t> directory;
    if (!readTable(dc, 0, 0, directory, directorySize) || collection.size() < 12) return 0;
    uint32_t faces = be32(collection, 8);
    for (uint32_t i = 0; i < faces && 12 + 4 * size_t(i) + 4 <= collection.size(); ++i) {
        size_t at = be32(collection, 12 + 4 * size_t(i));
        if (at + directorySize <= collection.size() &&
            std::memcmp(collection.data() + at, directory.data(), directorySize) == 0)
            return int(i);
    }
    return 0;
}

// The whole file of the font selected into `dc`: the collection and the
// face's index in it when the font comes from one.
std::shared_ptr<swf::FontFile> readFontFile(HDC dc) {
    auto file = std::make_shared<swf::FontFile>();
    DWORD size = GetFontData(dc, kCollectionTable, 0, nullptr, 0);
    bool collection = size != GDI_ERROR && size > 12;
    if (!collection) size = GetFontData(dc, 0, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0 || size > kMaxFontBytes) return nullptr;
    if (!readTable(dc, collection ? kCollectionTable : 0, 0, file->bytes, size)) return nullptr;
    if (collection) file->faceIndex = faceInCollection(dc, file->bytes);
    return file;
}

}  // namespace

std::vector<std::wstring> WindowsFonts::candidatesFor(std::string_view face) {
    std::wstring wide = widen(face);
    std::vector<std::wstring> out;
    auto add = [&](std::wstring_view name) {
        if (name.empty() || name[0] == L'_') return;
        for (const std::wstring& seen : out)
            if (sameName(seen, name)) return;
        out.emplace_back(name);
    };
    const FaceGroup* g = groupOf(wide);
    if (!g) {
        add(wide);
        return out;
    }
    for (std::wstring_view name : g->names) add(name);
    for (const Fallback& f : kFallbacks)
        if (f.kind == g->kind)
            for (std::wstring_view name : f.faces) add(name);
    return out;
}

std::shared_ptr<const swf::FontFile> WindowsFonts::find(std::string_view face, bool bold,
                                                        bool italic) const {
    std::string key = std::string(face) + (bold ? "\1b" : "\1") + (italic ? "i" : "");
    std::lock_guard lock(mutex_);
    if (auto it = byRequest_.find(key); it != byRequest_.end()) return it->second;
    std::shared_ptr<const swf::FontFile> result;
    for (const std::wstring& candidate : candidatesFor(face)) {
        SelectedFont font(candidate, bold, italic);
        if (!font.dc()) continue;
        std::wstring chosen = font.face();
        if (!choseRequested(candidate, chosen)) continue;
        std::wstring faceKey = chosen + (bold ? L"\1b" : L"\1") + (italic ? L"i" : L"");
        for (wchar_t& c : faceKey) c = wchar_t(std::towlower(c));
        auto& cached = byFace_[faceKey];
        if (!cached) cached = readFontFile(font.dc());
        result = cached;
        if (result) break;
    }
    byRequest_[key] = result;
    return result;
}

}  // namespace flash
