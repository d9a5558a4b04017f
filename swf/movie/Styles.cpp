/*
 * Reads the fill and line style arrays of shapes and morphs, and blends a morph's style pairs for
 * one moment. Styles are stored back to back without lengths, so every field must be read in
 * order, even one that is not used, or all later styles are misread. Both kinds of array share the
 * helpers for counts, gradient flags, bitmap fills and line flags. A morph style is read as a
 * start and an end with the same kind and flags, which lets interpolate blend only numbers and
 * colours.
 */
#include "Styles.h"

#include <cmath>

#include "../Error.h"
#include "../io/Records.h"

namespace swf {

namespace {

Rgba readColor(ByteReader& in, bool alpha) { return alpha ? readRgba(in) : readRgb(in); }

// 0xFF is an escape when `extended` is set: the real count follows in 16 bits. The bytes FF 2C 01
// then mean 300 styles; without `extended`, FF is simply 255.
size_t readCount(ByteReader& in, bool extended) {
    size_t n = in.u8();
    if (n == 0xFF && extended) n = in.u16();
    return n;
}

bool isGradient(uint8_t type) { return type == 0x10 || type == 0x12 || type == 0x13; }
bool isBitmap(uint8_t type) { return type >= 0x40 && type <= 0x43; }

// Call only after isGradient: any other type would come out as Focal.
FillKind gradientKind(uint8_t type) {
    return type == 0x10 ? FillKind::Linear : type == 0x12 ? FillKind::Radial : FillKind::Focal;
}

// The flags byte in front of gradient records: spread, interpolation, count.
void readGradientFlags(ByteReader& in, Gradient& g, size_t& count) {
    uint8_t flags = in.u8();
    // The top two bits hold the spread, the next two the interpolation, the low four the stop
    // count. Flags 0x53 give Reflect, Linear and 3 stops. Unlisted values fall back to Pad and
    // Normal.
    uint8_t spread = flags >> 6;
    g.spread = spread == 1   ? SpreadMode::Reflect
               : spread == 2 ? SpreadMode::Repeat
                             : SpreadMode::Pad;
    g.interpolation =
        ((flags >> 4) & 3) == 1 ? InterpolationMode::Linear : InterpolationMode::Normal;
    count = flags & 0x0F;
}

// Leaves the matrix to the caller, because a shape stores one after the id and a morph stores two.
// Type 0x40 repeats and smooths, 0x41 only smooths, 0x42 only repeats, 0x43 does neither.
void setBitmap(FillStyle& f, uint8_t type, ByteReader& in, const BitmapLookup& bitmaps) {
    f.kind = FillKind::Bitmap;
    f.bitmapId = in.u16();
    f.repeat = type == 0x40 || type == 0x42;
    f.smooth = type == 0x40 || type == 0x41;
    // Calling an empty std::function throws, so without a lookup the image stays null.
    if (bitmaps) f.image = bitmaps(f.bitmapId);
}

FillStyle readFill(ByteReader& in, int version, const BitmapLookup& bitmaps) {
    FillStyle f;
    uint8_t type = in.u8();
    bool alpha = version >= 3;
    if (type == 0x00) {
        f.color = readColor(in, alpha);
    } else if (isGradient(type)) {
        f.kind = gradientKind(type);
        f.matrix = readMatrix(in);
        size_t n;
        readGradientFlags(in, f.gradient, n);
        for (size_t i = 0; i < n; ++i) {
            GradientStop s;
            s.ratio = in.u8();
            s.color = readColor(in, alpha);
            f.gradient.stops.push_back(s);
        }
        // The focal point is stored after the stops, so it can only be read here. The clamp keeps
        // it within the gradient's circle.
        if (type == 0x13) f.gradient.focalPoint = std::clamp(in.fixed8(), -1.0f, 1.0f);
        f.ramp = GradientRamp::build(f.gradient);
    } else if (isBitmap(type)) {
        setBitmap(f, type, in, bitmaps);
        f.matrix = readMatrix(in);
    } else {
        // The size of an unknown style is unknown too, so the reader cannot step over it and the
        // whole array is given up.
        throw Error("unknown fill style type");
    }
    return f;
}

// LineStyle2's flag bits, shared by shapes and morphs; returns whether a fill follows.
bool readLineFlags(ByteReader& in, LineStyle& l) {
    // Value 3 has no cap of its own and becomes Round.
    auto cap = [](uint32_t v) {
        return v == 1 ? LineCap::None : v == 2 ? LineCap::Square : LineCap::Round;
    };
    l.startCap = cap(in.ub(2));
    uint32_t join = in.ub(2);
    l.join = join == 1 ? LineJoin::Bevel : join == 2 ? LineJoin::Miter : LineJoin::Round;
    bool hasFill = in.ub(1);
    // These eight bits are dropped but must be read, so that noClose and the end cap come from
    // their own bits. The flags add up to 16 bits, which leaves the miter limit on a byte
    // boundary.
    in.ub(3);  // no-scale directions and pixel hinting: strokes scale with the shape here
    in.ub(5);
    l.noClose = in.ub(1);
    l.endCap = cap(in.ub(2));
    // The limit is stored for miter joins only; reading it for another join would eat the next
    // field.
    if (l.join == LineJoin::Miter) l.miterLimit = std::max(1.0f, in.fixed8());
    return hasFill;
}

}  // namespace

std::vector<FillStyle> readFillStyles(ByteReader& in, int version, const BitmapLookup& bitmaps) {
    size_t n = readCount(in, version >= 2);
    std::vector<FillStyle> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(readFill(in, version, bitmaps));
    return out;
}

std::vector<LineStyle> readLineStyles(ByteReader& in, int version, const BitmapLookup& bitmaps) {
    size_t n = readCount(in, version >= 2);
    std::vector<LineStyle> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        LineStyle l;
        l.width = in.u16();
        if (version >= 4) {
            // A style holds either a fill or a colour, never both. A solid fill is also copied to
            // `color`, so code that looks only at the colour still finds it.
            if (readLineFlags(in, l)) {
                l.fill = readFill(in, version, bitmaps);
                if (l.fill->kind == FillKind::Solid) l.color = l.fill->color;
            } else {
                l.color = readRgba(in);
            }
        } else {
            l.color = readColor(in, version >= 3);
        }
        out.push_back(std::move(l));
    }
    return out;
}

namespace {

// Start and end values alternate field by field instead of forming two whole fills.
MorphFillStyle readMorphFill(ByteReader& in, const BitmapLookup& bitmaps) {
    MorphFillStyle m;
    uint8_t type = in.u8();
    if (type == 0x00) {
        m.start.color = readRgba(in);
        m.end.color = readRgba(in);
    } else if (isGradient(type)) {
        m.start.kind = m.end.kind = gradientKind(type);
        m.start.matrix = readMatrix(in);
        m.end.matrix = readMatrix(in);
        size_t n;
        // One flags byte serves both ends, so they share spread and interpolation and have equally
        // many stops.
        readGradientFlags(in, m.start.gradient, n);
        m.end.gradient.spread = m.start.gradient.spread;
        m.end.gradient.interpolation = m.start.gradient.interpolation;
        for (size_t i = 0; i < n; ++i) {
            GradientStop s, e;
            s.ratio = in.u8();
            s.color = readRgba(in);
            e.ratio = in.u8();
            e.color = readRgba(in);
            m.start.gradient.stops.push_back(s);
            m.end.gradient.stops.push_back(e);
        }
        m.start.ramp = GradientRamp::build(m.start.gradient);
        m.end.ramp = GradientRamp::build(m.end.gradient);
    } else if (isBitmap(type)) {
        setBitmap(m.start, type, in, bitmaps);
        m.end.kind = m.start.kind;
        m.end.bitmapId = m.start.bitmapId;
        m.end.image = m.start.image;
        m.end.repeat = m.start.repeat;
        m.end.smooth = m.start.smooth;
        m.start.matrix = readMatrix(in);
        m.end.matrix = readMatrix(in);
    } else {
        throw Error("unknown morph fill style type");
    }
    return m;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Morphed channels and ratios are cut to the integer below, not rounded; the
// small allowance keeps float error from cutting an exact value one short.
uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    // From 0 to 255 at t = 0.5 gives 127.5, cut to 127. A computed 99.9999 is lifted past 100 and
    // stays 100. The clamp keeps the cast in range.
    return uint8_t(std::clamp(std::floor(lerp(a, b, t) + 1.0f / 1024), 0.0f, 255.0f));
}

Rgba lerp(Rgba a, Rgba b, float t) {
    return {lerp8(a.r, b.r, t), lerp8(a.g, b.g, t), lerp8(a.b, b.b, t), lerp8(a.a, b.a, t)};
}

// Each matrix entry blends on its own, so a half turn shrinks through zero instead of rotating:
// `a` going from 1 to -1 is 0 at t = 0.5.
Transform lerp(const Transform& a, const Transform& b, double t) {
    return {a.a + (b.a - a.a) * t, a.b + (b.b - a.b) * t,    a.c + (b.c - a.c) * t,
            a.d + (b.d - a.d) * t, a.tx + (b.tx - a.tx) * t, a.ty + (b.ty - a.ty) * t};
}

}  // namespace

std::vector<MorphFillStyle> readMorphFillStyles(ByteReader& in, const BitmapLookup& bitmaps) {
    size_t n = readCount(in, true);
    std::vector<MorphFillStyle> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(readMorphFill(in, bitmaps));
    return out;
}

std::vector<MorphLineStyle> readMorphLineStyles(ByteReader& in, int morphVersion,
                                                const BitmapLookup& bitmaps) {
    size_t n = readCount(in, true);
    std::vector<MorphLineStyle> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        MorphLineStyle m;
        m.start.width = in.u16();
        m.end.width = in.u16();
        bool hasFill = false;
        if (morphVersion >= 2) {
            hasFill = readLineFlags(in, m.start);
            // Only the start has flags read into it. Copying it whole also copies its width, so
            // the end's own width is put back first. Colours and fills are read later and are not
            // affected.
            LineStyle flags = m.start;
            flags.width = m.end.width;
            m.end = flags;
        }
        if (hasFill) {
            MorphFillStyle f = readMorphFill(in, bitmaps);
            m.start.color = f.start.color;
            m.end.color = f.end.color;
            // A solid fill is reduced to its two colours. Other fills are set on both ends
            // together, as interpolate needs both to blend them.
            if (f.start.kind != FillKind::Solid) {
                m.start.fill = f.start;
                m.end.fill = f.end;
            }
        } else {
            m.start.color = readRgba(in);
            m.end.color = readRgba(in);
        }
        out.push_back(std::move(m));
    }
    return out;
}

FillStyle interpolate(const MorphFillStyle& m, float t) {
    if (t <= 0) return m.start;
    if (t >= 1) return m.end;
    // Kind, bitmap, repeat and spread come from the start; only the values below change with `t`.
    FillStyle f = m.start;
    f.color = lerp(m.start.color, m.end.color, t);
    f.matrix = lerp(m.start.matrix, m.end.matrix, t);
    // Fills read above get a ramp only when they are gradients. The copy still shares the start's
    // ramp, so a new one is built from the blended stops.
    if (f.ramp) {
        for (size_t i = 0; i < f.gradient.stops.size() && i < m.end.gradient.stops.size(); ++i) {
            const GradientStop& e = m.end.gradient.stops[i];
            GradientStop& s = f.gradient.stops[i];
            s.ratio = lerp8(s.ratio, e.ratio, t);
            s.color = lerp(s.color, e.color, t);
        }
        f.ramp = GradientRamp::build(f.gradient);
    }
    return f;
}

LineStyle interpolate(const MorphLineStyle& m, float t) {
    if (t <= 0) return m.start;
    if (t >= 1) return m.end;
    LineStyle l = m.start;
    // Widths keep their fraction, unlike colours: 20 to 25 at t = 0.5 is 22.5.
    l.width = lerp(m.start.width, m.end.width, t);
    l.color = lerp(m.start.color, m.end.color, t);
    if (m.start.fill && m.end.fill)
        l.fill = interpolate(MorphFillStyle{*m.start.fill, *m.end.fill}, t);
    return l;
}

}  // namespace swf
