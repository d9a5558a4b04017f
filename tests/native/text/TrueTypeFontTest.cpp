// The TrueType reader on the system's fonts, checked against what fonttools
// reads from the same files, and on fonts broken on purpose.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "TextFixtures.h"
#include "support/Files.h"
#include "swf/Error.h"
#include "swf/text/TrueTypeFont.h"

namespace {

using swf::Contour;
using swf::TrueTypeFont;
using text_tests::kLiberationSans;
using text_tests::kNanumGothic;

std::shared_ptr<const std::vector<uint8_t>> fontBytes(const std::string& path) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(testing_support::readFile(path));
    EXPECT_FALSE(bytes->empty()) << path << " is missing (scripts/deps installs it)";
    return bytes;
}

struct ReferenceGlyph {
    bool present = false;
    int glyph = 0, advance = 0;
    std::vector<Contour> contours;
};

// What fonttools reads for each code, through glyph_points.py.
std::map<char32_t, ReferenceGlyph> referenceGlyphs(const std::string& path, int face,
                                                   const std::vector<char32_t>& codes) {
    std::string command = "/usr/bin/python3 " TSS_SOURCE_DIR
                          "/tests/native/text/glyph_points.py '" +
                          path + "' " + std::to_string(face);
    for (char32_t c : codes) command += " " + std::to_string(uint32_t(c));
    std::string output;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) output.append(buffer.data(), n);
        pclose(p);
    }
    std::map<char32_t, ReferenceGlyph> out;
    std::istringstream lines(output);
    std::string line;
    ReferenceGlyph* current = nullptr;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        if (line.rfind("char ", 0) == 0) {
            std::string word;
            uint32_t code;
            in >> word >> code;
            current = &out[code];
            std::string glyph;
            in >> glyph;
            if (glyph == "none") continue;
            current->present = true;
            current->glyph = std::stoi(glyph);
            in >> current->advance;
            continue;
        }
        if (!current) continue;
        Contour c;
        swf::OutlinePoint p;
        int on;
        while (in >> p.x >> p.y >> on) {
            p.onCurve = on != 0;
            c.push_back(p);
        }
        current->contours.push_back(c);
    }
    return out;
}

struct FontCase {
    const char* name;
    std::string path;
    std::vector<char32_t> codes;
};

class AgainstFonttools : public testing::TestWithParam<FontCase> {};

// Glyph numbers, advances and every point of every contour, simple and
// composite glyphs alike, as fonttools reads them.
TEST_P(AgainstFonttools, GlyphsMatch) {
    const FontCase& fc = GetParam();
    TrueTypeFont font(fontBytes(fc.path));
    auto reference = referenceGlyphs(fc.path, 0, fc.codes);
    ASSERT_EQ(reference.size(), fc.codes.size()) << "fonttools gave no answer (scripts/deps)";
    for (char32_t c : fc.codes) {
        SCOPED_TRACE("U+" + std::to_string(uint32_t(c)));
        const ReferenceGlyph& ref = reference[c];
        uint16_t glyph = font.glyphIndex(c);
        if (!ref.present) {
            EXPECT_EQ(glyph, 0);
            continue;
        }
        EXPECT_EQ(glyph, ref.glyph);
        EXPECT_EQ(font.advance(glyph), ref.advance);
        std::vector<Contour> ours = font.contours(glyph);
        ASSERT_EQ(ours.size(), ref.contours.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i].size(), ref.contours[i].size()) << "contour " << i;
            for (size_t k = 0; k < ours[i].size(); ++k) {
                EXPECT_EQ(ours[i][k].x, ref.contours[i][k].x) << "contour " << i << " point " << k;
                EXPECT_EQ(ours[i][k].y, ref.contours[i][k].y) << "contour " << i << " point " << k;
                EXPECT_EQ(ours[i][k].onCurve, ref.contours[i][k].onCurve);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SystemFonts, AgainstFonttools,
    testing::Values(
        // Letters, digits, a composite accented letter, a symbol, an absent code.
        FontCase{"LiberationSans",
                 kLiberationSans,
                 {U'a', U'g', U'O', U'8', U'&', 0xE9, 0x2022, 0xAC00}},
        FontCase{"LiberationMonoBold",
                 "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf",
                 {U'W', U'i', U'%', 0xC5}},
        // Hangul syllables and Latin from the Korean font.
        FontCase{
            "NanumGothic", kNanumGothic, {0xAC00, 0xD654, 0xBA74, 0xD638, U'1', U':', 0x1F600}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrueTypeFont, MetricsAndEdgesOfLiberationSans) {
    TrueTypeFont font(fontBytes(kLiberationSans));
    EXPECT_EQ(font.unitsPerEm(), 2048);
    // Windows ascent and descent of the Arial twin.
    EXPECT_EQ(font.ascent(), 1854);
    EXPECT_EQ(font.descent(), 434);
    // 'o' is two closed contours: each edge starts where the previous ends,
    // and y is flipped (the top of the letter is negative).
    const swf::Glyph& o = font.glyph(font.glyphIndex(U'o'));
    ASSERT_FALSE(o.edges.empty());
    float top = 0;
    for (size_t i = 0; i < o.edges.size(); ++i) top = std::min(top, o.edges[i].to.y);
    EXPECT_LT(top, -1000);
    EXPECT_GT(top, -1200);
    int closed = 0;
    for (size_t i = 1; i < o.edges.size(); ++i) {
        bool joined =
            o.edges[i].from.x == o.edges[i - 1].to.x && o.edges[i].from.y == o.edges[i - 1].to.y;
        if (!joined) ++closed;
    }
    EXPECT_EQ(closed, 1);  // one jump: from the outer contour to the inner one
    // Cached: the same object every time.
    EXPECT_EQ(&font.glyph(font.glyphIndex(U'o')), &o);
}

TEST(TrueTypeFont, KerningPairsOfTheKernTable) {
    // DejaVu Sans keeps a format 0 kern table with the classic pairs.
    TrueTypeFont font(fontBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    int av = font.kerning(font.glyphIndex(U'A'), font.glyphIndex(U'V'));
    EXPECT_LT(av, 0);
    EXPECT_EQ(font.kerning(font.glyphIndex(U'o'), font.glyphIndex(U'o')), 0);
}

// Two fonts in one `ttcf` collection: each face index reads its own font.
TEST(TrueTypeFont, CollectionFacesByIndex) {
    auto sans = testing_support::readFile(kLiberationSans);
    auto nanum = testing_support::readFile(kNanumGothic);
    auto collection =
        std::make_shared<std::vector<uint8_t>>(text_tests::fontCollection({sans, nanum}));
    TrueTypeFont first(collection, 0), second(collection, 1);
    EXPECT_EQ(first.unitsPerEm(), 2048);
    EXPECT_EQ(first.glyphIndex(0xAC00), 0);
    EXPECT_NE(second.glyphIndex(0xAC00), 0);
    TrueTypeFont alone(fontBytes(kNanumGothic));
    EXPECT_EQ(second.contours(second.glyphIndex(0xAC00)).size(),
              alone.contours(alone.glyphIndex(0xAC00)).size());
    EXPECT_THROW(TrueTypeFont(collection, 2), swf::Error);
    EXPECT_THROW(TrueTypeFont(collection, -1), swf::Error);
}

// Whatever a broken font holds, reading it either fails with swf::Error or
// gives glyphs that draw what is sound; it never reads outside its bytes.
void readEverything(std::shared_ptr<const std::vector<uint8_t>> bytes) {
    try {
        TrueTypeFont font(bytes);
        for (char32_t c :
             {U'a', U'O', U'&', char32_t(0xE9), char32_t(0xAC00), char32_t(0x10FFFF)}) {
            uint16_t g = font.glyphIndex(c);
            font.advance(g);
            font.kerning(g, font.glyphIndex(U'V'));
            font.glyph(g);
        }
        for (int g = 0; g < std::min(font.glyphCount(), 300); ++g) font.glyph(uint16_t(g));
    } catch (const swf::Error&) {
    }
}

TEST(TrueTypeFont, TruncatedFontsAreReadSafely) {
    auto whole = testing_support::readFile(kLiberationSans);
    ASSERT_FALSE(whole.empty());
    for (size_t n : {size_t(0), size_t(4), size_t(11), size_t(12), size_t(100), size_t(400),
                     whole.size() / 7, whole.size() / 3, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(n);
        readEverything(
            std::make_shared<std::vector<uint8_t>>(whole.begin(), whole.begin() + long(n)));
    }
}

struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
    bool stillReadable;  // the font is still read (with what is sound)
};

class HostileFont : public testing::TestWithParam<Damage> {};

TEST_P(HostileFont, FailsOrDrawsWhatIsSound) {
    auto bytes = testing_support::readFile(kLiberationSans);
    ASSERT_FALSE(bytes.empty());
    GetParam().apply(bytes);
    auto shared = std::make_shared<std::vector<uint8_t>>(bytes);
    if (GetParam().stillReadable) {
        EXPECT_NO_THROW(TrueTypeFont{shared});
    }
    readEverything(shared);
}

void setU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
void setU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    setU16(b, at, uint16_t(v >> 16));
    setU16(b, at + 2, uint16_t(v));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, HostileFont,
    testing::Values(
        Damage{"HugeTableCount", [](auto& b) { setU16(b, 4, 0xFFFF); }, false},
        Damage{"TableOffsetsPastTheEnd",
               [](auto& b) {
                   for (size_t i = 0; i < text_tests::tableCount(b); ++i)
                       setU32(b, 12 + i * 16 + 8, 0xFFFFFF00u);
               },
               false},
        Damage{"CmapLies", [](auto& b) { text_tests::fillTable(b, "cmap", 0xFF); }, true},
        Damage{"LocaLies", [](auto& b) { text_tests::fillTable(b, "loca", 0xEE); }, true},
        Damage{"GlyfGarbage", [](auto& b) { text_tests::fillTable(b, "glyf", 0x7F); }, true},
        Damage{"HmtxAndHheaLie",
               [](auto& b) {
                   text_tests::fillTable(b, "hhea", 0xFF);
                   text_tests::fillTable(b, "hmtx", 0xFF);
               },
               true},
        Damage{"KernLies", [](auto& b) { text_tests::fillTable(b, "kern", 0xFF); }, true},
        Damage{"MaxpClaimsEveryGlyph", [](auto& b) { text_tests::fillTable(b, "maxp", 0xFF); },
               true},
        Damage{"BadEmSize", [](auto& b) { text_tests::fillTable(b, "head", 0x00); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrueTypeFont, NotAFont) {
    auto bytes =
        std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{'O', 'T', 'T', 'O', 0, 0});
    EXPECT_THROW(TrueTypeFont{bytes}, swf::Error);
    EXPECT_THROW(TrueTypeFont{nullptr}, swf::Error);
}

}  // namespace
