// The drawing methods of MovieClip: styles and pen moves turned into the
// clip's Drawing (swf/display/Drawing.h). Pixels from scripts become twips.
#include <cmath>

#include "../../display/Drawing.h"
#include "../ClipProperties.h"
#include "../Machine.h"

namespace swf::avm1 {

namespace {

constexpr double kGradientSquare = 1638.4;  // the gradient square's side, in pixels

// Null for anything but a clip, which the drawing methods take as nothing to do. The pointer is to
// a member of the clip, so it must not be kept.
Drawing* drawingOf(Object* self) {
    MovieClip* clip = self ? self->movieClip() : nullptr;
    return clip ? &clip->drawing : nullptr;
}

uint8_t alphaByte(Machine& m, const Value& v) {
    // A missing alpha means opaque, and so does one that is not a finite number.
    if (v.isUndefined()) return 255;
    double a = m.toNumber(v);
    if (!std::isfinite(a)) return 255;
    // Scripts give alpha in percent: 20 becomes 51 and 100 becomes 255. Rounding matters because
    // 2.55 has no exact binary form, and cutting could lose a step.
    return uint8_t(std::lround(std::clamp(a, 0.0, 100.0) * 2.55));
}

Rgba colorOf(Machine& m, const Value& rgb, const Value& alpha) {
    double n = m.toNumber(rgb);
    // The step through int64_t lets a negative colour wrap, so -1 gives white. Bits above the low
    // 24 are ignored, as alpha is an argument of its own.
    uint32_t c = std::isfinite(n) ? uint32_t(int64_t(n)) : 0;
    return Rgba{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), alphaByte(m, alpha)};
}

double numberOr(Machine& m, Object* o, const char* name, double fallback) {
    // The fallback covers both an absent property and one that is not finite, so no NaN from a
    // script reaches the matrix.
    if (!m.has(o, name)) return fallback;
    double v = m.toNumber(m.get(o, name));
    return std::isfinite(v) ? v : fallback;
}

// A gradient or bitmap matrix from a script: {a, b, c, d, tx, ty}, or a
// box {matrixType: "box", x, y, w, h, r} the gradient square is fitted to.
Transform fillMatrix(Machine& m, const Value& v, bool gradient) {
    Transform t;
    if (!v.isObject()) return t;
    Object* o = v.object;
    if (m.toString(m.get(o, "matrixType")) == "box") {
        double x = numberOr(m, o, "x", 0), y = numberOr(m, o, "y", 0);
        double w = numberOr(m, o, "w", 0), h = numberOr(m, o, "h", 0);
        double r = numberOr(m, o, "r", 0);
        // Scales the square's side to the box: a box 819.2 pixels wide gives 0.5.
        double sx = w / kGradientSquare, sy = h / kGradientSquare;
        // Turns by r radians about the centre of the box, which is why the translation is the
        // centre and not the corner. With x = 10 and w = 200 it is (10 + 100) * 20 = 2200 twips.
        t = {sx * std::cos(r), sy * std::sin(r), -sx * std::sin(r),
             sy * std::cos(r), (x + w / 2) * 20, (y + h / 2) * 20};
        return t;
    }
    t = {numberOr(m, o, "a", 1), numberOr(m, o, "b", 0),       numberOr(m, o, "c", 0),
         numberOr(m, o, "d", 1), numberOr(m, o, "tx", 0) * 20, numberOr(m, o, "ty", 0) * 20};
    // A gradient's matrix maps its square in pixels; a bitmap's maps pixels.
    if (!gradient) t = t * Transform::scale(20, 20);
    return t;
}

// beginGradientFill's and lineGradientStyle's arguments; none when they do not make a gradient.
std::optional<FillStyle> gradientFill(Machine& m, std::span<Value> args) {
    std::string type = m.toString(arg(args, 0));
    Value colors = arg(args, 1), alphas = arg(args, 2), ratios = arg(args, 3);
    if ((type != "linear" && type != "radial") || !colors.isObject() || !alphas.isObject() ||
        !ratios.isObject())
        return std::nullopt;
    std::vector<Value> cs = m.arrayItems(colors.object), as = m.arrayItems(alphas.object),
                       rs = m.arrayItems(ratios.object);
    // The shortest array sets the count, with 15 as the limit: 3 colours, 2 alphas and 5 ratios
    // make 2 stops.
    size_t n = std::min({cs.size(), as.size(), rs.size(), size_t(15)});
    if (n == 0) return std::nullopt;
    FillStyle f;
    f.kind = type == "linear" ? FillKind::Linear : FillKind::Radial;
    for (size_t i = 0; i < n; ++i) {
        double r = m.toNumber(rs[i]);
        // Ratios run from 0 to 255. They are clamped before the cast to a byte, and a ratio that
        // is not finite becomes 0.
        f.gradient.stops.push_back(
            {uint8_t(std::isfinite(r) ? std::clamp(r, 0.0, 255.0) : 0), colorOf(m, cs[i], as[i])});
    }
    f.matrix = fillMatrix(m, arg(args, 4), true);
    std::string spread = m.toString(arg(args, 5));
    f.gradient.spread = spread == "reflect"  ? SpreadMode::Reflect
                        : spread == "repeat" ? SpreadMode::Repeat
                                             : SpreadMode::Pad;
    if (m.toString(arg(args, 6)) == "linearRGB")
        f.gradient.interpolation = InterpolationMode::Linear;
    if (f.kind == FillKind::Radial && args.size() > 7) {
        double focal = m.toNumber(args[7]);
        // A focal point of 0 is the centre, so the fill stays a plain radial one. Others are held
        // within -1 and 1.
        if (std::isfinite(focal) && focal != 0) {
            f.kind = FillKind::Focal;
            f.gradient.focalPoint = float(std::clamp(focal, -1.0, 1.0));
        }
    }
    // Built last, because the ramp is made from the gradient and needs its stops and settings
    // complete.
    f.ramp = GradientRamp::build(f.gradient);
    return f;
}

Point pointArg(Machine& m, std::span<Value> args, size_t i) {
    // Converts pixels to twips. A coordinate that is not finite becomes 0 by itself, without
    // dropping the other one.
    double x = m.toNumber(arg(args, i)), y = m.toNumber(arg(args, i + 1));
    return {float(std::isfinite(x) ? x * 20 : 0), float(std::isfinite(y) ? y * 20 : 0)};
}

LineCap capOf(const std::string& s) {
    return s == "none" ? LineCap::None : s == "square" ? LineCap::Square : LineCap::Round;
}

}  // namespace

void installClipDrawing(Machine& m, Object* proto) {
    auto method = [&](const char* name, NativeFunction f) {
        defineMethod(m, proto, name, std::move(f));
    };
    method("lineStyle", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        Drawing* d = drawingOf(self);
        if (!d) return {};
        double width = m.toNumber(arg(args, 0));
        // No width, undefined, null or NaN turns the line off. A width of 0 is not among these and
        // still sets a line style.
        if (args.empty() || arg(args, 0).isNullish() || std::isnan(width)) {
            d->setLineStyle(std::nullopt);
            return {};
        }
        LineStyle ls;
        ls.width = float(std::clamp(width, 0.0, 255.0) * 20);
        ls.color = colorOf(m, arg(args, 1), arg(args, 2));
        // Arguments 3 and 4 are not read. One argument sets the caps at both ends.
        if (args.size() > 5 && !args[5].isNullish())
            ls.startCap = ls.endCap = capOf(m.toString(args[5]));
        if (args.size() > 6 && !args[6].isNullish()) {
            std::string join = m.toString(args[6]);
            ls.join = join == "bevel"   ? LineJoin::Bevel
                      : join == "miter" ? LineJoin::Miter
                                        : LineJoin::Round;
        }
        if (args.size() > 7) {
            double limit = m.toNumber(args[7]);
            if (std::isfinite(limit)) ls.miterLimit = float(std::clamp(limit, 1.0, 255.0));
        }
        d->setLineStyle(ls);
        return {};
    });
    method("lineGradientStyle", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (Drawing* d = drawingOf(self))
            if (auto f = gradientFill(m, args)) d->setLineFill(*f);
        return {};
    });
    method("beginFill", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        Drawing* d = drawingOf(self);
        if (!d) return {};
        if (arg(args, 0).isNullish()) {
            d->beginFill(std::nullopt);
            return {};
        }
        FillStyle f;
        // args[0] can be indexed here because the test above has returned for a missing first
        // argument.
        f.color = colorOf(m, args[0], arg(args, 1));
        d->beginFill(f);
        return {};
    });
    method("beginGradientFill", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (Drawing* d = drawingOf(self)) d->beginFill(gradientFill(m, args));
        return {};
    });
    method("beginBitmapFill", [](Machine&, Object* self, std::span<Value>) -> Value {
        // Without bitmap data to draw with, the fill is none (lines still draw).
        if (Drawing* d = drawingOf(self)) d->beginFill(std::nullopt);
        return {};
    });
    method("moveTo", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        // With fewer than two arguments the pen stays put. Extra ones are ignored.
        if (Drawing* d = drawingOf(self); d && args.size() >= 2) d->moveTo(pointArg(m, args, 0));
        return {};
    });
    method("lineTo", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (Drawing* d = drawingOf(self); d && args.size() >= 2) d->lineTo(pointArg(m, args, 0));
        return {};
    });
    method("curveTo", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        // Needs both points: the control point first, then the end of the curve.
        if (Drawing* d = drawingOf(self); d && args.size() >= 4)
            d->curveTo(pointArg(m, args, 0), pointArg(m, args, 2));
        return {};
    });
    method("endFill", [](Machine&, Object* self, std::span<Value>) -> Value {
        if (Drawing* d = drawingOf(self)) d->endFill();
        return {};
    });
    method("clear", [](Machine&, Object* self, std::span<Value>) -> Value {
        if (Drawing* d = drawingOf(self)) d->clear();
        return {};
    });
}

}  // namespace swf::avm1
