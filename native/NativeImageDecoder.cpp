#include "NativeImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
// clang-format off
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include "swf/image/Pixels.h"

// Both libraries report fatal errors through a callback that must not return;
// it longjmps back to the decoding function. Everything those functions touch
// after setjmp lives in a context owned by their caller, so the jump leaves no
// C++ object half-changed and skips no destructor.

namespace native {

namespace {

using swf::isDecodableSize;
using swf::opaquePixel;
using swf::straightPixel;

// ---- JPEG ----

// More scans than any real progressive file has; stops files built to make
// decoding take forever.
constexpr int kMaxJpegScans = 1000;
// libjpeg's own working memory (progressive coefficients of the largest image, with room).
constexpr long kMaxJpegWorkingMemory = 1024L * 1024 * 1024;

struct JpegContext {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump;
    std::vector<uint8_t> row;
    Image image;
};

[[noreturn]] void jpegFail(j_common_ptr info) {
    auto* context = static_cast<JpegContext*>(info->client_data);
    std::longjmp(context->jump, 1);
}

void jpegIgnoreMessage(j_common_ptr, int) {}
void jpegNoOutput(j_common_ptr) {}

void jpegCheckProgress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > kMaxJpegScans) jpegFail(info);
}

uint32_t cmykPixel(const uint8_t* p, bool adobeInverted) {
    uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
    // Adobe's files store CMYK inverted (0 = full ink); plain CMYK stores ink amounts.
    if (!adobeInverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    auto channel = [k](uint32_t v) { return (v * k + 127) / 255; };
    return opaquePixel(channel(c), channel(m), channel(y));
}

bool decodeJpegInto(std::span<const uint8_t> data, JpegContext& cx) {
    jpeg_decompress_struct& info = cx.info;
    info.err = jpeg_std_error(&cx.errors);
    cx.errors.error_exit = jpegFail;
    cx.errors.emit_message = jpegIgnoreMessage;
    cx.errors.output_message = jpegNoOutput;
    info.client_data = &cx;
    if (setjmp(cx.jump)) return false;

    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxJpegWorkingMemory;
    cx.progress.progress_monitor = jpegCheckProgress;
    info.progress = &cx.progress;
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (!isDecodableSize(info.image_width, info.image_height)) return false;

    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = int(info.output_width), height = int(info.output_height);
    const int components = info.output_components;
    if (!isDecodableSize(width, height) || components != (cmyk ? 4 : 3)) return false;

    cx.row.resize(size_t(width) * size_t(components));
    cx.image.width = width;
    cx.image.height = height;
    cx.image.pixels.resize(size_t(width) * size_t(height));
    const bool adobeInverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        uint32_t* out = cx.image.pixels.data() + size_t(info.output_scanline) * size_t(width);
        JSAMPROW rows[] = {cx.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
        const uint8_t* p = cx.row.data();
        for (int x = 0; x < width; ++x, p += components)
            out[x] = cmyk ? cmykPixel(p, adobeInverted) : opaquePixel(p[0], p[1], p[2]);
    }
    jpeg_finish_decompress(&info);
    return true;
}

// ---- PNG ----

struct PngContext {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::span<const uint8_t> data;
    size_t pos = 0;
    std::vector<png_bytep> rows;
    Image image;
};

[[noreturn]] void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngIgnoreWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* cx = static_cast<PngContext*>(png_get_io_ptr(png));
    if (cx->data.size() - cx->pos < length) png_error(png, "truncated");
    std::memcpy(out, cx->data.data() + cx->pos, length);
    cx->pos += length;
}

bool decodePngInto(PngContext& cx) {
    if (setjmp(png_jmpbuf(cx.png))) return false;
    png_set_read_fn(cx.png, &cx, pngRead);
    png_set_user_limits(cx.png, 65535, 65535);
    png_read_info(cx.png, cx.info);
    const png_uint_32 width = png_get_image_width(cx.png, cx.info);
    const png_uint_32 height = png_get_image_height(cx.png, cx.info);
    if (!isDecodableSize(width, height)) return false;

    // Everything to 8-bit RGBA: palettes and low grey depths expanded, tRNS to alpha,
    // 16 bits cut, grey to RGB, opaque files given an alpha of 255.
    png_set_expand(cx.png);
    png_set_strip_16(cx.png);
    png_set_gray_to_rgb(cx.png);
    png_set_add_alpha(cx.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(cx.png);
    png_read_update_info(cx.png, cx.info);
    if (png_get_rowbytes(cx.png, cx.info) != size_t(width) * 4) return false;

    // Rows are read straight into the image's storage, then each RGBA quad is turned
    // into its premultiplied pixel in place, so the image is held only once.
    cx.image.width = int(width);
    cx.image.height = int(height);
    cx.image.pixels.resize(size_t(width) * size_t(height));
    auto* bytes = reinterpret_cast<uint8_t*>(cx.image.pixels.data());
    cx.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) cx.rows[y] = bytes + size_t(y) * width * 4;
    png_read_image(cx.png, cx.rows.data());

    for (uint32_t& pixel : cx.image.pixels) {
        const auto* p = reinterpret_cast<const uint8_t*>(&pixel);
        pixel = straightPixel(p[3], p[0], p[1], p[2]);
    }
    return true;
}

}  // namespace

std::optional<Image> NativeImageDecoder::decodeJpeg(std::span<const uint8_t> data) const {
    if (data.empty()) return std::nullopt;
    auto cx = std::make_unique<JpegContext>();
    bool ok = decodeJpegInto(data, *cx);
    jpeg_destroy_decompress(&cx->info);
    if (!ok) return std::nullopt;
    return std::move(cx->image);
}

std::optional<Image> NativeImageDecoder::decodePng(std::span<const uint8_t> data) const {
    auto cx = std::make_unique<PngContext>();
    cx->data = data;
    cx->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngIgnoreWarning);
    if (!cx->png) return std::nullopt;
    cx->info = png_create_info_struct(cx->png);
    bool ok = cx->info && decodePngInto(*cx);
    png_destroy_read_struct(&cx->png, &cx->info, nullptr);
    if (!ok) return std::nullopt;
    return std::move(cx->image);
}

std::shared_ptr<const swf::ImageDecoder> nativeImageDecoder() {
    static const auto decoder = std::make_shared<const NativeImageDecoder>();
    return decoder;
}

}  // namespace native
