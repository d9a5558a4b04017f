#pragma once
// The pixels of a script-made bitmap (BitmapData): premultiplied 0xAARRGGBB
// storage, as the player keeps them, so colour read back from a partly
// transparent pixel shows the rounding of that storage. Colours going in and
// out of these operations are straight 0xAARRGGBB values.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../Color.h"
#include "../image/Image.h"

namespace swf::bitmap {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// What a bitmap's pixels take, for memory accounting.
inline size_t bitmapBytes(int width, int height) { return size_t(width) * size_t(height) * 4; }

// Straight colour to storage and back.
uint32_t toStorage(uint32_t argb);
uint32_t fromStorage(uint32_t premultiplied);

// The channel bits that copyChannel names.
enum Channel : uint32_t { Red = 1, Green = 2, Blue = 4, Alpha = 8 };

class BitmapPixels {
public:
    BitmapPixels(int width, int height, bool transparent, uint32_t fillArgb);
    BitmapPixels(std::shared_ptr<const Image> image, bool transparent);
    // A copy has pixels of its own.
    BitmapPixels(const BitmapPixels& other);
    BitmapPixels& operator=(const BitmapPixels&) = delete;

    int width() const { return image_->width; }
    int height() const { return image_->height; }
    bool transparent() const { return transparent_; }
    // The pixels as the renderer draws them: shown bitmaps share this image,
    // so they show every later change.
    std::shared_ptr<const Image> image() const { return image_; }
    // Empties the shared image: what showed the bitmap shows nothing.
    void release();
    // Row-major storage for drawing into (width() pixels a row); afterwards
    // settleDrawing() keeps an opaque bitmap opaque.
    uint32_t* storage() { return image_->pixels.data(); }
    void settleDrawing();

    bool contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < image_->width && y < image_->height;
    }
    // 0 outside the bitmap.
    uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, uint32_t argb);
    // Colour only: the pixel keeps its alpha.
    void setPixel(int x, int y, uint32_t rgb);

    // `r` clipped to the bitmap.
    PixelRect clip(PixelRect r) const;
    void fillRect(PixelRect r, uint32_t argb);
    // Copies `from` (clipped to both bitmaps) to `at`. With mergeAlpha the
    // source is drawn over what is there; a transparent alpha bitmap scales the
    // source's alpha and limits the copy to what it covers.
    void copyPixels(const BitmapPixels& source, PixelRect from, int atX, int atY,
                    const BitmapPixels* alphaBitmap, int alphaX, int alphaY, bool mergeAlpha);
    void copyChannel(const BitmapPixels& source, PixelRect from, int atX, int atY,
                     uint32_t sourceChannel, uint32_t destChannel);
    void colorTransform(PixelRect r, const ColorTransform& cx);
    // Fills the 4-connected area of the colour at (x, y).
    void floodFill(int x, int y, uint32_t argb);
    // The bounds of the pixels whose colour & mask is (or is not) `color`.
    PixelRect colorBounds(uint32_t mask, uint32_t color, bool findColor) const;
    // Pixels of `source` whose masked value passes `op` against the masked
    // threshold become `color`; the others are copied when copySource is set.
    // Answers how many pixels passed. Pixels are compared as stored.
    int threshold(const BitmapPixels& source, PixelRect from, int atX, int atY,
                  const std::string& op, uint32_t thresholdValue, uint32_t color, uint32_t mask,
                  bool copySource);
    void scroll(int dx, int dy);
    // Per channel (A, R, G, B order): (source * m + dest * (256 - m)) / 256.
    void merge(const BitmapPixels& source, PixelRect from, int atX, int atY,
               const uint32_t multipliers[4]);
    // Each channel's value picks an entry of its table (null: the channel
    // stays itself); the picked entries are added into the new colour.
    void paletteMap(const BitmapPixels& source, PixelRect from, int atX, int atY,
                    const std::vector<uint32_t>* tables[4]);
    // Copies `count` more pixels of the area, in an order that visits each
    // once, plus the area's first pixel every time; answers the seed that
    // continues the walk. With no source pixels, `fill` is written instead.
    int32_t pixelDissolve(const BitmapPixels& source, PixelRect from, int atX, int atY,
                          int32_t seed, int count, const uint32_t* fill);
    // Random values in low..high for the channels named, one value for the
    // three colour channels when grey; untouched colour channels become 0
    // and alpha 255 when not asked for.
    void noise(int32_t seed, uint32_t low, uint32_t high, uint32_t channels, bool grey);

    // Hit tests: whether a pixel in the area (this bitmap's own coordinates)
    // has at least `alphaThreshold` alpha. With another bitmap at (otherX,
    // otherY), whether the two overlap where both pass their thresholds.
    bool hitsRect(PixelRect r, uint32_t alphaThreshold) const;
    bool hitsBitmap(uint32_t alphaThreshold, const BitmapPixels& other, int otherX, int otherY,
                    uint32_t otherThreshold) const;

private:
    uint32_t& at(int x, int y) {
        return image_->pixels[size_t(y) * size_t(image_->width) + size_t(x)];
    }
    uint32_t stored(uint32_t argb) const;

    std::shared_ptr<Image> image_;
    bool transparent_;
};

// The player's random sequence for noise(): the minimal standard generator
// (x * 16807 mod 2^31 - 1), seeded so that 0 and negative seeds still run.
class ParkMiller {
public:
    explicit ParkMiller(int32_t seed);
    uint32_t next();

private:
    uint64_t state_;
};

// A walk over 1 .. 2^bits - 1 that visits each value once before repeating
// (a maximal-length shift register), for pixelDissolve.
class DissolveWalk {
public:
    // The fewest bits (at least one) whose walk covers every index from 1
    // to `count` - 1.
    explicit DissolveWalk(uint32_t count);
    uint32_t next(uint32_t state) const;
    int bits() const { return bits_; }

private:
    int bits_ = 1;
    uint32_t polynomial_ = 0;
};

// compare(): 0 when equal, else a bitmap of differences (see BitmapPixels.cpp);
// a null result with `equal` false cannot happen for same-sized bitmaps.
BitmapPixels differences(const BitmapPixels& a, const BitmapPixels& b, bool& equal);

}  // namespace swf::bitmap
