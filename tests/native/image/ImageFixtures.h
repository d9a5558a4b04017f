#pragma once
// Small images encoded inside the tests: JPEG and PNG through libjpeg and
// libpng, GIF and zlib streams by hand.
#include <cstdint>
#include <vector>

namespace image_fixtures {

using Bytes = std::vector<uint8_t>;

// 8-bit samples, row-major, `channels` per pixel.
struct Raster {
    int width = 0, height = 0, channels = 3;
    Bytes samples;
};
// A width x height raster of one RGB colour.
Raster solidRgb(int width, int height, uint8_t r, uint8_t g, uint8_t b);

enum class JpegKind { Baseline, Progressive };
// Channels 3 -> YCbCr, 1 -> greyscale, 4 -> Adobe CMYK (samples stored inverted, 0 = full ink).
Bytes encodeJpeg(const Raster& raster, JpegKind kind = JpegKind::Baseline, int quality = 95);

// The two halves movies store for DefineBits: the shared tables (SOI DQT DHT EOI)
// and the image without them.
struct SplitJpeg {
    Bytes tables, image;
};
SplitJpeg encodeAbbreviatedJpeg(const Raster& raster);

struct PngSpec {
    int width = 0, height = 0;
    int colorType = 6;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    Bytes rows;                // packed rows as the PNG stores them, no filter byte
    Bytes palette;             // RGB triples for palette images
    Bytes transparency;        // tRNS: alpha per palette entry
    int transparentGray = -1;  // tRNS for grey images
};
Bytes encodePng(const PngSpec& spec);

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    Bytes localPalette;  // RGB triples; empty: use the global one
    bool interlaced = false;
    int transparentIndex = -1;  // written as a graphic control extension
    Bytes indices;              // display order, row-major
};
struct GifSpec {
    int screenWidth = 0, screenHeight = 0;
    Bytes globalPalette;  // RGB triples, a power of two in count (2..256), or empty
    GifFrame frame;
    int minCodeSize = 0;  // 0: the smallest that fits the palette
};
Bytes encodeGif(const GifSpec& spec);
// GIF LZW of `indices`, codes packed least significant bit first (no sub-blocks).
Bytes encodeLzw(const Bytes& indices, int minCodeSize);

Bytes zlibCompress(const Bytes& data);

// Bitmap tag bodies after the character id.
Bytes jpeg3Body(const Bytes& image, const Bytes& compressedAlpha);
Bytes losslessBody(uint8_t format, int width, int height, const Bytes& compressed,
                   int colorTableSize = 0);

Bytes concat(std::initializer_list<Bytes> parts);

}  // namespace image_fixtures
