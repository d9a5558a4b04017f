#include "PaintShader.h"

#include <algorithm>
#include <cmath>

#include "PixelOps.h"

namespace swf {

namespace {

constexpr double kGradientHalf = 16384;

// Ramp index 0..255 for a position in 1/256 of the gradient (256 = the end).
inline uint32_t spreadIndex(int64_t k, SpreadMode spread) {
    switch (spread) {
        case SpreadMode::Pad:
            return uint32_t(std::clamp<int64_t>(k, 0, 255));
        case SpreadMode::Repeat:
            return uint32_t(k & 255);
        case SpreadMode::Reflect: {
            uint32_t m = uint32_t(k & 511);
            return m < 256 ? m : 511 - m;
        }
    }
    return 0;
}

inline uint32_t transformPixel(uint32_t p, const ColorTransform& cx) {
    return premultiply(cx.apply(pixel::unpremultiply(p)));
}

void shadeLinear(const ShadedPaint& p, double px, double py, int len, uint32_t* out) {
    // Position along the gradient in 1/256 of its length, 16.16 fixed point.
    double u = (p.ia * px + p.ic * py + p.itx + kGradientHalf) * (256.0 / (2 * kGradientHalf));
    double du = p.ia * (256.0 / (2 * kGradientHalf));
    if (p.spread != SpreadMode::Pad) u = std::fmod(u, 512.0);
    u = std::clamp(u, -1e7, 1e7);
    du = std::clamp(du, -1e7, 1e7);
    int64_t fu = int64_t(u * 65536.0), fdu = int64_t(du * 65536.0);
    const uint32_t* lut = p.lut;
    switch (p.spread) {
        case SpreadMode::Pad:
            for (int i = 0; i < len; ++i, fu += fdu) out[i] = lut[spreadIndex(fu >> 16, SpreadMode::Pad)];
            break;
        case SpreadMode::Repeat:
            for (int i = 0; i < len; ++i, fu += fdu) out[i] = lut[(fu >> 16) & 255];
            break;
        case SpreadMode::Reflect:
            for (int i = 0; i < len; ++i, fu += fdu) out[i] = lut[spreadIndex(fu >> 16, SpreadMode::Reflect)];
            break;
    }
}

inline int64_t toIndex(double u) {
    return int64_t(std::clamp(u, -1e9, 1e9) + 1e9) - int64_t(1e9);  // floor for |u| < 1e9
}

void shadeRadial(const ShadedPaint& p, double px, double py, int len, uint32_t* out) {
    double gx = p.ia * px + p.ic * py + p.itx, gy = p.ib * px + p.id * py + p.ity;
    for (int i = 0; i < len; ++i) {
        double r = std::sqrt(gx * gx + gy * gy) * (256.0 / kGradientHalf);
        out[i] = p.lut[spreadIndex(toIndex(r), p.spread)];
        gx += p.ia;
        gy += p.ib;
    }
}

void shadeFocal(const ShadedPaint& p, double px, double py, int len, uint32_t* out) {
    // The ratio at a point is its distance from the focus over the distance
    // from the focus to the unit circle along the same ray.
    double f = p.focal;
    double gx = (p.ia * px + p.ic * py + p.itx) / kGradientHalf;
    double gy = (p.ib * px + p.id * py + p.ity) / kGradientHalf;
    double sx = p.ia / kGradientHalf, sy = p.ib / kGradientHalf;
    double k = 1 - f * f;
    for (int i = 0; i < len; ++i) {
        double vx = gx - f, vy = gy;
        double v2 = vx * vx + vy * vy;
        double fv = f * vx;
        double den = -fv + std::sqrt(fv * fv + k * v2);
        double t = den > 0 ? v2 / den : 0;
        out[i] = p.lut[spreadIndex(toIndex(t * 256.0), p.spread)];
        gx += sx;
        gy += sy;
    }
}

inline int wrap(int64_t v, int size, bool repeat) {
    if (repeat) {
        int64_t m = v % size;
        return int(m < 0 ? m + size : m);
    }
    return int(std::clamp<int64_t>(v, 0, size - 1));
}

// Bilinear mix of two pixels, f in 0..256 towards b.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t f) {
    return pixel::scale(a, 256 - f) + pixel::scale(b, f);
}

void shadeBitmap(const ShadedPaint& p, double px, double py, int len, uint32_t* out) {
    const Image& img = *p.image;
    const int w = img.width, h = img.height;
    const uint32_t* pix = img.pixels.data();
    double u = p.ia * px + p.ic * py + p.itx, v = p.ib * px + p.id * py + p.ity;
    if (p.smooth) {
        u -= 0.5;
        v -= 0.5;
    }
    // 16.16 fixed point, kept well inside int64 for any span.
    constexpr double kLimit = 1e9;
    int64_t fu = int64_t(std::clamp(u, -kLimit, kLimit) * 65536.0);
    int64_t fv = int64_t(std::clamp(v, -kLimit, kLimit) * 65536.0);
    int64_t du = int64_t(std::clamp(p.ia, -kLimit, kLimit) * 65536.0);
    int64_t dv = int64_t(std::clamp(p.ib, -kLimit, kLimit) * 65536.0);
    if (!p.smooth) {
        for (int i = 0; i < len; ++i, fu += du, fv += dv) {
            int x = wrap(fu >> 16, w, p.repeat), y = wrap(fv >> 16, h, p.repeat);
            out[i] = pix[size_t(y) * w + x];
        }
    } else {
        for (int i = 0; i < len; ++i, fu += du, fv += dv) {
            int64_t iu = fu >> 16, iv = fv >> 16;
            uint32_t fx = uint32_t(fu >> 8) & 255, fy = uint32_t(fv >> 8) & 255;
            int x0 = wrap(iu, w, p.repeat), x1 = wrap(iu + 1, w, p.repeat);
            int y0 = wrap(iv, h, p.repeat), y1 = wrap(iv + 1, h, p.repeat);
            const uint32_t* r0 = pix + size_t(y0) * w;
            const uint32_t* r1 = pix + size_t(y1) * w;
            out[i] = mix(mix(r0[x0], r0[x1], fx), mix(r1[x0], r1[x1], fx), fy);
        }
    }
    if (p.transformColors)
        for (int i = 0; i < len; ++i) out[i] = transformPixel(out[i], p.cxform);
}

}  // namespace

void buildColorTable(const GradientRamp& ramp, const ColorTransform& cx, uint32_t* out) {
    for (int i = 0; i < 256; ++i) out[i] = premultiply(cx.apply(ramp.colors[i]));
}

void PaintShader::prepare(std::span<const Paint> paints) {
    shaded_.resize(paints.size());
    size_t tablesUsed = 0;
    for (size_t i = 0; i < paints.size(); ++i) {
        const Paint& src = paints[i];
        ShadedPaint& p = shaded_[i];
        p = ShadedPaint{};
        p.kind = src.kind;
        bool identity = src.cxform.isIdentity();
        if (src.kind == Paint::Kind::Solid) {
            Rgba c = identity ? src.color : src.cxform.apply(src.color);
            p.solid = premultiply(c);
            p.opaque = c.a == 255;
            p.visible = c.a != 0;
            continue;
        }
        Transform inv;
        if (!src.toDevice.inverted(inv)) {
            p.visible = false;
            continue;
        }
        p.ia = inv.a;
        p.ib = inv.b;
        p.ic = inv.c;
        p.id = inv.d;
        p.itx = inv.tx;
        p.ity = inv.ty;
        if (src.kind == Paint::Kind::Bitmap) {
            p.image = src.image.get();
            if (!p.image || p.image->empty() ||
                p.image->pixels.size() < size_t(p.image->width) * size_t(p.image->height)) {
                p.visible = false;
                continue;
            }
            p.repeat = src.repeat;
            p.smooth = src.smooth;
            p.transformColors = !identity;
            p.cxform = src.cxform;
            continue;
        }
        if (!src.ramp) {
            p.visible = false;
            continue;
        }
        p.spread = src.spread;
        p.focal = std::isfinite(src.focalPoint) ? std::clamp(double(src.focalPoint), -0.99, 0.99) : 0;
        if (identity) {
            p.lut = src.ramp->premultiplied.data();
        } else {
            if (tables_.size() <= tablesUsed) tables_.resize(tablesUsed + 1);
            buildColorTable(*src.ramp, src.cxform, tables_[tablesUsed].data());
            p.lut = tables_[tablesUsed++].data();
        }
        p.opaque = std::all_of(p.lut, p.lut + 256, [](uint32_t c) { return (c >> 24) == 255; });
    }
}

void PaintShader::shade(const ShadedPaint& p, int x, int y, int len, uint32_t* out) {
    double px = x + 0.5, py = y + 0.5;
    switch (p.kind) {
        case Paint::Kind::Solid:
            std::fill_n(out, len, p.solid);
            break;
        case Paint::Kind::Linear:
            shadeLinear(p, px, py, len, out);
            break;
        case Paint::Kind::Radial:
            shadeRadial(p, px, py, len, out);
            break;
        case Paint::Kind::Focal:
            shadeFocal(p, px, py, len, out);
            break;
        case Paint::Kind::Bitmap:
            shadeBitmap(p, px, py, len, out);
            break;
    }
}

}  // namespace swf
