#pragma once
#include <cstdint>
#include <vector>

namespace swf {

// A decoded bitmap: premultiplied 0xAARRGGBB pixels, row-major, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The largest bitmap the engine decodes; larger ones are treated as broken.
inline constexpr int64_t kMaxImagePixels = int64_t(8192) * 8192;

// Whether a declared size may be decoded: both sides positive and the area within
// kMaxImagePixels. Decoders ask this before allocating anything for the image.
inline bool isDecodableSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImagePixels && height <= kMaxImagePixels &&
           width * height <= kMaxImagePixels;
}

}  // namespace swf
