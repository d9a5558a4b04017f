#include "Composite.h"

#include <algorithm>
#include <cstdlib>

#include "PixelMix.h"
#include "PixelOps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace swf {

namespace {

#if defined(__SSE2__)
constexpr int kPrefetchRows = 4;
#endif

// x / 255 rounded to nearest, for x in 0..65025.
inline int div255(int x) {
    x = std::clamp(x, 0, 65025) + 128;
    return (x + (x >> 8)) >> 8;
}

inline int channel(uint32_t p, int shift) { return int(p >> shift) & 255; }

// A separable mode's result for one channel: the source where only it
// covers, the destination where only it covers, and `both` (the mode's
// colour times both alphas, in 255 * 255 units) where they overlap.
inline int separable(int s, int d, int sa, int da, int both) {
    return div255(both + s * (255 - da) + d * (255 - sa));
}

// The overlap term of each separable mode, for one channel.
inline int overlap(BlendMode mode, int s, int d, int sa, int da) {
    switch (mode) {
        case BlendMode::Multiply:
            return s * d;
        case BlendMode::Screen:
            return s * da + d * sa - s * d;
        case BlendMode::Lighten:
            return std::max(s * da, d * sa);
        case BlendMode::Darken:
            return std::min(s * da, d * sa);
        case BlendMode::Difference:
            return std::abs(s * da - d * sa);
        case BlendMode::Add:
            return std::min(sa * da, s * da + d * sa);
        case BlendMode::Overlay:
            return 2 * d < da ? 2 * s * d : sa * da - 2 * (da - d) * (sa - s);
        case BlendMode::HardLight:
            return 2 * s < sa ? 2 * s * d : sa * da - 2 * (da - d) * (sa - s);
        default:
            return s * da;  // source-over
    }
}

inline uint32_t pack(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Every channel of `d` times `f` / 255.
inline uint32_t scaled(uint32_t d, int f) {
    return pack(div255(channel(d, 24) * f), div255(channel(d, 16) * f), div255(channel(d, 8) * f),
                div255(channel(d, 0) * f));
}

#if defined(__SSE2__)
// Two pixels' channels in 16-bit lanes, and back.
inline __m128i widen(const uint32_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                             _mm_setzero_si128());
}
inline void narrow(__m128i v, uint32_t* p) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
}
// Each lane's alpha in all four lanes of its pixel.
inline __m128i alphas(__m128i v) {
    v = _mm_shufflelo_epi16(v, 0xFF);
    return _mm_shufflehi_epi16(v, 0xFF);
}
// div255 for lanes holding 0..65025.
inline __m128i div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_mulhi_epu16(x, _mm_set1_epi16(257));
}

// Multiply or screen of two pixels in 16-bit lanes: their channels, alpha
// included, follow one formula (the alpha's overlap term is the same either way).
template <BlendMode mode>
inline __m128i blendLanes(__m128i s, __m128i d) {
    __m128i sd = _mm_mullo_epi16(s, d);
    if constexpr (mode == BlendMode::Multiply) {
        const __m128i full = _mm_set1_epi16(255);
        __m128i sa = alphas(s), da = alphas(d);
        __m128i sum = _mm_add_epi16(_mm_mullo_epi16(s, _mm_sub_epi16(full, da)),
                                    _mm_mullo_epi16(d, _mm_sub_epi16(full, sa)));
        return div255(_mm_add_epi16(sum, sd));
    } else {
        // s + d - s * d / 255, which is what the overlap formula comes to.
        return _mm_sub_epi16(_mm_add_epi16(s, d), div255(sd));
    }
}

// Four pixels at a time; a clear source leaves the backdrop as it is (the
// formulas give it back unchanged), so runs of clear pixels are skipped.
template <BlendMode mode>
void blendRowSse(const uint32_t* src, uint32_t* dst, int width) {
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        if constexpr (mode == BlendMode::Multiply) {
            // Opaque over opaque, the common case, is the product alone.
            const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
            if (_mm_movemask_epi8(
                    _mm_cmpeq_epi32(_mm_and_si128(_mm_and_si128(s, d), alpha), alpha)) == 0xFFFF) {
                __m128i lo =
                    div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)));
                __m128i hi =
                    div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
                continue;
            }
        }
        __m128i lo = blendLanes<mode>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = blendLanes<mode>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
    }
    for (; x + 2 <= width; x += 2) {
        if ((src[x] | src[x + 1]) == 0) continue;
        narrow(blendLanes<mode>(widen(src + x), widen(dst + x)), dst + x);
    }
    for (; x < width; ++x) dst[x] = blendPixel(mode, src[x], dst[x]);
}
#endif

void blendRow(BlendMode mode, const uint32_t* src, uint32_t* dst, int width) {
#if defined(__SSE2__)
    if (mode == BlendMode::Multiply) return blendRowSse<BlendMode::Multiply>(src, dst, width);
    if (mode == BlendMode::Screen) return blendRowSse<BlendMode::Screen>(src, dst, width);
#endif
    bool skipClear = mode != BlendMode::Alpha;
    for (int x = 0; x < width; ++x)
        if (src[x] != 0 || !skipClear) dst[x] = blendPixel(mode, src[x], dst[x]);
}

}  // namespace

uint32_t blendPixel(BlendMode mode, uint32_t s, uint32_t d) {
    int sa = channel(s, 24), da = channel(d, 24);
    switch (mode) {
        case BlendMode::Alpha:
            return scaled(d, sa);
        case BlendMode::Erase:
            return scaled(d, 255 - sa);
        case BlendMode::Subtract: {
            // The premultiplied source taken straight off the backdrop (a
            // half-transparent source darkens as much as its colour says).
            int a = separable(sa, da, sa, da, sa * da);
            auto sub = [&](int shift) {
                return std::min(a, std::max(0, channel(d, shift) - channel(s, shift)));
            };
            return pack(a, sub(16), sub(8), sub(0));
        }
        case BlendMode::Invert: {
            auto inv = [&](int shift) {
                int dc = channel(d, shift);
                return div255((da - dc) * sa + dc * (255 - sa));
            };
            return pack(da, inv(16), inv(8), inv(0));
        }
        case BlendMode::Multiply:
        case BlendMode::Screen:
        case BlendMode::Lighten:
        case BlendMode::Darken:
        case BlendMode::Difference:
        case BlendMode::Add:
        case BlendMode::Overlay:
        case BlendMode::HardLight: {
            auto mixed = [&](int shift) {
                int sc = channel(s, shift), dc = channel(d, shift);
                return separable(sc, dc, sa, da, overlap(mode, sc, dc, sa, da));
            };
            int a = separable(sa, da, sa, da, sa * da);
            return pack(a, std::min(a, mixed(16)), std::min(a, mixed(8)), std::min(a, mixed(0)));
        }
        default:
            return pixel::over(s, d);
    }
}

void composite(const Surface& source, const Surface& destination, const CompositeOp& op,
               const Mask* mask) {
    int width = std::min(source.width, destination.width);
    int height = std::min(source.height, destination.height);
    if (mask) {
        width = std::min(width, mask->width);
        height = std::min(height, mask->height);
    }
    if (width <= 0 || height <= 0) return;
    BlendMode mode = drawnBlendMode(op.mode);
    bool over = mode == BlendMode::Normal || mode == BlendMode::Layer;
    // A layer with no opacity changes nothing, except an alpha layer, which
    // then hides all it covers.
    if (op.alpha == 0 && mode != BlendMode::Alpha) return;
    uint32_t alphaScale = pixel::toScale(op.alpha);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = source.row(y);
        uint32_t* dst = destination.row(y);
        const uint8_t* cover = mask ? mask->coverage + std::ptrdiff_t(y) * mask->stride : nullptr;
        if (over) {
            for (int x = 0; x < width; ++x) {
                uint32_t s = src[x];
                if (s == 0) continue;
                if (op.alpha != 255) s = pixel::scale(s, alphaScale);
                if (cover) {
                    if (cover[x] == 0) continue;
                    s = pixel::scale(s, pixel::toScale(cover[x]));
                }
                dst[x] = pixel::over(s, dst[x]);
            }
            continue;
        }
        if (op.alpha == 255 && !cover) {
#if defined(__SSE2__)
            // The backdrop is usually far bigger than the caches, and its
            // rows lie a stride apart where the processor does not look
            // ahead: ask for a later row while this one blends.
            if (y + kPrefetchRows < height) {
                const char* ahead =
                    reinterpret_cast<const char*>(destination.row(y + kPrefetchRows));
                for (int b = 0; b < width * 4; b += 64) _mm_prefetch(ahead + b, _MM_HINT_T0);
            }
#endif
            blendRow(mode, src, dst, width);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (cover && cover[x] == 0) continue;
            uint32_t s = op.alpha != 255 ? pixel::scale(src[x], alphaScale) : src[x];
            if (s == 0 && mode != BlendMode::Alpha) continue;
            uint32_t blended = blendPixel(mode, s, dst[x]);
            dst[x] = cover ? pixel::mix(dst[x], blended, pixel::toScale(cover[x])) : blended;
        }
    }
}

}  // namespace swf
