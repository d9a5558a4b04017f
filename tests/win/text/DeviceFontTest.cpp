// Device fonts through the Windows host: what GDI serves for the faces movies
// name (the session runs with a Korean locale and the Nanum fonts), and a
// device-font text field with Korean text drawn by the player.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "flash/WindowsHost.h"
#include "support/SwfWriter.h"
#include "swf/Player.h"
#include "swf/text/DeviceFonts.h"
#include "swf/text/TextEncoding.h"
#include "swf/text/TrueTypeFont.h"

namespace {

const std::string kKorean = "\xed\x95\x9c\xea\xb8\x80 \xec\x8b\x9c\xea\xb3\x84";  // "Hangul clock"
const std::string kGulim = "\xea\xb5\xb4\xeb\xa6\xbc";
const std::string kDotum = "\xeb\x8f\x8b\xec\x9b\x80";

std::unique_ptr<swf::TrueTypeFont> readFont(const std::shared_ptr<const swf::FontFile>& file) {
    std::shared_ptr<const std::vector<uint8_t>> bytes(file, &file->bytes);
    return std::make_unique<swf::TrueTypeFont>(std::move(bytes), file->faceIndex);
}

TEST(WindowsDeviceFonts, KoreanFacesHaveHangulGlyphs) {
    flash::WindowsHost host;
    for (const std::string& face : {kGulim, std::string("Gulim"), kDotum, std::string("Batang")}) {
        SCOPED_TRACE(face);
        auto file = host.deviceFont(face, false, false);
        ASSERT_TRUE(file);
        auto font = readFont(file);
        for (char32_t c : swf::decodeUtf8(kKorean))
            if (c != ' ') EXPECT_TRUE(font->hasGlyph(c)) << uint32_t(c);
    }
}

TEST(WindowsDeviceFonts, GenericFacesHaveLatinGlyphsAndStyles) {
    flash::WindowsHost host;
    for (const char* face : {"_sans", "_serif", "_typewriter", "Arial"}) {
        SCOPED_TRACE(face);
        auto regular = host.deviceFont(face, false, false);
        auto bold = host.deviceFont(face, true, false);
        ASSERT_TRUE(regular);
        ASSERT_TRUE(bold);
        EXPECT_TRUE(readFont(regular)->hasGlyph(U'A'));
        // A bold face installed as a file of its own is served as that file.
        EXPECT_NE(regular->bytes, bold->bytes);
        // The same request is served from the cache.
        EXPECT_EQ(host.deviceFont(face, false, false), regular);
    }
}

TEST(WindowsDeviceFonts, MissingFaceIsNoFontRatherThanASubstitute) {
    flash::WindowsHost host;
    EXPECT_FALSE(host.deviceFont("No Such Face Anywhere", false, false));
    EXPECT_FALSE(host.deviceFont("", false, false));
}

TEST(WindowsDeviceFonts, FallbackChainGivesHangulBehindTheSansFace) {
    flash::WindowsHost host;
    swf::DeviceFonts fonts(&host);
    swf::TrueTypeFont* sans = fonts.font("_sans", false, false);
    ASSERT_TRUE(sans);
    for (char32_t c : swf::decodeUtf8(kKorean)) {
        if (c == ' ') continue;
        swf::TrueTypeFont* drawing = fonts.fontFor(c, sans, false, false);
        ASSERT_TRUE(drawing);
        EXPECT_TRUE(drawing->hasGlyph(c)) << uint32_t(c);
    }
}

// DefineEditText: a dynamic, read-only field in a device font of 20 px.
std::vector<uint8_t> editText(uint16_t id, uint16_t fontId, swf::Rect bounds,
                              const std::string& text) {
    testing_support::ByteWriter w;
    w.u16(id);
    w.rect(int(bounds.xMin), int(bounds.xMax), int(bounds.yMin), int(bounds.yMax));
    w.u8(uint8_t((text.empty() ? 0 : 0x80) | 0x08 | 0x04 | 0x01));  // text, read only, colour, font
    w.u8(0x20);                                                     // layout
    w.u16(fontId);
    w.u16(400);
    w.rgba({0, 0, 0, 255});
    w.u8(0);
    w.u16(0), w.u16(0), w.u16(0), w.s16(0);
    w.string("");
    if (!text.empty()) w.string(text);
    return w.data();
}

// A glyphless DefineFont and the DefineFontInfo naming its device face.
void deviceFont(testing_support::SwfWriter& w, uint16_t id, const std::string& face) {
    testing_support::ByteWriter font, info;
    font.u16(id);
    info.u16(id);
    info.u8(uint8_t(face.size()));
    for (char c : face) info.u8(uint8_t(c));
    info.u8(0);
    w.rawTag(10, font.data());
    w.rawTag(13, info.data());
}

struct Drawn {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB
    int darkIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
                if (((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128) ++n;
            }
        return n;
    }
    void saveBmp(const std::wstring& path) const {
        BITMAPINFOHEADER info{sizeof info, width, -height, 1, 32, BI_RGB};
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof info;
        file.bfSize = DWORD(file.bfOffBits + pixels.size() * 4);
        FILE* out = _wfopen(path.c_str(), L"wb");
        if (!out) return;
        std::fwrite(&file, sizeof file, 1, out);
        std::fwrite(&info, sizeof info, 1, out);
        std::fwrite(pixels.data(), 4, pixels.size(), out);
        std::fclose(out);
    }
};

// A 240 x 60 white stage with the field at (20, 10), 200 x 40 px.
Drawn drawKoreanField(const std::string& face, const std::string& text) {
    testing_support::SwfWriter w(8, 240 * 20, 60 * 20, 12);
    w.backgroundColor({255, 255, 255, 255});
    deviceFont(w, 2, face);
    w.rawTag(37, editText(1, 2, swf::Rect{400, 200, 4400, 1000}, text));
    w.placeObject2({.depth = 1, .character = 1});
    w.showFrame();
    auto host = std::make_shared<flash::WindowsHost>();
    swf::Player player(swf::loadMovie(w.bytes(), host), host);
    Drawn d;
    d.width = 240;
    d.height = 60;
    d.pixels.assign(size_t(d.width) * size_t(d.height), 0);
    player.render(swf::Surface{d.pixels.data(), d.width, d.height, d.width});
    return d;
}

TEST(WindowsDeviceFonts, KoreanTextFieldShowsInkInsideTheField) {
    for (const std::string& face : {std::string("_sans"), kGulim}) {
        SCOPED_TRACE(face);
        Drawn korean = drawKoreanField(face, kKorean);
        Drawn empty = drawKoreanField(face, "");
        if (face == kGulim) korean.saveBmp(TSS_WIN_BINARY_DIR L"\\text-korean-field.bmp");
        // Four Hangul syllables of 20 px leave hundreds of dark pixels.
        EXPECT_GT(korean.darkIn(20, 10, 220, 50), 200);
        EXPECT_EQ(empty.darkIn(20, 10, 220, 50), 0);
        // Nothing outside the field.
        EXPECT_EQ(korean.darkIn(0, 0, 240, 10) + korean.darkIn(0, 50, 240, 60), 0);
        EXPECT_EQ(korean.darkIn(0, 10, 20, 50) + korean.darkIn(220, 10, 240, 50), 0);
    }
}

}  // namespace
