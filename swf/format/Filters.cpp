#include "Filters.h"

#include "../Error.h"
#include "../io/Records.h"

namespace swf {

namespace {

// The flag byte most filters end with: three flags, then the pass count in
// the low bits (five, or four after an on-top flag).
struct FilterFlags {
    bool inner, knockout, compositeSource, onTop;
    uint8_t passes;
};

FilterFlags readFlags(ByteReader& in, bool withOnTop) {
    uint8_t b = in.u8();
    FilterFlags f{bool(b & 0x80), bool(b & 0x40), bool(b & 0x20), false, 0};
    if (withOnTop) {
        f.onTop = b & 0x10;
        f.passes = b & 0x0f;
    } else {
        f.passes = b & 0x1f;
    }
    return f;
}

template <class F>
F readGradientFilter(ByteReader& in) {
    F f;
    size_t count = in.u8();
    f.stops.resize(count);
    for (GradientStop& s : f.stops) s.color = readRgba(in);
    for (GradientStop& s : f.stops) s.ratio = in.u8();
    f.blurX = in.fixed16();
    f.blurY = in.fixed16();
    f.angle = in.fixed16();
    f.distance = in.fixed16();
    f.strength = in.fixed8();
    FilterFlags flags = readFlags(in, true);
    f.inner = flags.inner;
    f.knockout = flags.knockout;
    f.compositeSource = flags.compositeSource;
    f.onTop = flags.onTop;
    f.passes = flags.passes;
    return f;
}

Filter readFilter(ByteReader& in) {
    uint8_t type = in.u8();
    switch (type) {
        case 0: {
            DropShadowFilter f;
            f.color = readRgba(in);
            f.blurX = in.fixed16();
            f.blurY = in.fixed16();
            f.angle = in.fixed16();
            f.distance = in.fixed16();
            f.strength = in.fixed8();
            FilterFlags flags = readFlags(in, false);
            f.inner = flags.inner;
            f.knockout = flags.knockout;
            f.compositeSource = flags.compositeSource;
            f.passes = flags.passes;
            return f;
        }
        case 1: {
            BlurFilter f;
            f.blurX = in.fixed16();
            f.blurY = in.fixed16();
            f.passes = in.u8() >> 3;
            return f;
        }
        case 2: {
            GlowFilter f;
            f.color = readRgba(in);
            f.blurX = in.fixed16();
            f.blurY = in.fixed16();
            f.strength = in.fixed8();
            FilterFlags flags = readFlags(in, false);
            f.inner = flags.inner;
            f.knockout = flags.knockout;
            f.compositeSource = flags.compositeSource;
            f.passes = flags.passes;
            return f;
        }
        case 3: {
            BevelFilter f;
            // The highlight comes first in the file.
            f.highlightColor = readRgba(in);
            f.shadowColor = readRgba(in);
            f.blurX = in.fixed16();
            f.blurY = in.fixed16();
            f.angle = in.fixed16();
            f.distance = in.fixed16();
            f.strength = in.fixed8();
            FilterFlags flags = readFlags(in, true);
            f.inner = flags.inner;
            f.knockout = flags.knockout;
            f.compositeSource = flags.compositeSource;
            f.onTop = flags.onTop;
            f.passes = flags.passes;
            return f;
        }
        case 4:
            return readGradientFilter<GradientGlowFilter>(in);
        case 5: {
            ConvolutionFilter f;
            f.matrixX = in.u8();
            f.matrixY = in.u8();
            f.divisor = in.f32();
            f.bias = in.f32();
            size_t n = size_t(f.matrixX) * f.matrixY;
            if (n * 4 > in.remaining()) throw Error("convolution matrix runs past the tag");
            f.matrix.resize(n);
            for (float& v : f.matrix) v = in.f32();
            f.defaultColor = readRgba(in);
            uint8_t b = in.u8();
            f.clamp = b & 0x02;
            f.preserveAlpha = b & 0x01;
            return f;
        }
        case 6: {
            ColorMatrixFilter f;
            for (float& v : f.matrix) v = in.f32();
            return f;
        }
        case 7:
            return readGradientFilter<GradientBevelFilter>(in);
        default:
            throw Error("unknown filter");
    }
}

}  // namespace

std::vector<Filter> readFilterList(ByteReader& in) {
    size_t count = in.u8();
    std::vector<Filter> filters;
    for (size_t i = 0; i < count; ++i) filters.push_back(readFilter(in));
    return filters;
}

}  // namespace swf
