// PNG files: what the engine drew goes out un-premultiplied; any PNG comes
// back as 8-bit RGBA without gamma changes.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

#include "CommandRunner.h"
#include "native/PngFile.h"

namespace tools_tests {
namespace {

// Each colour channel is divided by alpha and rounded to nearest. For 0x40201008, red is 0x20 *
// 255 / 0x40 = 127.5, which becomes 0x80. Alpha 0 has no colour to recover and must give zeros
// without a division.
TEST(PngFile, WritesPremultipliedPixelsAsStraightRgba) {
    struct Case {
        uint32_t premultiplied;
        std::array<uint8_t, 4> straight;
    } cases[] = {
        {0xFF336699, {0x33, 0x66, 0x99, 0xFF}}, {0x80800000, {0xFF, 0x00, 0x00, 0x80}},
        {0x40201008, {0x80, 0x40, 0x20, 0x40}}, {0x01010000, {0xFF, 0x00, 0x00, 0x01}},
        {0x00000000, {0x00, 0x00, 0x00, 0x00}},
    };
    std::vector<uint32_t> pixels;
    for (const Case& c : cases) pixels.push_back(c.premultiplied);
    // All cases form one row, so a pixel's x is also its index in cases. The surface only points
    // into the vector, which has to outlive it.
    swf::Surface surface{pixels.data(), int(pixels.size()), 1, int(pixels.size())};
    ScratchDir dir;
    native::writePngFile(dir.file("out.png"), native::toRgba(surface));
    native::RgbaPicture back = native::readPngFile(dir.file("out.png"));
    ASSERT_EQ(back.width, int(pixels.size()));
    ASSERT_EQ(back.height, 1);
    for (int x = 0; x < back.width; ++x) {
        std::array<uint8_t, 4> got;
        std::copy_n(back.pixel(x, 0), 4, got.begin());
        EXPECT_EQ(got, cases[x].straight) << "pixel " << x;
    }
}

// The stride counts pixels and may exceed the width. Here the width is 1 and the stride 2, so row
// 1 starts at index 2, and the 0xDEADBEEF entries are padding that must not reach the result.
TEST(PngFile, ToRgbaHonoursTheSurfaceStride) {
    std::vector<uint32_t> pixels = {0xFF0000FF, 0xDEADBEEF, 0xFF00FF00, 0xDEADBEEF};
    swf::Surface surface{pixels.data(), 1, 2, 2};
    native::RgbaPicture p = native::toRgba(surface);
    ASSERT_EQ(p.rgba.size(), 8u);
    EXPECT_EQ(p.pixel(0, 0)[2], 0xFF);
    EXPECT_EQ(p.pixel(0, 1)[1], 0xFF);
}

// A 2x1 palette PNG with a transparent entry, written with libpng here.
void writePalettePng(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A fatal assertion needs a void function and leaves only this helper. The calling test
    // carries on and then fails on reading the file.
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    // At 4 bits a pixel, both pixels of the row share one byte, the left one in the high half.
    png_set_IHDR(png, info, 2, 1, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{10, 20, 30}, {200, 100, 50}};
    png_set_PLTE(png, info, palette, 2);
    // The list covers entry 0 only. PNG treats palette entries past its end as opaque, which is
    // why the second pixel is expected with alpha 255.
    png_byte alpha[1] = {0x40};
    png_set_tRNS(png, info, alpha, 1, nullptr);
    png_set_gAMA(png, info, 1.0);  // must not change the stored values
    png_write_info(png, info);
    png_byte row[1] = {0x01};  // pixel 0 -> entry 0, pixel 1 -> entry 1
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes, so it has to happen before the test reads the file.
    std::fclose(f);
}

TEST(PngFile, ReadsPaletteWithTransparencyAsRgbaIgnoringGamma) {
    ScratchDir dir;
    writePalettePng(dir.file("palette.png"));
    native::RgbaPicture p = native::readPngFile(dir.file("palette.png"));
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 1);
    EXPECT_EQ(std::vector<uint8_t>(p.rgba.begin(), p.rgba.end()),
              (std::vector<uint8_t>{10, 20, 30, 0x40, 200, 100, 50, 255}));
}

TEST(PngFile, ErrorsNameTheFile) {
    ScratchDir dir;
    // This file has the full PNG signature but ends inside the first chunk, so it fails later than
    // the text file, which fails at the signature.
    writeBytes(dir.file("fake.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0});
    writeBytes(dir.file("text.png"), {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!'});
    for (const char* name : {"missing.png", "fake.png", "text.png"}) {
        std::string path = dir.file(name);
        try {
            native::readPngFile(path);
            // Reached only when no exception came. One of another type is not caught here and
            // fails the test too.
            ADD_FAILURE() << "read " << name;
        } catch (const native::PngFileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // Writing does not create missing parent folders.
    EXPECT_THROW(native::writePngFile(dir.file("no/such/folder.png"), {1, 1, {0, 0, 0, 0}}),
                 native::PngFileError);
    EXPECT_THROW(native::writePngFile(dir.file("empty.png"), {}), native::PngFileError);
}

}  // namespace
}  // namespace tools_tests
