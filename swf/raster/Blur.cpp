#include "Blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace swf {

int blurRadius(double amount) {
    if (!(amount > 1)) return 0;  // NaN and negatives too
    // The player's boxes are odd and never wider than the amount: 4 pixels
    // blur with a box of 3, 5 and 6 with a box of 5.
    return int((std::min(amount, double(2 * kMaxBlurRadius + 1)) - 1) / 2);
}

namespace {

int clampedPasses(const BoxBlur& b) { return std::clamp(b.passes, 0, kMaxBlurPasses); }

// One pass along a line of `count` values, `inStep` apart in `in` and
// `outStep` apart in `out`.
template <typename T>
void boxLine(const T* in, std::ptrdiff_t inStep, T* out, std::ptrdiff_t outStep, int count,
             int radius) {
    int sum = 0;
    for (int i = 0; i < std::min(radius, count); ++i) sum += in[i * inStep];
    for (int i = 0; i < count; ++i) {
        if (i + radius < count) sum += in[(i + radius) * inStep];
        if (i - radius - 1 >= 0) sum -= in[(i - radius - 1) * inStep];
        out[i * outStep] = T(boxAverage(sum, radius));
    }
}

#if defined(__SSE2__)
inline __m128i lanes(uint32_t p) {
    __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero);
}

inline uint32_t average(__m128i sum, __m128 inverse) {
    __m128 v = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(sum), inverse), _mm_set1_ps(0.5f));
    __m128i i = _mm_cvttps_epi32(v);
    i = _mm_packs_epi32(i, i);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(i, i)));
}

void boxRows(const Surface& in, const Surface& out, int radius) {
    const __m128 inverse = _mm_set1_ps(1.0f / float(2 * radius + 1));
    for (int y = 0; y < in.height; ++y) {
        const uint32_t* src = in.row(y);
        uint32_t* dst = out.row(y);
        int w = in.width;
        __m128i sum = _mm_setzero_si128();
        for (int i = 0; i < std::min(radius, w); ++i) sum = _mm_add_epi32(sum, lanes(src[i]));
        // The window enters and leaves the row in three stretches.
        int x = 0, enterEnd = std::max(0, w - radius), leaveStart = std::min(w, radius + 1);
        for (; x < std::min(enterEnd, leaveStart); ++x) {
            sum = _mm_add_epi32(sum, lanes(src[x + radius]));
            dst[x] = average(sum, inverse);
        }
        for (; x < enterEnd; ++x) {
            sum = _mm_add_epi32(sum, lanes(src[x + radius]));
            sum = _mm_sub_epi32(sum, lanes(src[x - radius - 1]));
            dst[x] = average(sum, inverse);
        }
        for (; x < w; ++x) {
            if (x - radius - 1 >= 0) sum = _mm_sub_epi32(sum, lanes(src[x - radius - 1]));
            dst[x] = average(sum, inverse);
        }
    }
}

void boxColumns(const Surface& in, const Surface& out, int radius, std::vector<int32_t>& store) {
    const __m128 inverse = _mm_set1_ps(1.0f / float(2 * radius + 1));
    int w = in.width, h = in.height;
    store.assign(size_t(w) * 4, 0);
    auto* sums = reinterpret_cast<__m128i*>(store.data());
    for (int i = 0; i < std::min(radius, h); ++i) {
        const uint32_t* src = in.row(i);
        for (int x = 0; x < w; ++x)
            _mm_storeu_si128(sums + x, _mm_add_epi32(_mm_loadu_si128(sums + x), lanes(src[x])));
    }
    for (int y = 0; y < h; ++y) {
        const uint32_t* enter = y + radius < h ? in.row(y + radius) : nullptr;
        const uint32_t* leave = y - radius - 1 >= 0 ? in.row(y - radius - 1) : nullptr;
        uint32_t* dst = out.row(y);
        for (int x = 0; x < w; ++x) {
            __m128i s = _mm_loadu_si128(sums + x);
            if (enter) s = _mm_add_epi32(s, lanes(enter[x]));
            if (leave) s = _mm_sub_epi32(s, lanes(leave[x]));
            _mm_storeu_si128(sums + x, s);
            dst[x] = average(s, inverse);
        }
    }
}

#else
// Each channel of a pixel line as its own line of bytes.
void boxPixelsPortable(const Surface& in, const Surface& out, int radius, bool across) {
    int lines = across ? in.height : in.width, count = across ? in.width : in.height;
    std::ptrdiff_t step = across ? 4 : std::ptrdiff_t(in.stride) * 4;
    for (int l = 0; l < lines; ++l) {
        const uint8_t* src = reinterpret_cast<const uint8_t*>(across ? in.row(l) : in.pixels + l);
        uint8_t* dst = reinterpret_cast<uint8_t*>(across ? out.row(l) : out.pixels + l);
        for (int c = 0; c < 4; ++c) boxLine(src + c, step, dst + c, step, count, radius);
    }
}
#endif

}  // namespace

void blurPixels(const Surface& surface, const BoxBlur& blur) {
    int passes = clampedPasses(blur);
    int rx = std::clamp(blur.radiusX, 0, kMaxBlurRadius);
    int ry = std::clamp(blur.radiusY, 0, kMaxBlurRadius);
    if (passes == 0 || (rx == 0 && ry == 0) || surface.width <= 0 || surface.height <= 0) return;
    // Each pass goes across into a scratch copy and down back again.
    std::vector<uint32_t> scratch(size_t(surface.width) * size_t(surface.height));
    Surface copy{scratch.data(), surface.width, surface.height, surface.width};
#if defined(__SSE2__)
    std::vector<int32_t> sums;
#endif
    for (int p = 0; p < passes; ++p) {
        if (rx > 0) {
#if defined(__SSE2__)
            boxRows(surface, copy, rx);
#else
            boxPixelsPortable(surface, copy, rx, true);
#endif
        } else {
            for (int y = 0; y < surface.height; ++y)
                std::memcpy(copy.row(y), surface.row(y), size_t(surface.width) * 4);
        }
        if (ry > 0) {
#if defined(__SSE2__)
            boxColumns(copy, surface, ry, sums);
#else
            boxPixelsPortable(copy, surface, ry, false);
#endif
        } else {
            for (int y = 0; y < surface.height; ++y)
                std::memcpy(surface.row(y), copy.row(y), size_t(surface.width) * 4);
        }
    }
}

void blurPlane(uint8_t* plane, int width, int height, int stride, const BoxBlur& blur) {
    int passes = clampedPasses(blur);
    int rx = std::clamp(blur.radiusX, 0, kMaxBlurRadius);
    int ry = std::clamp(blur.radiusY, 0, kMaxBlurRadius);
    if (passes == 0 || (rx == 0 && ry == 0) || width <= 0 || height <= 0) return;
    std::vector<uint8_t> line(size_t(std::max(width, height)));
    for (int p = 0; p < passes; ++p) {
        if (rx > 0)
            for (int y = 0; y < height; ++y) {
                uint8_t* row = plane + std::ptrdiff_t(y) * stride;
                std::copy(row, row + width, line.begin());
                boxLine(line.data(), 1, row, 1, width, rx);
            }
        if (ry > 0)
            for (int x = 0; x < width; ++x) {
                for (int y = 0; y < height; ++y)
                    line[size_t(y)] = plane[std::ptrdiff_t(y) * stride + x];
                boxLine(line.data(), 1, plane + x, stride, height, ry);
            }
    }
}

}  // namespace swf
