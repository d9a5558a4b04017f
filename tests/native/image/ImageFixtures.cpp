/*
 * Builds image files in memory for the decoder tests: JPEG and PNG go through libjpeg and libpng,
 * while GIF is put together by hand around a small LZW encoder. Further helpers compress with zlib
 * and wrap the results in tag bodies. Each encoder returns its own byte vector and no state is
 * kept between calls. Inputs are taken to be well formed, with sample and row data packed without
 * padding.
 */
#include "ImageFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

// jpeglib.h needs FILE and size_t declared first.
// clang-format off
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
// clang-format on

namespace image_fixtures {

// Samples are stored row by row, three to a pixel, so a 2 x 2 raster holds 12 bytes.
Raster solidRgb(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Raster raster{width, height, 3, {}};
    for (int i = 0; i < width * height; ++i) raster.samples.insert(raster.samples.end(), {r, g, b});
    return raster;
}

namespace {

// The order matters: jpeg_set_defaults picks the file's colour space and tables from
// in_color_space, so that has to be set first. A channel count other than 1 or 4 is treated as
// RGB.
void setUpCompressor(jpeg_compress_struct& c, const Raster& raster, int quality) {
    c.image_width = JDIMENSION(raster.width);
    c.image_height = JDIMENSION(raster.height);
    c.input_components = raster.channels;
    c.in_color_space = raster.channels == 1   ? JCS_GRAYSCALE
                       : raster.channels == 4 ? JCS_CMYK
                                              : JCS_RGB;
    jpeg_set_defaults(&c);  // CMYK input is written as YCCK with an Adobe marker
    // Has to follow the defaults, which would otherwise put their own quality back.
    jpeg_set_quality(&c, quality, TRUE);
}

// Needs a started compressor. jpeg_write_scanlines moves next_scanline on, which is what ends the
// loop. The cast is there because libjpeg takes a non-const row, although it only reads it. In a
// 10-pixel RGB raster row 2 starts at 2 * 10 * 3 = 60.
void writeScanlines(jpeg_compress_struct& c, const Raster& raster) {
    while (c.next_scanline < c.image_height) {
        auto* row = const_cast<JSAMPLE*>(raster.samples.data() +
                                         size_t(c.next_scanline) * raster.width * raster.channels);
        jpeg_write_scanlines(&c, &row, 1);
    }
}

// Copies the buffer jpeg_mem_dest allocated and frees it. Call it only after libjpeg has finished
// writing, since pointer and size are set then. Clearing the caller's pointer makes a later
// jpeg_mem_dest allocate anew instead of writing into freed memory.
Bytes takeBuffer(unsigned char*& buffer, unsigned long size) {
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    buffer = nullptr;
    return out;
}

}  // namespace

Bytes encodeJpeg(const Raster& raster, JpegKind kind, int quality) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    // Set before the compressor is created, because creating it can already report an error. The
    // standard handler ends the process on a fatal error, so no failure comes back to the caller.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    setUpCompressor(c, raster, quality);
    // Builds its scan script from the colour space and component count, so it must come after the
    // defaults and before compression starts.
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    writeScanlines(c, raster);
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return takeBuffer(buffer, size);
}

// Produces two streams from one compressor: the tables alone, then an image that relies on them.
// Both must come from the same set-up, or the image would be decoded with tables that don't belong
// to it.
SplitJpeg encodeAbbreviatedJpeg(const Raster& raster) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    SplitJpeg split;
    jpeg_mem_dest(&c, &buffer, &size);
    setUpCompressor(c, raster, 95);
    jpeg_write_tables(&c);  // marks the tables as sent, so the image leaves them out
    split.tables = takeBuffer(buffer, size);
    // The first stream is complete, so the destination is set up again for the image. The size
    // still holds the old value, but the null pointer makes libjpeg allocate.
    jpeg_mem_dest(&c, &buffer, &size);
    // FALSE respects the marks on the tables already sent; TRUE, as in encodeJpeg, would write
    // them all again.
    jpeg_start_compress(&c, FALSE);
    writeScanlines(c, raster);
    jpeg_finish_compress(&c);
    split.image = takeBuffer(buffer, size);
    jpeg_destroy_compress(&c);
    return split;
}

Bytes encodePng(const PngSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where it becomes an exception.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("encodePng failed");
    // Sends the output to the vector instead of a FILE. The vector's address travels as the io
    // pointer, and no flush function is needed.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth,
                 spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Takes whole triples only; one or two bytes left at the end are ignored.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_color_16 gray{};
    gray.gray = png_uint_16(spec.transparentGray);
    // Palette alpha takes precedence over a transparent grey level, and a negative transparentGray
    // means none. Either must be set before png_write_info, which writes the chunk.
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
    else if (spec.transparentGray >= 0)
        png_set_tRNS(png, info, nullptr, 0, &gray);
    png_write_info(png, info);
    // The row length comes from the data, so the rows must be equally long and height must not be
    // 0: 16 bytes over 8 rows is 2 bytes a row.
    size_t rowBytes = spec.rows.size() / size_t(spec.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < spec.height; ++y)
        rows.push_back(const_cast<png_bytep>(spec.rows.data() + size_t(y) * rowBytes));
    // Takes whole rows even for an interlaced file, since libpng does the Adam7 passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Codes below clear stand for the indices themselves, so each index must be less than 1 <<
// minCodeSize. With size 2 and the indices 1, 1, 1, 1, the codes are 4 (clear), 1, 6 (the pair 1,
// 1), 1 and 5 (end), three bits each, giving the bytes 0x8C, 0x53.
Bytes encodeLzw(const Bytes& indices, int minCodeSize) {
    const int clear = 1 << minCodeSize, end = clear + 1;
    Bytes out;
    uint32_t bitBuffer = 0;
    int bitCount = 0, codeSize = minCodeSize + 1, next = clear + 2;
    auto write = [&](int code) {
        // Codes are packed from the low bit up. At most 7 bits are left over from before and a
        // code has at most 12, so 32 bits are enough.
        bitBuffer |= uint32_t(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            out.push_back(uint8_t(bitBuffer));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    std::map<std::pair<int, uint8_t>, int> table;
    write(clear);
    int prefix = -1;
    for (uint8_t b : indices) {
        if (prefix < 0) {
            prefix = b;
            continue;
        }
        auto found = table.find({prefix, b});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        write(prefix);
        // The string just missed gets the next free code, though only its prefix was written. The
        // decoder can build the same entry once it sees the following code.
        table[{prefix, b}] = next++;
        // The decoder learns each code one step later, so it widens one code later.
        if (next > (1 << codeSize) && codeSize < 12) ++codeSize;
        // All 12-bit codes are used up. The clear code still goes out at the old width, because
        // the decoder narrows only after reading it.
        if (next == 4096) {
            write(clear);
            table.clear();
            next = clear + 2;
            codeSize = minCodeSize + 1;
        }
        prefix = b;
    }
    // Writes the string still being matched. For empty input prefix is still -1, and the stream is
    // just clear and end.
    if (prefix >= 0) write(prefix);
    write(end);
    if (bitCount > 0) out.push_back(uint8_t(bitBuffer));
    return out;
}

namespace {

void put16(Bytes& out, int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// GIF stores a table size as n for 2 << n entries: 2 entries give 0, 4 give 1 and 256 give 7.
// Other counts round up, and encodeGif adds no padding, so palettes need a power of two entries.
int paletteSizeBits(const Bytes& palette) {
    int entries = int(palette.size() / 3), bits = 0;
    while ((2 << bits) < entries) ++bits;
    return bits;
}

}  // namespace

Bytes encodeGif(const GifSpec& spec) {
    const GifFrame& f = spec.frame;
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    put16(out, spec.screenWidth);
    put16(out, spec.screenHeight);
    bool global = !spec.globalPalette.empty();
    out.push_back(uint8_t(global ? 0x80 | paletteSizeBits(spec.globalPalette) : 0));
    out.insert(out.end(), {0, 0});
    out.insert(out.end(), spec.globalPalette.begin(), spec.globalPalette.end());
    // An unrelated extension first, which the decoder has to skip.
    out.insert(out.end(), {0x21, 0xFE, 3, 'h', 'i', '!', 0});
    // The 1 is the flag that makes the transparent index count. Without an index the whole block
    // is left out, which moves everything after it 8 bytes forward.
    if (f.transparentIndex >= 0)
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(f.transparentIndex), 0});
    out.push_back(0x2C);
    put16(out, f.left);
    put16(out, f.top);
    put16(out, f.width);
    put16(out, f.height);
    bool local = !f.localPalette.empty();
    out.push_back(
        uint8_t((local ? 0x80 | paletteSizeBits(f.localPalette) : 0) | (f.interlaced ? 0x40 : 0)));
    out.insert(out.end(), f.localPalette.begin(), f.localPalette.end());

    Bytes stored = f.indices;
    if (f.interlaced) {
        stored.clear();
        // Rows are stored in four passes. For 11 rows the order is 0, 8, then 4, then 2, 6, 10,
        // then 1, 3, 5, 7, 9. This needs a full width * height indices; without interlacing they
        // are written as given, whatever their number.
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < f.height; y += kStep[pass])
                stored.insert(stored.end(), f.indices.begin() + y * f.width,
                              f.indices.begin() + (y + 1) * f.width);
    }
    // A size given in the spec is used as it is. With 0 it follows from the palette in use, 256
    // entries giving 8, but never less than 2, the smallest GIF allows.
    int minCodeSize = spec.minCodeSize;
    if (minCodeSize == 0)
        minCodeSize = std::max(2, paletteSizeBits(local ? f.localPalette : spec.globalPalette) + 1);
    out.push_back(uint8_t(minCodeSize));
    Bytes lzw = encodeLzw(stored, minCodeSize);
    // A length byte can count to 255 at most, so 600 bytes become blocks of 255, 255 and 90. The
    // zero after the loop ends the chain.
    for (size_t i = 0; i < lzw.size(); i += 255) {
        size_t n = std::min<size_t>(255, lzw.size() - i);
        out.push_back(uint8_t(n));
        out.insert(out.end(), lzw.begin() + i, lzw.begin() + i + n);
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

Bytes zlibCompress(const Bytes& data) {
    // Starts with room for the worst case. compress then replaces size with the length really
    // used, and the vector is cut down to it.
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    if (compress(out.data(), &size, data.data(), uLong(data.size())) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

// The image length comes first in four bytes, low byte first, so a reader can find where the alpha
// data starts: 300 is written as 0x2C, 0x01, 0, 0.
Bytes jpeg3Body(const Bytes& image, const Bytes& compressedAlpha) {
    Bytes out(4 + image.size() + compressedAlpha.size());
    for (int i = 0; i < 4; ++i) out[size_t(i)] = uint8_t(image.size() >> (8 * i));
    auto afterImage = std::copy(image.begin(), image.end(), out.begin() + 4);
    std::copy(compressedAlpha.begin(), compressedAlpha.end(), afterImage);
    return out;
}

Bytes losslessBody(uint8_t format, int width, int height, const Bytes& compressed,
                   int colorTableSize) {
    Bytes out{format};
    put16(out, width);
    put16(out, height);
    // Only format 3 has this byte. Storing the size less one lets 256 colours fit as 255; for
    // other formats colorTableSize is ignored.
    if (format == 3) out.push_back(uint8_t(colorTableSize - 1));
    out.insert(out.end(), compressed.begin(), compressed.end());
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace image_fixtures
