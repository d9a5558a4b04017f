#include "PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace native {

namespace {

void unpremultiplyInto(uint32_t argb, uint8_t* out) {
    uint32_t a = argb >> 24;
    auto channel = [a](uint32_t v) -> uint8_t {
        if (a == 0) return 0;
        uint32_t s = (v * 255 + a / 2) / a;
        return uint8_t(s > 255 ? 255 : s);
    };
    out[0] = channel((argb >> 16) & 0xFF);
    out[1] = channel((argb >> 8) & 0xFF);
    out[2] = channel(argb & 0xFF);
    out[3] = uint8_t(a);
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors through longjmp; the message is kept here so the
// caller can throw once it is back in C++ code.
struct ErrorSlot {
    std::string message;
};

void onPngError(png_structp png, png_const_charp message) {
    auto* slot = static_cast<ErrorSlot*>(png_get_error_ptr(png));
    if (slot) slot->message = message ? message : "libpng error";
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Runs the libpng calls of one read; returns false with slot.message set on
// failure. Kept free of objects with destructors, as longjmp skips them.
bool readRows(FILE* file, ErrorSlot& slot, RgbaPicture& out) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &slot, onPngError, onPngWarning);
    if (!png) {
        slot.message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (slot.message.empty()) slot.message = "out of memory";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (uint64_t(width) * height > uint64_t(swf::kMaxImagePixels)) png_error(png, "image too large");
    int colorType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");

    out.width = int(width);
    out.height = int(height);
    out.rgba.assign(size_t(width) * height * 4, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, out.rgba.data() + size_t(y) * width * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool writeRows(FILE* file, ErrorSlot& slot, const RgbaPicture& picture) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &slot, onPngError, onPngWarning);
    if (!png) {
        slot.message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (slot.message.empty()) slot.message = "out of memory";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.rgba.data() + size_t(y) * size_t(picture.width) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

RgbaPicture toRgba(const Surface& surface) {
    RgbaPicture out;
    out.width = surface.width;
    out.height = surface.height;
    out.rgba.resize(size_t(surface.width) * size_t(surface.height) * 4);
    uint8_t* dst = out.rgba.data();
    for (int y = 0; y < surface.height; ++y) {
        const uint32_t* row = surface.row(y);
        for (int x = 0; x < surface.width; ++x, dst += 4) unpremultiplyInto(row[x], dst);
    }
    return out;
}

RgbaPicture toRgba(const Image& image) {
    Surface view{const_cast<uint32_t*>(image.pixels.data()), image.width, image.height,
                 image.width};
    return toRgba(view);
}

void writePngFile(const std::string& path, const RgbaPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4)
        throw PngFileError(path + ": nothing to write (empty or inconsistent picture)");
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) throw PngFileError(path + ": cannot create the file");
    ErrorSlot slot;
    if (!writeRows(file.get(), slot, picture)) throw PngFileError(path + ": " + slot.message);
    if (std::fclose(file.release()) != 0) throw PngFileError(path + ": write failed");
}

RgbaPicture readPngFile(const std::string& path) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) throw PngFileError(path + ": cannot open the file");
    unsigned char signature[8] = {};
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        throw PngFileError(path + ": not a PNG file");
    std::rewind(file.get());
    ErrorSlot slot;
    RgbaPicture out;
    if (!readRows(file.get(), slot, out)) throw PngFileError(path + ": " + slot.message);
    return out;
}

}  // namespace native
