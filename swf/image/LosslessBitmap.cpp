// DefineBitsLossless and DefineBitsLossless2: a small header, then one zlib
// stream holding the colour table (format 3) and the pixel rows.
#include "BitmapDecoding.h"
#include "Inflate.h"
#include "Pixels.h"

namespace swf {
namespace {

enum Format : uint8_t { kColorMapped8 = 3, kRgb15 = 4, kRgb32 = 5 };

size_t paddedTo32Bits(size_t bytes) { return (bytes + 3) & ~size_t(3); }

}  // namespace

std::optional<Image> decodeDefineBitsLossless(std::span<const uint8_t> body, int version) {
    if ((version != 1 && version != 2) || body.size() < 5) return std::nullopt;
    const uint8_t format = body[0];
    const int width = body[1] | body[2] << 8;
    const int height = body[3] | body[4] << 8;
    if (!isDecodableSize(width, height)) return std::nullopt;
    const bool alpha = version == 2;

    size_t header = 5, tableSize = 0, entryBytes = alpha ? 4 : 3, rowBytes = 0, usedRowBytes = 0;
    switch (format) {
        case kColorMapped8:
            if (body.size() < 6) return std::nullopt;
            tableSize = size_t(body[5]) + 1;
            header = 6;
            usedRowBytes = size_t(width);
            break;
        case kRgb15:
            if (alpha) return std::nullopt;  // only the first version knows this format
            usedRowBytes = size_t(width) * 2;
            break;
        case kRgb32:
            usedRowBytes = size_t(width) * 4;
            break;
        default:
            return std::nullopt;
    }
    rowBytes = paddedTo32Bits(usedRowBytes);
    const size_t tableBytes = tableSize * entryBytes;
    const size_t expected = tableBytes + rowBytes * size_t(height);
    // The padding after the last row is not needed, so its absence is forgiven.
    const size_t needed = expected - (rowBytes - usedRowBytes);

    auto data = inflateBounded(body.subspan(header), expected);
    if (data.size() < needed) return std::nullopt;  // truncated or broken stream
    data.resize(expected);

    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * size_t(height));
    uint32_t* out = image.pixels.data();

    if (format == kColorMapped8) {
        // Version 2 table entries are RGBA, premultiplied like its 32-bit pixels.
        uint32_t palette[256] = {};  // indices past the table: transparent
        for (size_t i = 0; i < tableSize; ++i) {
            const uint8_t* e = &data[i * entryBytes];
            palette[i] =
                alpha ? premultipliedPixel(e[3], e[0], e[1], e[2]) : opaquePixel(e[0], e[1], e[2]);
        }
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = &data[tableBytes + size_t(y) * rowBytes];
            for (int x = 0; x < width; ++x) *out++ = palette[row[x]];
        }
    } else if (format == kRgb15) {
        auto expand = [](uint32_t v) { return v << 3 | v >> 2; };
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = &data[size_t(y) * rowBytes];
            for (int x = 0; x < width; ++x) {
                uint32_t v =
                    uint32_t(row[2 * x]) << 8 | row[2 * x + 1];  // big-endian 0RRRRRGGGGGBBBBB
                *out++ = opaquePixel(expand(v >> 10 & 31), expand(v >> 5 & 31), expand(v & 31));
            }
        }
    } else {
        const uint8_t* p = data.data();
        for (size_t i = 0, n = image.pixels.size(); i < n; ++i, p += 4) {
            // Version 1 stores XRGB; version 2 stores premultiplied ARGB.
            out[i] =
                alpha ? premultipliedPixel(p[0], p[1], p[2], p[3]) : opaquePixel(p[1], p[2], p[3]);
        }
    }
    return image;
}

}  // namespace swf
