// flash.geom: Point, Rectangle and Matrix. Their fields are plain instance
// properties a script may set to anything, so every method reads them back
// with the script conversions, as the player's own versions of these classes did.
#include <cmath>

#include "../Machine.h"
#include "Accessors.h"

namespace swf::avm1 {

namespace {

double num(Machine& m, Object* o, const char* name) { return m.toNumber(m.get(o, name)); }

// Edges compared as the player's script versions did: NaN wins, so a
// missing argument spreads NaN instead of being skipped.
double larger(double x, double y) { return std::isnan(x) || x > y ? x : y; }
double smaller(double x, double y) { return std::isnan(x) || x < y ? x : y; }

Object* protoOf(Machine& m, Object* ctor) { return m.get(ctor, "prototype").object; }

Object* makePoint(Machine& m, Object* pointCtor, const Value& x, const Value& y) {
    Object* p = m.newObject(protoOf(m, pointCtor));
    m.set(p, "x", x);
    m.set(p, "y", y);
    return p;
}

std::string describe(Machine& m, Object* o, std::initializer_list<const char*> names,
                     std::initializer_list<const char*> labels) {
    std::string out = "(";
    auto label = labels.begin();
    bool first = true;
    for (const char* n : names) {
        if (!first) out += ", ";
        first = false;
        out += std::string(*label++) + "=" + m.toString(m.get(o, n));
    }
    return out + ")";
}

void installPoint(Machine& m, Object* pkg, Object*& pointCtor) {
    Object* proto = m.newPlain();
    pointCtor = m.newFunction(
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (!self) return {};
            m.set(self, "x", args.empty() ? Value(0) : args[0]);
            m.set(self, "y", args.empty() ? Value(0) : arg(args, 1));
            return {};
        },
        proto);
    m.defineOwn(pkg, "Point", pointCtor, propFlags::DontEnum);
    Object* ctor = pointCtor;
    defineAccessor(m, proto, "length", [](Machine& m, Object* self, std::span<Value>) -> Value {
        const double x = num(m, self, "x"), y = num(m, self, "y");
        return std::sqrt(x * x + y * y);
    });
    defineMethod(m, proto, "toString", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return describe(m, self, {"x", "y"}, {"x", "y"});
    });
    defineMethod(m, proto, "clone", [ctor](Machine& m, Object* self, std::span<Value>) -> Value {
        return makePoint(m, ctor, m.get(self, "x"), m.get(self, "y"));
    });
    defineMethod(m, proto, "add", [ctor](Machine& m, Object* self, std::span<Value> args) -> Value {
        Object* o = m.toObject(arg(args, 0));
        return makePoint(m, ctor, m.add(m.get(self, "x"), m.get(o, "x")),
                         m.add(m.get(self, "y"), m.get(o, "y")));
    });
    defineMethod(m, proto, "subtract",
                 [ctor](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Object* o = m.toObject(arg(args, 0));
                     return makePoint(m, ctor, num(m, self, "x") - num(m, o, "x"),
                                      num(m, self, "y") - num(m, o, "y"));
                 });
    defineMethod(m, proto, "equals",
                 [ctor](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Value v = arg(args, 0);
                     if (!v.isObject() || !m.instanceOf(v.object, ctor)) return false;
                     return m.looseEquals(m.get(v.object, "x"), m.get(self, "x")) &&
                            m.looseEquals(m.get(v.object, "y"), m.get(self, "y"));
                 });
    defineMethod(m, proto, "normalize",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     const double x = num(m, self, "x"), y = num(m, self, "y");
                     const double len = std::sqrt(x * x + y * y);
                     if (len > 0) {
                         const double f = m.toNumber(arg(args, 0)) / len;
                         m.set(self, "x", x * f);
                         m.set(self, "y", y * f);
                     }
                     return {};
                 });
    defineMethod(m, proto, "offset", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        m.set(self, "x", m.add(m.get(self, "x"), arg(args, 0)));
        m.set(self, "y", m.add(m.get(self, "y"), arg(args, 1)));
        return {};
    });
    defineMethod(m, ctor, "distance", [](Machine& m, Object*, std::span<Value> args) -> Value {
        Value other[1] = {arg(args, 1)};
        Value d = m.callMethod(arg(args, 0), "subtract", other);
        return m.getMember(d, "length");
    });
    defineMethod(m, ctor, "interpolate",
                 [ctor](Machine& m, Object*, std::span<Value> args) -> Value {
                     Object* a = m.toObject(arg(args, 0));
                     Object* b = m.toObject(arg(args, 1));
                     const double f = m.toNumber(arg(args, 2));
                     const double bx = num(m, b, "x"), by = num(m, b, "y");
                     return makePoint(m, ctor, bx + f * (num(m, a, "x") - bx),
                                      by + f * (num(m, a, "y") - by));
                 });
    defineMethod(m, ctor, "polar", [ctor](Machine& m, Object*, std::span<Value> args) -> Value {
        const double len = m.toNumber(arg(args, 0)), angle = m.toNumber(arg(args, 1));
        return makePoint(m, ctor, len * std::cos(angle), len * std::sin(angle));
    });
}

void installRectangle(Machine& m, Object* pkg, Object* pointCtor) {
    Object* proto = m.newPlain();
    Object* ctor = m.newFunction(
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (!self) return {};
            const bool none = args.empty();
            m.set(self, "x", none ? Value(0) : args[0]);
            m.set(self, "y", none ? Value(0) : arg(args, 1));
            m.set(self, "width", none ? Value(0) : arg(args, 2));
            m.set(self, "height", none ? Value(0) : arg(args, 3));
            return {};
        },
        proto);
    m.defineOwn(pkg, "Rectangle", ctor, propFlags::DontEnum);
    auto make = [ctor](Machine& m, const Value& x, const Value& y, const Value& w, const Value& h) {
        Object* r = m.newObject(protoOf(m, ctor));
        m.set(r, "x", x);
        m.set(r, "y", y);
        m.set(r, "width", w);
        m.set(r, "height", h);
        return r;
    };
    auto setter = [](void (*apply)(Machine&, Object*, const Value&)) -> NativeFunction {
        return [apply](Machine& m, Object* self, std::span<Value> args) -> Value {
            apply(m, self, arg(args, 0));
            return {};
        };
    };
    defineAccessor(
        m, proto, "left",
        [](Machine& m, Object* self, std::span<Value>) -> Value { return m.get(self, "x"); },
        setter([](Machine& m, Object* self, const Value& v) {
            m.set(self, "width", num(m, self, "width") + num(m, self, "x") - m.toNumber(v));
            m.set(self, "x", v);
        }));
    defineAccessor(
        m, proto, "top",
        [](Machine& m, Object* self, std::span<Value>) -> Value { return m.get(self, "y"); },
        setter([](Machine& m, Object* self, const Value& v) {
            m.set(self, "height", num(m, self, "height") + num(m, self, "y") - m.toNumber(v));
            m.set(self, "y", v);
        }));
    defineAccessor(
        m, proto, "right",
        [](Machine& m, Object* self, std::span<Value>) -> Value {
            return num(m, self, "x") + num(m, self, "width");
        },
        setter([](Machine& m, Object* self, const Value& v) {
            m.set(self, "width", m.toNumber(v) - num(m, self, "x"));
        }));
    defineAccessor(
        m, proto, "bottom",
        [](Machine& m, Object* self, std::span<Value>) -> Value {
            return num(m, self, "y") + num(m, self, "height");
        },
        setter([](Machine& m, Object* self, const Value& v) {
            m.set(self, "height", m.toNumber(v) - num(m, self, "y"));
        }));
    defineAccessor(
        m, proto, "topLeft",
        [pointCtor](Machine& m, Object* self, std::span<Value>) -> Value {
            return makePoint(m, pointCtor, m.get(self, "x"), m.get(self, "y"));
        },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            Object* p = m.toObject(arg(args, 0));
            m.set(self, "width", num(m, self, "width") + num(m, self, "x") - num(m, p, "x"));
            m.set(self, "height", num(m, self, "height") + num(m, self, "y") - num(m, p, "y"));
            m.set(self, "x", m.get(p, "x"));
            m.set(self, "y", m.get(p, "y"));
            return {};
        });
    defineAccessor(
        m, proto, "bottomRight",
        [pointCtor](Machine& m, Object* self, std::span<Value>) -> Value {
            return makePoint(m, pointCtor, num(m, self, "x") + num(m, self, "width"),
                             num(m, self, "y") + num(m, self, "height"));
        },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            Object* p = m.toObject(arg(args, 0));
            m.set(self, "width", num(m, p, "x") - num(m, self, "x"));
            m.set(self, "height", num(m, p, "y") - num(m, self, "y"));
            return {};
        });
    defineAccessor(
        m, proto, "size",
        [pointCtor](Machine& m, Object* self, std::span<Value>) -> Value {
            return makePoint(m, pointCtor, m.get(self, "width"), m.get(self, "height"));
        },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            Object* p = m.toObject(arg(args, 0));
            m.set(self, "width", m.get(p, "x"));
            m.set(self, "height", m.get(p, "y"));
            return {};
        });
    defineMethod(m, proto, "toString", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return describe(m, self, {"x", "y", "width", "height"}, {"x", "y", "w", "h"});
    });
    defineMethod(m, proto, "clone", [make](Machine& m, Object* self, std::span<Value>) -> Value {
        return make(m, m.get(self, "x"), m.get(self, "y"), m.get(self, "width"),
                    m.get(self, "height"));
    });
    defineMethod(m, proto, "isEmpty", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return !(num(m, self, "width") > 0) || !(num(m, self, "height") > 0);
    });
    defineMethod(m, proto, "setEmpty", [](Machine& m, Object* self, std::span<Value>) -> Value {
        for (const char* n : {"x", "y", "width", "height"}) m.set(self, n, 0);
        return {};
    });
    // A comparison with NaN answers undefined, as the script form of this test did.
    auto containsAt = [](Machine& m, Object* self, double x, double y) -> Value {
        if (std::isnan(x) || std::isnan(y)) return {};
        const double rx = num(m, self, "x"), ry = num(m, self, "y");
        return x >= rx && y >= ry && x < rx + num(m, self, "width") &&
               y < ry + num(m, self, "height");
    };
    defineMethod(m, proto, "contains",
                 [containsAt](Machine& m, Object* self, std::span<Value> args) -> Value {
                     return containsAt(m, self, m.toNumber(arg(args, 0)), m.toNumber(arg(args, 1)));
                 });
    defineMethod(m, proto, "containsPoint",
                 [containsAt](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Object* p = m.toObject(arg(args, 0));
                     return containsAt(m, self, num(m, p, "x"), num(m, p, "y"));
                 });
    defineMethod(m, proto, "containsRectangle",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Object* r = m.toObject(arg(args, 0));
                     const double x = num(m, self, "x"), y = num(m, self, "y");
                     const double rx = num(m, r, "x"), ry = num(m, r, "y");
                     const double rr = rx + num(m, r, "width"), rb = ry + num(m, r, "height");
                     // Checked in turn as a script's && would: a comparison with
                     // NaN answers undefined and ends the chain.
                     const std::pair<double, double> notLess[] = {{rx, x},
                                                                  {ry, y},
                                                                  {x + num(m, self, "width"), rr},
                                                                  {y + num(m, self, "height"), rb}};
                     for (auto [big, small] : notLess) {
                         if (std::isnan(big) || std::isnan(small)) return {};
                         if (big < small) return false;
                     }
                     return true;
                 });
    defineMethod(m, proto, "equals",
                 [ctor](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Value v = arg(args, 0);
                     if (!v.isObject() || !m.instanceOf(v.object, ctor)) return false;
                     for (const char* n : {"x", "y", "width", "height"})
                         if (!m.looseEquals(m.get(v.object, n), m.get(self, n))) return false;
                     return true;
                 });
    auto grow = [](Machine& m, Object* self, double dx, double dy) {
        m.set(self, "x", num(m, self, "x") - dx);
        m.set(self, "width", num(m, self, "width") + 2 * dx);
        m.set(self, "y", num(m, self, "y") - dy);
        m.set(self, "height", num(m, self, "height") + 2 * dy);
    };
    defineMethod(m, proto, "inflate",
                 [grow](Machine& m, Object* self, std::span<Value> args) -> Value {
                     grow(m, self, m.toNumber(arg(args, 0)), m.toNumber(arg(args, 1)));
                     return {};
                 });
    defineMethod(m, proto, "inflatePoint",
                 [grow](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Object* p = m.toObject(arg(args, 0));
                     grow(m, self, num(m, p, "x"), num(m, p, "y"));
                     return {};
                 });
    defineMethod(m, proto, "offset", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        m.set(self, "x", num(m, self, "x") + m.toNumber(arg(args, 0)));
        m.set(self, "y", num(m, self, "y") + m.toNumber(arg(args, 1)));
        return {};
    });
    defineMethod(m, proto, "offsetPoint",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Object* p = m.toObject(arg(args, 0));
                     m.set(self, "x", num(m, self, "x") + num(m, p, "x"));
                     m.set(self, "y", num(m, self, "y") + num(m, p, "y"));
                     return {};
                 });
    struct Box {
        double l, t, r, b;
    };
    auto box = [](Machine& m, Object* o) {
        const double x = num(m, o, "x"), y = num(m, o, "y");
        return Box{x, y, x + num(m, o, "width"), y + num(m, o, "height")};
    };
    defineMethod(
        m, proto, "intersects", [box](Machine& m, Object* self, std::span<Value> args) -> Value {
            Box a = box(m, self), b = box(m, m.toObject(arg(args, 0)));
            return larger(a.l, b.l) < smaller(a.r, b.r) && larger(a.t, b.t) < smaller(a.b, b.b);
        });
    defineMethod(m, proto, "intersection",
                 [box, make](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Box a = box(m, self), b = box(m, m.toObject(arg(args, 0)));
                     // NaN edges (a missing argument) give the empty rectangle.
                     const double l = larger(a.l, b.l), t = larger(a.t, b.t);
                     const double r = smaller(a.r, b.r), btm = smaller(a.b, b.b);
                     if (!(l < r && t < btm)) return make(m, 0, 0, 0, 0);
                     return make(m, l, t, r - l, btm - t);
                 });
    defineMethod(m, proto, "union",
                 [box, make](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Box a = box(m, self), b = box(m, m.toObject(arg(args, 0)));
                     const double l = smaller(a.l, b.l), t = smaller(a.t, b.t);
                     return make(m, l, t, larger(a.r, b.r) - l, larger(a.b, b.b) - t);
                 });
}

// A matrix's six fields as numbers.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

Affine readAffine(Machine& m, Object* o) {
    return {num(m, o, "a"), num(m, o, "b"),  num(m, o, "c"),
            num(m, o, "d"), num(m, o, "tx"), num(m, o, "ty")};
}

void writeAffine(Machine& m, Object* o, const Affine& x) {
    m.set(o, "a", x.a);
    m.set(o, "b", x.b);
    m.set(o, "c", x.c);
    m.set(o, "d", x.d);
    m.set(o, "tx", x.tx);
    m.set(o, "ty", x.ty);
}

// `first` then `second`.
Affine concat(const Affine& first, const Affine& s) {
    return {first.a * s.a + first.b * s.c,          first.a * s.b + first.b * s.d,
            first.c * s.a + first.d * s.c,          first.c * s.b + first.d * s.d,
            first.tx * s.a + first.ty * s.c + s.tx, first.tx * s.b + first.ty * s.d + s.ty};
}

void installMatrix(Machine& m, Object* pkg, Object* pointCtor) {
    Object* proto = m.newPlain();
    Object* ctor = m.newFunction(
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (!self) return {};
            if (args.empty()) {
                writeAffine(m, self, Affine{});
                return {};
            }
            const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
            for (size_t i = 0; i < 6; ++i) m.set(self, names[i], arg(args, i));
            return {};
        },
        proto);
    m.defineOwn(pkg, "Matrix", ctor, propFlags::DontEnum);
    defineMethod(m, proto, "toString", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return describe(m, self, {"a", "b", "c", "d", "tx", "ty"},
                        {"a", "b", "c", "d", "tx", "ty"});
    });
    defineMethod(m, proto, "clone", [ctor](Machine& m, Object* self, std::span<Value>) -> Value {
        Object* copy = m.newObject(protoOf(m, ctor));
        for (const char* n : {"a", "b", "c", "d", "tx", "ty"}) m.set(copy, n, m.get(self, n));
        return copy;
    });
    defineMethod(m, proto, "identity", [](Machine& m, Object* self, std::span<Value>) -> Value {
        writeAffine(m, self, Affine{});
        return {};
    });
    defineMethod(m, proto, "concat", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        writeAffine(m, self, concat(readAffine(m, self), readAffine(m, m.toObject(arg(args, 0)))));
        return {};
    });
    defineMethod(m, proto, "invert", [](Machine& m, Object* self, std::span<Value>) -> Value {
        Affine x = readAffine(m, self);
        const double det = x.a * x.d - x.b * x.c;
        if (det == 0) {
            writeAffine(m, self, Affine{});
            return {};
        }
        Affine inv{x.d / det, -x.b / det, -x.c / det, x.a / det, 0, 0};
        inv.tx = -(inv.a * x.tx + inv.c * x.ty);
        inv.ty = -(inv.b * x.tx + inv.d * x.ty);
        writeAffine(m, self, inv);
        return {};
    });
    defineMethod(m, proto, "rotate", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        const double r = m.toNumber(arg(args, 0));
        const double c = std::cos(r), s = std::sin(r);
        writeAffine(m, self, concat(readAffine(m, self), Affine{c, s, -s, c, 0, 0}));
        return {};
    });
    defineMethod(m, proto, "scale", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        const double sx = m.toNumber(arg(args, 0)), sy = m.toNumber(arg(args, 1));
        writeAffine(m, self, concat(readAffine(m, self), Affine{sx, 0, 0, sy, 0, 0}));
        return {};
    });
    defineMethod(m, proto, "translate",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     m.set(self, "tx", num(m, self, "tx") + m.toNumber(arg(args, 0)));
                     m.set(self, "ty", num(m, self, "ty") + m.toNumber(arg(args, 1)));
                     return {};
                 });
    auto box = [](Machine& m, std::span<Value> args, bool gradient) {
        const double sx = m.toNumber(arg(args, 0)), sy = m.toNumber(arg(args, 1));
        // A gradient box left without rotation has none; a plain box gets NaN.
        const double r = gradient && args.size() <= 2 ? 0 : m.toNumber(arg(args, 2));
        const double tx = args.size() > 3 ? m.toNumber(args[3]) : 0;
        const double ty = args.size() > 4 ? m.toNumber(args[4]) : 0;
        // A gradient box maps the -819.2..819.2 gradient square onto the size.
        const double kx = gradient ? sx / 1638.4 : sx, ky = gradient ? sy / 1638.4 : sy;
        const double c = std::cos(r), s = std::sin(r);
        Affine x{kx * c, ky * s, -kx * s, ky * c, tx, ty};
        if (gradient) {
            x.tx = tx + sx / 2;
            x.ty = ty + sy / 2;
        }
        return x;
    };
    defineMethod(m, proto, "createBox",
                 [box](Machine& m, Object* self, std::span<Value> args) -> Value {
                     writeAffine(m, self, box(m, args, false));
                     return {};
                 });
    defineMethod(m, proto, "createGradientBox",
                 [box](Machine& m, Object* self, std::span<Value> args) -> Value {
                     writeAffine(m, self, box(m, args, true));
                     return {};
                 });
    defineMethod(m, proto, "transformPoint",
                 [pointCtor](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Affine x = readAffine(m, self);
                     Object* p = m.toObject(arg(args, 0));
                     const double px = num(m, p, "x"), py = num(m, p, "y");
                     return makePoint(m, pointCtor, x.a * px + x.c * py + x.tx,
                                      x.b * px + x.d * py + x.ty);
                 });
    defineMethod(m, proto, "deltaTransformPoint",
                 [pointCtor](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Affine x = readAffine(m, self);
                     Object* p = m.toObject(arg(args, 0));
                     const double px = num(m, p, "x"), py = num(m, p, "y");
                     return makePoint(m, pointCtor, x.a * px + x.c * py, x.b * px + x.d * py);
                 });
}

}  // namespace

void installGeom(Machine& m) {
    Object* pkg = packageObject(m, "flash.geom");
    Object* pointCtor = nullptr;
    installPoint(m, pkg, pointCtor);
    installRectangle(m, pkg, pointCtor);
    installMatrix(m, pkg, pointCtor);
}

}  // namespace swf::avm1
