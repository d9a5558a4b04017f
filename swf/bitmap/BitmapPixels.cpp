#include "BitmapPixels.h"

#include <algorithm>
#include <cmath>

namespace swf::bitmap {

uint32_t toStorage(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 0xFF) return argb;
    if (a == 0) return 0;
    auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
    return a << 24 | mul(argb >> 16 & 0xFF) << 16 | mul(argb >> 8 & 0xFF) << 8 | mul(argb & 0xFF);
}

uint32_t fromStorage(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0xFF) return p;
    if (a == 0) return 0;
    // Rounded a little under half, as the player reads: 0xAABBCCDD comes back 0xAABBCCDC.
    auto div = [a](uint32_t v) { return std::min<uint32_t>((v * 255 + (a - 1) / 2) / a, 255); };
    return a << 24 | div(p >> 16 & 0xFF) << 16 | div(p >> 8 & 0xFF) << 8 | div(p & 0xFF);
}

BitmapPixels::BitmapPixels(int width, int height, bool transparent, uint32_t fillArgb)
    : image_(std::make_shared<Image>()), transparent_(transparent) {
    image_->width = width;
    image_->height = height;
    image_->pixels.assign(size_t(width) * size_t(height), stored(fillArgb));
}

BitmapPixels::BitmapPixels(std::shared_ptr<const Image> image, bool transparent)
    : image_(std::make_shared<Image>(*image)), transparent_(transparent) {}

BitmapPixels::BitmapPixels(const BitmapPixels& other)
    : image_(std::make_shared<Image>(*other.image_)), transparent_(other.transparent_) {}

void BitmapPixels::release() { *image_ = Image{}; }

void BitmapPixels::settleDrawing() {
    if (transparent_) return;
    for (uint32_t& p : image_->pixels) p |= 0xFF000000u;
}

uint32_t BitmapPixels::stored(uint32_t argb) const {
    return transparent_ ? toStorage(argb) : (argb | 0xFF000000u);
}

uint32_t BitmapPixels::getPixel32(int x, int y) const {
    if (!contains(x, y)) return 0;
    // Opaque bitmaps are read as stored (threshold can leave alpha in them).
    return transparent_ ? fromStorage(image_->at(x, y)) : image_->at(x, y);
}

void BitmapPixels::setPixel32(int x, int y, uint32_t argb) {
    if (contains(x, y)) at(x, y) = stored(argb);
}

void BitmapPixels::setPixel(int x, int y, uint32_t rgb) {
    if (!contains(x, y)) return;
    const uint32_t alpha = fromStorage(at(x, y)) & 0xFF000000u;
    at(x, y) = stored(alpha | (rgb & 0xFFFFFF));
}

PixelRect BitmapPixels::clip(PixelRect r) const {
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int right = std::min<int64_t>(int64_t(r.x) + r.width, image_->width);
    const int bottom = std::min<int64_t>(int64_t(r.y) + r.height, image_->height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

void BitmapPixels::fillRect(PixelRect r, uint32_t argb) {
    // A negative side reaches back from the corner.
    if (r.width < 0) {
        r.x = int(std::clamp<int64_t>(int64_t(r.x) + r.width, INT32_MIN, INT32_MAX));
        r.width = int(std::min<int64_t>(-int64_t(r.width), INT32_MAX));
    }
    if (r.height < 0) {
        r.y = int(std::clamp<int64_t>(int64_t(r.y) + r.height, INT32_MIN, INT32_MAX));
        r.height = int(std::min<int64_t>(-int64_t(r.height), INT32_MAX));
    }
    r = clip(r);
    const uint32_t v = stored(argb);
    for (int y = r.y; y < r.y + r.height; ++y) std::fill_n(&at(r.x, y), r.width, v);
}

namespace {

// Source and destination rectangles of a copy from `from` in `source` to
// (atX, atY), both clipped to their bitmaps.
struct CopyArea {
    int sx = 0, sy = 0, dx = 0, dy = 0, width = 0, height = 0;
};

CopyArea copyArea(const BitmapPixels& source, PixelRect from, const BitmapPixels& dest, int atX,
                  int atY) {
    int64_t sx = from.x, sy = from.y, dx = atX, dy = atY, w = from.width, h = from.height;
    auto trim = [&](int64_t& s, int64_t& d, int64_t& len) {
        if (s < 0) d -= s, len += s, s = 0;
        if (d < 0) s -= d, len += d, d = 0;
    };
    trim(sx, dx, w);
    trim(sy, dy, h);
    w = std::min({w, int64_t(source.width()) - sx, int64_t(dest.width()) - dx});
    h = std::min({h, int64_t(source.height()) - sy, int64_t(dest.height()) - dy});
    if (w <= 0 || h <= 0) return {};
    return {int(sx), int(sy), int(dx), int(dy), int(w), int(h)};
}

// Premultiplied `src` over premultiplied `dst`.
uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t inv = 255 - (src >> 24);
    auto ch = [&](int shift) {
        const uint32_t s = src >> shift & 0xFF, d = dst >> shift & 0xFF;
        // Truncated, as the player's blend is.
        return std::min<uint32_t>(s + d * inv / 255, 255) << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

uint32_t scaleStored(uint32_t p, uint32_t alpha) {
    auto mul = [alpha](uint32_t v) { return (v * alpha + 127) / 255; };
    return mul(p >> 24) << 24 | mul(p >> 16 & 0xFF) << 16 | mul(p >> 8 & 0xFF) << 8 | mul(p & 0xFF);
}

}  // namespace

void BitmapPixels::copyPixels(const BitmapPixels& source, PixelRect from, int atX, int atY,
                              const BitmapPixels* alphaBitmap, int alphaX, int alphaY,
                              bool mergeAlpha) {
    // An opaque alpha bitmap changes nothing: the player skips it.
    if (alphaBitmap && !alphaBitmap->transparent()) alphaBitmap = nullptr;
    const CopyArea a = copyArea(source, from, *this, atX, atY);
    std::vector<uint32_t> row(size_t(std::max(a.width, 0)));
    for (int y = 0; y < a.height; ++y) {
        // Read the whole row first: source and destination may be the same bitmap.
        for (int x = 0; x < a.width; ++x) row[size_t(x)] = source.image_->at(a.sx + x, a.sy + y);
        for (int x = 0; x < a.width; ++x) {
            uint32_t p = row[size_t(x)];
            if (alphaBitmap) {
                const int ax = alphaX + (a.sx - from.x) + x, ay = alphaY + (a.sy - from.y) + y;
                // Only what the alpha bitmap covers is copied.
                if (!alphaBitmap->contains(ax, ay)) continue;
                p = scaleStored(p, alphaBitmap->image_->at(ax, ay) >> 24);
            }
            uint32_t& d = at(a.dx + x, a.dy + y);
            if (!transparent_)
                d = over(p, d) | 0xFF000000u;
            else
                d = mergeAlpha ? over(p, d) : p;
        }
    }
}

void BitmapPixels::copyChannel(const BitmapPixels& source, PixelRect from, int atX, int atY,
                               uint32_t sourceChannel, uint32_t destChannel) {
    auto shiftOf = [](uint32_t channel) -> int {
        switch (channel) {
            case Red:
                return 16;
            case Green:
                return 8;
            case Blue:
                return 0;
            case Alpha:
                return 24;
            default:
                return -1;
        }
    };
    // An unknown source channel copies zeros; an unknown destination, nothing.
    const int fromShift = shiftOf(sourceChannel), toShift = shiftOf(destChannel);
    if (toShift < 0 || (toShift == 24 && !transparent_)) return;
    const CopyArea a = copyArea(source, from, *this, atX, atY);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t sourcePixel = fromStorage(source.image_->at(a.sx + x, a.sy + y));
            const uint32_t v = fromShift < 0 ? 0 : sourcePixel >> fromShift & 0xFF;
            uint32_t& d = at(a.dx + x, a.dy + y);
            d = stored((fromStorage(d) & ~(0xFFu << toShift)) | v << toShift);
        }
}

void BitmapPixels::colorTransform(PixelRect r, const ColorTransform& cx) {
    r = clip(r);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t p = fromStorage(at(x, y));
            const Rgba c =
                cx.apply(Rgba{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
            at(x, y) = stored(uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
}

void BitmapPixels::floodFill(int x, int y, uint32_t argb) {
    if (!contains(x, y)) return;
    const uint32_t target = at(x, y), fill = stored(argb);
    if (target == fill) return;
    // Each pixel is filled as it is queued, so it is queued at most once:
    // the queue never outgrows the bitmap.
    std::vector<uint32_t> work;
    const uint32_t w = uint32_t(image_->width);
    auto visit = [&](int px, int py) {
        if (!contains(px, py) || at(px, py) != target) return;
        at(px, py) = fill;
        work.push_back(uint32_t(py) * w + uint32_t(px));
    };
    visit(x, y);
    while (!work.empty()) {
        const uint32_t i = work.back();
        work.pop_back();
        const int px = int(i % w), py = int(i / w);
        visit(px + 1, py);
        visit(px - 1, py);
        visit(px, py + 1);
        visit(px, py - 1);
    }
}

PixelRect BitmapPixels::colorBounds(uint32_t mask, uint32_t color, bool findColor) const {
    // The player compares the stored (premultiplied) pixel; in an opaque
    // bitmap only the colour channels count and the colour is not masked.
    const uint32_t opaqueMask = mask & 0xFFFFFF, opaqueColor = color & 0xFFFFFF;
    int left = image_->width, top = image_->height, right = -1, bottom = -1;
    for (int y = 0; y < image_->height; ++y)
        for (int x = 0; x < image_->width; ++x) {
            const bool match = transparent_ ? (image_->at(x, y) & mask) == (color & mask)
                                            : (image_->at(x, y) & opaqueMask) == opaqueColor;
            if (match != findColor) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // The player keeps the far edges from 0: bounds that end at the first
    // pixel (a match at the top left alone) read as none.
    if (right <= 0 && bottom <= 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

int BitmapPixels::threshold(const BitmapPixels& source, PixelRect from, int atX, int atY,
                            const std::string& op, uint32_t thresholdValue, uint32_t color,
                            uint32_t mask, bool copySource) {
    bool (*test)(uint32_t, uint32_t) = nullptr;
    if (op == "<")
        test = [](uint32_t a, uint32_t b) { return a < b; };
    else if (op == "<=")
        test = [](uint32_t a, uint32_t b) { return a <= b; };
    else if (op == ">")
        test = [](uint32_t a, uint32_t b) { return a > b; };
    else if (op == ">=")
        test = [](uint32_t a, uint32_t b) { return a >= b; };
    else if (op == "==")
        test = [](uint32_t a, uint32_t b) { return a == b; };
    else if (op == "!=")
        test = [](uint32_t a, uint32_t b) { return a != b; };
    // Any other operation string compares as "<", as the player's does.
    if (!test) test = [](uint32_t a, uint32_t b) { return a < b; };
    const CopyArea a = copyArea(source, from, *this, atX, atY);
    const uint32_t limit = thresholdValue & mask;
    // Premultiplied and kept with its alpha even in an opaque bitmap, as the player does.
    const uint32_t fill = toStorage(color);
    // Read before writing: source and destination may be the same bitmap.
    std::vector<uint32_t> copied(size_t(a.width) * size_t(std::max(a.height, 0)));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            copied[size_t(y) * a.width + x] = source.image_->at(a.sx + x, a.sy + y);
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t p = copied[size_t(y) * a.width + x];
            uint32_t& d = at(a.dx + x, a.dy + y);
            // The player tests the stored (premultiplied) pixel.
            if (test(p & mask, limit)) {
                d = fill;
                ++count;
            } else if (copySource) {
                d = p;  // as stored, even into an opaque bitmap
            }
        }
    return count;
}

void BitmapPixels::scroll(int dx, int dy) {
    const int w = image_->width, h = image_->height;
    if (dx == 0 && dy == 0) return;
    std::vector<uint32_t> before = image_->pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int64_t sx = int64_t(x) - dx, sy = int64_t(y) - dy;
            if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                at(x, y) = before[size_t(sy) * size_t(w) + size_t(sx)];
        }
}

bool BitmapPixels::hitsRect(PixelRect r, uint32_t alphaThreshold) const {
    r = clip(r);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (image_->at(x, y) >> 24 >= alphaThreshold) return true;
    return false;
}

bool BitmapPixels::hitsBitmap(uint32_t alphaThreshold, const BitmapPixels& other, int otherX,
                              int otherY, uint32_t otherThreshold) const {
    const PixelRect overlap = clip({otherX, otherY, other.width(), other.height()});
    for (int y = overlap.y; y < overlap.y + overlap.height; ++y)
        for (int x = overlap.x; x < overlap.x + overlap.width; ++x)
            if (image_->at(x, y) >> 24 >= alphaThreshold &&
                other.image_->at(x - otherX, y - otherY) >> 24 >= otherThreshold)
                return true;
    return false;
}

ParkMiller::ParkMiller(int32_t seed) {
    const int64_t s = seed <= 0 ? 1 - int64_t(seed) : int64_t(seed);
    state_ = uint64_t(s % 0x7FFFFFFF);
    if (state_ == 0) state_ = 1;
}

uint32_t ParkMiller::next() {
    state_ = state_ * 16807 % 0x7FFFFFFF;
    return uint32_t(state_);
}

void BitmapPixels::noise(int32_t seed, uint32_t low, uint32_t high, uint32_t channels, bool grey) {
    ParkMiller random(seed);
    const uint64_t span = high > low ? uint64_t(high) - low + 1 : 1;  // all 2^32 values fit
    auto value = [&] { return uint32_t(low + random.next() % span) & 0xFF; };
    for (int y = 0; y < image_->height; ++y)
        for (int x = 0; x < image_->width; ++x) {
            uint32_t r = 0, g = 0, b = 0, a = 255;
            if (grey) {
                r = g = b = value();
            } else {
                if (channels & Red) r = value();
                if (channels & Green) g = value();
                if (channels & Blue) b = value();
            }
            if (channels & Alpha) a = value();
            at(x, y) = stored(a << 24 | r << 16 | g << 8 | b);
        }
}

void BitmapPixels::merge(const BitmapPixels& source, PixelRect from, int atX, int atY,
                         const uint32_t multipliers[4]) {
    const CopyArea a = copyArea(source, from, *this, atX, atY);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t s = fromStorage(source.image_->at(a.sx + x, a.sy + y));
            uint32_t& d = at(a.dx + x, a.dy + y);
            const uint32_t old = fromStorage(d);
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                const int shift = 24 - 8 * c;
                const uint32_t m = std::min<uint32_t>(multipliers[c], 256);
                const uint32_t v =
                    ((s >> shift & 0xFF) * m + (old >> shift & 0xFF) * (256 - m)) / 256;
                out |= v << shift;
            }
            d = stored(out);
        }
}

void BitmapPixels::paletteMap(const BitmapPixels& source, PixelRect from, int atX, int atY,
                              const std::vector<uint32_t>* tables[4]) {
    const CopyArea a = copyArea(source, from, *this, atX, atY);
    std::vector<uint32_t> copied(size_t(a.width) * size_t(std::max(a.height, 0)));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            copied[size_t(y) * a.width + x] = fromStorage(source.image_->at(a.sx + x, a.sy + y));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t s = copied[size_t(y) * a.width + x];
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                const int shift = 24 - 8 * c;
                const uint32_t v = s >> shift & 0xFF;
                const std::vector<uint32_t>* table = tables[c];
                out += table && v < table->size() ? (*table)[v] : v << shift;
            }
            at(a.dx + x, a.dy + y) = stored(out);
        }
}

DissolveWalk::DissolveWalk(uint32_t count) {
    // Primitive polynomials, by degree, with the degree's own bit.
    static constexpr uint32_t kPolynomials[] = {
        0,       0x3,     0x7,      0xB,      0x13,     0x25,     0x43,      0x83,      0x11D,
        0x211,   0x409,   0x805,    0x1053,   0x201B,   0x4443,   0x8003,    0x1100B,   0x20009,
        0x40081, 0x80027, 0x100009, 0x200005, 0x400003, 0x800021, 0x1000087, 0x2000009,
    };
    // The walk visits 1 .. count - 1 (index 0 is always copied).
    while (bits_ < 25 && (bits_ == 0 || (uint32_t(1) << bits_) < count)) ++bits_;
    polynomial_ = kPolynomials[bits_];
}

uint32_t DissolveWalk::next(uint32_t state) const {
    state <<= 1;
    if (state >> bits_) state ^= polynomial_;
    return state;
}

int32_t BitmapPixels::pixelDissolve(const BitmapPixels& source, PixelRect from, int atX, int atY,
                                    int32_t seed, int count, const uint32_t* fill) {
    const CopyArea a = copyArea(source, from, *this, atX, atY);
    const uint32_t total = uint32_t(a.width) * uint32_t(a.height);
    if (total == 0) return seed;
    auto put = [&](uint32_t index) {
        const int x = int(index % uint32_t(a.width)), y = int(index / uint32_t(a.width));
        at(a.dx + x, a.dy + y) = fill ? stored(*fill) : source.image_->at(a.sx + x, a.sy + y);
    };
    put(0);
    const DissolveWalk walk(total);
    const uint32_t states = (uint32_t(1) << walk.bits()) - 1;
    // A returned seed continues from where the walk stopped.
    uint32_t state = uint32_t(seed) % states;
    if (state == 0) state = states;
    const uint32_t steps = std::min<uint32_t>(uint32_t(std::abs(int64_t(count))), total - 1);
    for (uint32_t i = 0; i < steps; ++i) {
        do state = walk.next(state);
        while (state >= total);
        put(state);
    }
    return int32_t(state);
}

BitmapPixels differences(const BitmapPixels& a, const BitmapPixels& b, bool& equal) {
    BitmapPixels out(a.width(), a.height(), true, 0);
    equal = true;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            if (p == q) continue;
            equal = false;
            if ((p & 0xFFFFFF) != (q & 0xFFFFFF)) {
                auto diff = [&](int s) { return ((p >> s & 0xFF) - (q >> s & 0xFF)) & 0xFF; };
                out.setPixel32(x, y, 0xFF000000u | diff(16) << 16 | diff(8) << 8 | diff(0));
            } else {
                out.setPixel32(x, y, (((p >> 24) - (q >> 24)) & 0xFF) << 24 | 0xFFFFFF);
            }
        }
    return out;
}

}  // namespace swf::bitmap
