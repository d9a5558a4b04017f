// The colour classes: flash.geom.ColorTransform (eight numbers read through
// properties), flash.geom.Transform (a clip's matrix and colour transform)
// and the older Color (setRGB, setTransform on a clip).
#include <cmath>

#include "../../display/DisplayObject.h"
#include "../../display/HitTest.h"
#include "../Conversions.h"
#include "../Machine.h"
#include "Accessors.h"

namespace swf::avm1 {

namespace {

const char* const kFields[8] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                "alphaMultiplier", "redOffset",       "greenOffset",
                                "blueOffset",      "alphaOffset"};

// The eight values live in a record object in the instance's primitive slot.
Object* valuesOf(Machine& m, Object* self, bool create) {
    if (!self) return nullptr;
    if (self->primitive.isObject()) return self->primitive.object;
    if (!create) return nullptr;
    Object* rec = m.newObject(nullptr);
    for (int i = 0; i < 8; ++i) rec->addOwn(kFields[i], kFields[i], Value(i < 4 ? 1.0 : 0.0));
    self->primitive = Value(rec);
    return rec;
}

double read(Machine& m, Object* self, int i) {
    Object* rec = valuesOf(m, self, false);
    Property* p = rec ? rec->findOwn(kFields[i]) : nullptr;
    return p ? p->value.number : NAN;
}

void write(Machine& m, Object* self, int i, double v) {
    if (Object* rec = valuesOf(m, self, true)) rec->findOwn(kFields[i])->value = Value(v);
}

ColorTransform toCxform(Machine& m, Object* ct) {
    double v[8];
    for (int i = 0; i < 8; ++i) v[i] = read(m, ct, i);
    return {float(v[0]), float(v[1]), float(v[2]), float(v[3]),
            float(v[4]), float(v[5]), float(v[6]), float(v[7])};
}

Object* makeColorTransform(Machine& m, Object* proto, const ColorTransform& c) {
    Object* o = m.newObject(proto);
    const double v[8] = {c.rMul, c.gMul, c.bMul, c.aMul, c.rAdd, c.gAdd, c.bAdd, c.aAdd};
    for (int i = 0; i < 8; ++i) write(m, o, i, v[i]);
    return o;
}

// `outer` after `inner` as the player works it out: multipliers in 8.8 fixed
// point and every value a 16-bit integer that wraps.
ColorTransform fixedConcat(const ColorTransform& outer, const ColorTransform& inner) {
    auto wrap = [](int64_t v) { return int64_t(int16_t(uint16_t(uint64_t(v)))); };
    auto whole = [&](double v) {
        return std::isfinite(v) ? wrap(int64_t(std::fmod(std::trunc(v), 65536.0))) : 0;
    };
    auto mul = [&](float v) { return whole(double(v) * 256); };
    auto add = [&](float v) { return whole(double(v)); };
    const float* o[8] = {&outer.rMul, &outer.gMul, &outer.bMul, &outer.aMul,
                         &outer.rAdd, &outer.gAdd, &outer.bAdd, &outer.aAdd};
    const float* in[8] = {&inner.rMul, &inner.gMul, &inner.bMul, &inner.aMul,
                          &inner.rAdd, &inner.gAdd, &inner.bAdd, &inner.aAdd};
    float out[8];
    for (int i = 0; i < 4; ++i) {
        const int64_t om = mul(*o[i]);
        out[i] = float(wrap((om * mul(*in[i])) >> 8)) / 256;
        out[i + 4] = float(wrap(((om * add(*in[i + 4])) >> 8) + add(*o[i + 4])));
    }
    return {out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7]};
}

DisplayObject* clipOf(Machine& m, const Value& v) {
    if (v.isObject() && v.object->kind == ObjectKind::Clip) return v.object->clip.get();
    if (v.isString()) return m.resolveTarget(m.currentClip(), v.string);
    return nullptr;
}

// ColorTransform's members are enumerable, as in the player.
constexpr uint16_t kEnumerable = 0;

void defineEnumerableMethod(Machine& m, Object* on, const std::string& name, NativeFunction fn) {
    m.defineOwn(on, name, m.newFunction(std::move(fn)), kEnumerable);
}

Object* installColorTransform(Machine& m, Object* pkg) {
    Object* proto = m.newPlain();
    Object* ctor = m.newFunction(
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (!self || self->kind != ObjectKind::Plain) return {};
            valuesOf(m, self, true);
            if (!args.empty())
                for (int i = 0; i < 8; ++i) write(m, self, i, m.toNumber(arg(args, size_t(i))));
            return {};
        },
        proto);
    m.defineOwn(pkg, "ColorTransform", ctor, propFlags::DontEnum);
    // Defined in the player's order: enumeration lists them newest first.
    for (int i : {3, 0, 1, 2, 7, 4, 5, 6}) {
        defineAccessor(
            m, proto, kFields[i],
            [i](Machine& m, Object* self, std::span<Value>) -> Value { return read(m, self, i); },
            [i](Machine& m, Object* self, std::span<Value> args) -> Value {
                write(m, self, i, m.toNumber(arg(args, 0)));
                return {};
            },
            kEnumerable);
    }
    defineAccessor(
        m, proto, "rgb",
        [](Machine& m, Object* self, std::span<Value>) -> Value {
            auto channel = [&](int i) { return uint32_t(toInt32(read(m, self, i))) & 0xFF; };
            return double((channel(4) << 16) | (channel(5) << 8) | channel(6));
        },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            const uint32_t rgb = uint32_t(toInt32(m.toNumber(arg(args, 0))));
            for (int i = 0; i < 3; ++i) write(m, self, i, 0);
            write(m, self, 4, double((rgb >> 16) & 0xFF));
            write(m, self, 5, double((rgb >> 8) & 0xFF));
            write(m, self, 6, double(rgb & 0xFF));
            return {};
        },
        kEnumerable);
    defineEnumerableMethod(m, proto, "concat",
                           [ctor](Machine& m, Object* self, std::span<Value> args) -> Value {
                               Value other = arg(args, 0);
                               if (!other.isObject() || !m.instanceOf(other.object, ctor))
                                   return {};
                               double a[8], b[8];
                               for (int i = 0; i < 8; ++i) {
                                   a[i] = read(m, self, i);
                                   b[i] = read(m, other.object, i);
                               }
                               // `other` applies first, then this one.
                               for (int i = 0; i < 4; ++i) {
                                   write(m, self, i, a[i] * b[i]);
                                   write(m, self, i + 4, a[i] * b[i + 4] + a[i + 4]);
                               }
                               return {};
                           });
    defineEnumerableMethod(
        m, proto, "toString", [](Machine& m, Object* self, std::span<Value>) -> Value {
            std::string out = "(";
            for (int i = 0; i < 8; ++i) {
                if (i) out += ", ";
                out += std::string(kFields[i]) + "=" + m.toString(read(m, self, i));
            }
            return out + ")";
        });
    return proto;
}

void installTransform(Machine& m, Object* pkg, Object* ctProto) {
    Object* proto = m.newPlain();
    Object* ctor = m.newFunction(
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (self && self->kind == ObjectKind::Plain && clipOf(m, arg(args, 0)))
                m.defineOwn(self, "__target", args[0], propFlags::DontEnum);
            return {};
        },
        proto);
    // `new Transform(x)` gives nothing at all unless x is a clip.
    ctor->nativeConstruct = [proto](Machine& m, Object*, std::span<Value> args) -> Value {
        if (!clipOf(m, arg(args, 0))) return {};
        Object* o = m.newObject(proto);
        m.defineOwn(o, "__target", args[0], propFlags::DontEnum);
        return o;
    };
    m.defineOwn(pkg, "Transform", ctor, propFlags::DontEnum);
    auto target = [](Machine& m, Object* self) { return clipOf(m, m.get(self, "__target")); };
    auto matrixOf = [](Machine& m, const Transform& t) -> Value {
        Value ctor = m.get(packageObject(m, "flash.geom"), "Matrix");
        Value args[6] = {t.a, t.b, t.c, t.d, t.tx / 20, t.ty / 20};
        return m.construct(ctor, args);
    };
    auto concatenated = [](DisplayObject* d) {
        Transform t;
        ColorTransform c;
        for (DisplayObject* o = d; o; o = o->parent) {
            t = o->matrix * t;
            c = fixedConcat(o->cxform, c);
        }
        return std::pair{t, c};
    };
    defineAccessor(
        m, proto, "matrix",
        [target, matrixOf](Machine& m, Object* self, std::span<Value>) -> Value {
            DisplayObject* d = target(m, self);
            return d ? matrixOf(m, d->matrix) : Value();
        },
        [target](Machine& m, Object* self, std::span<Value> args) -> Value {
            DisplayObject* d = target(m, self);
            Value v = arg(args, 0);
            Value matrixCtor = m.get(packageObject(m, "flash.geom"), "Matrix");
            // Only a Matrix moves the clip; any other value is ignored.
            if (!d || !v.isObject() || !matrixCtor.isObject() ||
                !m.instanceOf(v.object, matrixCtor.object))
                return {};
            auto n = [&](const char* k) { return m.toNumber(m.get(v.object, k)); };
            d->matrix = Transform{n("a"), n("b"), n("c"), n("d"), n("tx") * 20, n("ty") * 20};
            d->placedByScript = true;
            return {};
        });
    defineAccessor(
        m, proto, "colorTransform",
        [target, ctProto](Machine& m, Object* self, std::span<Value>) -> Value {
            DisplayObject* d = target(m, self);
            return d ? Value(makeColorTransform(m, ctProto, d->cxform)) : Value();
        },
        [target](Machine& m, Object* self, std::span<Value> args) -> Value {
            DisplayObject* d = target(m, self);
            Value v = arg(args, 0);
            if (d && v.isObject() && valuesOf(m, v.object, false))
                d->cxform = toCxform(m, v.object);
            return {};
        });
    defineAccessor(
        m, proto, "concatenatedMatrix",
        [target, matrixOf, concatenated](Machine& m, Object* self, std::span<Value>) -> Value {
            DisplayObject* d = target(m, self);
            return d ? matrixOf(m, concatenated(d).first) : Value();
        });
    defineAccessor(
        m, proto, "concatenatedColorTransform",
        [target, ctProto, concatenated](Machine& m, Object* self, std::span<Value>) -> Value {
            DisplayObject* d = target(m, self);
            return d ? Value(makeColorTransform(m, ctProto, concatenated(d).second)) : Value();
        });
    // The clip's bounds on the stage, in whole pixels.
    defineAccessor(m, proto, "pixelBounds",
                   [target](Machine& m, Object* self, std::span<Value>) -> Value {
                       DisplayObject* d = target(m, self);
                       if (!d) return {};
                       Rect r = boundsUnder(*d, toStage(*d));
                       const double l = std::floor(r.xMin / 20), t = std::floor(r.yMin / 20);
                       const double w = std::ceil(r.xMax / 20) - l, h = std::ceil(r.yMax / 20) - t;
                       Value ctor = m.get(packageObject(m, "flash.geom"), "Rectangle");
                       Value args[4] = {l, t, w, h};
                       return m.construct(ctor, args);
                   });

    // MovieClip.transform: a new Transform of the clip on every read; assigning
    // one gives this clip that clip's matrix and colour transform.
    defineAccessor(
        m, m.clipProto, "transform",
        [ctor](Machine& m, Object* self, std::span<Value>) -> Value {
            if (!self || self->kind != ObjectKind::Clip) return {};
            Value args[1] = {Value(self)};
            return m.construct(Value(ctor), args);
        },
        [target](Machine& m, Object* self, std::span<Value> args) -> Value {
            DisplayObject* d = self ? self->clip.get() : nullptr;
            Value v = arg(args, 0);
            DisplayObject* from = v.isObject() ? target(m, v.object) : nullptr;
            if (!d || !from) return {};
            d->matrix = from->matrix;
            d->cxform = from->cxform;
            d->placedByScript = true;
            return {};
        },
        propFlags::DontEnum | propFlags::DontDelete | propFlags::Version8);
}

// Color(target): the clip's colour transform in the older form.
void installColor(Machine& m) {
    Object* proto = m.newPlain();
    Object* ctor = m.newFunction(
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (self && self->kind == ObjectKind::Plain)
                m.defineOwn(self, "target", arg(args, 0), propFlags::DontEnum);
            return {};
        },
        proto);
    m.defineOwn(m.global, "Color", ctor, propFlags::DontEnum);
    auto target = [](Machine& m, Object* self) { return clipOf(m, m.get(self, "target")); };
    defineMethod(m, proto, "setRGB",
                 [target](Machine& m, Object* self, std::span<Value> args) -> Value {
                     DisplayObject* d = target(m, self);
                     if (!d || args.empty()) return {};
                     const uint32_t rgb = uint32_t(toInt32(m.toNumber(args[0])));
                     ColorTransform& c = d->cxform;
                     c.rMul = c.gMul = c.bMul = 0;
                     c.rAdd = float((rgb >> 16) & 0xFF);
                     c.gAdd = float((rgb >> 8) & 0xFF);
                     c.bAdd = float(rgb & 0xFF);
                     return {};
                 });
    defineMethod(m, proto, "getRGB", [target](Machine& m, Object* self, std::span<Value>) -> Value {
        DisplayObject* d = target(m, self);
        if (!d) return {};
        const ColorTransform& c = d->cxform;
        auto ch = [](float v) { return uint32_t(toInt32(v)) & 0xFF; };
        return double((ch(c.rAdd) << 16) | (ch(c.gAdd) << 8) | ch(c.bAdd));
    });
    // Multipliers in percent, offsets in 0..255 units.
    static const char* const keys[8] = {"ra", "ga", "ba", "aa", "rb", "gb", "bb", "ab"};
    defineMethod(m, proto, "setTransform",
                 [target](Machine& m, Object* self, std::span<Value> args) -> Value {
                     DisplayObject* d = target(m, self);
                     Value t = arg(args, 0);
                     if (!d || !t.isObject()) return {};
                     float* fields[8] = {&d->cxform.rMul, &d->cxform.gMul, &d->cxform.bMul,
                                         &d->cxform.aMul, &d->cxform.rAdd, &d->cxform.gAdd,
                                         &d->cxform.bAdd, &d->cxform.aAdd};
                     for (int i = 0; i < 8; ++i) {
                         if (!m.has(t.object, keys[i])) continue;
                         const double v = m.toNumber(m.get(t.object, keys[i]));
                         *fields[i] = float(i < 4 ? v / 100 : v);
                     }
                     return {};
                 });
    defineMethod(
        m, proto, "getTransform", [target](Machine& m, Object* self, std::span<Value>) -> Value {
            DisplayObject* d = target(m, self);
            if (!d) return {};
            const ColorTransform& c = d->cxform;
            const float v[8] = {c.rMul, c.gMul, c.bMul, c.aMul, c.rAdd, c.gAdd, c.bAdd, c.aAdd};
            Object* o = m.newPlain();
            for (int i = 0; i < 8; ++i)
                m.set(o, keys[i], i < 4 ? std::round(double(v[i]) * 10000) / 100 : double(v[i]));
            return o;
        });
}

}  // namespace

void installColorClasses(Machine& m) {
    Object* pkg = packageObject(m, "flash.geom");
    Object* ctProto = installColorTransform(m, pkg);
    installTransform(m, pkg, ctProto);
    installColor(m);
}

}  // namespace swf::avm1
