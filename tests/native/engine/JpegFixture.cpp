/*
 * Runs one libjpeg compressor through two in-memory outputs: first a stream holding just the
 * tables, then the scanlines of a picture that relies on them. The order matters, because the
 * second pass leaves out tables that the first has marked as written.
 */
#include "JpegFixture.h"

#include <cstdio>
#include <cstdlib>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace engine_tests {

SplitJpeg solidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);

    // Copies the buffer that jpeg_mem_dest allocated, then frees it. The pointer must go back to
    // null, so that the next jpeg_mem_dest allocates afresh instead of writing into freed memory.
    auto take = [](unsigned char*& buffer, unsigned long size) {
        std::vector<uint8_t> out(buffer, buffer + size);
        std::free(buffer);
        buffer = nullptr;
        return out;
    };
    SplitJpeg split;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    jpeg_write_tables(&c);  // marks the tables as written, so the image leaves them out
    split.tables = take(buffer, size);

    jpeg_mem_dest(&c, &buffer, &size);
    // FALSE keeps the written marks; TRUE would clear them and repeat the tables in the image.
    jpeg_start_compress(&c, FALSE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[size_t(x) * 3] = r;
        row[size_t(x) * 3 + 1] = g;
        row[size_t(x) * 3 + 2] = b;
    }
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < height; ++y) jpeg_write_scanlines(&c, rows, 1);
    jpeg_finish_compress(&c);
    split.image = take(buffer, size);
    jpeg_destroy_compress(&c);
    return split;
}

}  // namespace engine_tests
