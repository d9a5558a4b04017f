#pragma once
// PNG files for the native tools and tests: write what the engine drew,
// read expected pictures for comparison. Pixels here are straight
// (not premultiplied) RGBA bytes, the way PNG stores them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "swf/image/Image.h"
#include "swf/raster/Surface.h"

namespace native {

using swf::Image;
using swf::Surface;

// 8-bit straight RGBA, row-major, 4 bytes a pixel, no padding.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* pixel(int x, int y) const {
        return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

// Raised when a PNG file cannot be read or written; what() gives the reason.
class PngFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Un-premultiplies the engine's 0xAARRGGBB pixels.
RgbaPicture toRgba(const Surface& surface);
RgbaPicture toRgba(const Image& image);

void writePngFile(const std::string& path, const RgbaPicture& picture);

// Reads any PNG (palette, grey, 16-bit, with or without alpha) as 8-bit RGBA.
// Stored values are taken as they are: no gamma correction.
RgbaPicture readPngFile(const std::string& path);

}  // namespace native
