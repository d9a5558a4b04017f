// flash.filters: BitmapFilter and its subclasses. Each instance keeps its
// values in hidden own properties; the classes' prototypes read and write
// them through accessors that bound every value as the player does (blur
// sizes 0..255, quality 0..15, alphas in 255ths, angles in degrees).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "../Conversions.h"
#include "FilterObjects.h"

namespace swf::avm1 {

namespace {

enum class Kind : uint8_t {
    Number,    // any number
    Blur,      // 0..255
    Quality,   // whole, 0..15
    Strength,  // 0..255
    Angle,     // degrees, wrapped to one turn
    Color,     // 24 bits
    Alpha,     // 0..1 in 255ths
    Bool,
    BevelType,  // "inner", "outer" or "full"
    Matrix20,   // a colour matrix: 20 numbers
    Numbers,    // a list of numbers (convolution matrix, gradient ratios)
    Colors,     // a list of 24-bit colours
    Alphas,     // a list of alphas
    Side,       // a convolution matrix's width or height, 0..15
};

struct Field {
    const char* name;
    Kind kind;
    Value initial;
};

struct ClassSpec {
    const char* name;
    std::vector<Field> fields;        // in constructor argument order
    std::vector<const char*> listed;  // the order for-in lists the accessors
};

Value identityMatrix(Machine& m) {
    std::vector<Value> items(20, Value(0));
    for (int i : {0, 6, 12, 18}) items[size_t(i)] = Value(1);
    return m.newArray(items);
}

const std::vector<ClassSpec>& classes() {
    static const std::vector<ClassSpec> specs = {
        {"BlurFilter",
         {{"blurX", Kind::Blur, 4}, {"blurY", Kind::Blur, 4}, {"quality", Kind::Quality, 1}},
         {"blurX", "blurY", "quality"}},
        {"DropShadowFilter",
         {{"distance", Kind::Number, 4},
          {"angle", Kind::Angle, 45},
          {"color", Kind::Color, 0},
          {"alpha", Kind::Alpha, 1},
          {"blurX", Kind::Blur, 4},
          {"blurY", Kind::Blur, 4},
          {"strength", Kind::Strength, 1},
          {"quality", Kind::Quality, 1},
          {"inner", Kind::Bool, false},
          {"knockout", Kind::Bool, false},
          {"hideObject", Kind::Bool, false}},
         {"distance", "angle", "color", "alpha", "quality", "inner", "knockout", "blurX", "blurY",
          "strength", "hideObject"}},
        {"GlowFilter",
         {{"color", Kind::Color, 0xFF0000},
          {"alpha", Kind::Alpha, 1},
          {"blurX", Kind::Blur, 6},
          {"blurY", Kind::Blur, 6},
          {"strength", Kind::Strength, 2},
          {"quality", Kind::Quality, 1},
          {"inner", Kind::Bool, false},
          {"knockout", Kind::Bool, false}},
         {"color", "alpha", "quality", "inner", "knockout", "blurX", "blurY", "strength"}},
        {"BevelFilter",
         {{"distance", Kind::Number, 4},
          {"angle", Kind::Angle, 45},
          {"highlightColor", Kind::Color, 0xFFFFFF},
          {"highlightAlpha", Kind::Alpha, 1},
          {"shadowColor", Kind::Color, 0},
          {"shadowAlpha", Kind::Alpha, 1},
          {"blurX", Kind::Blur, 4},
          {"blurY", Kind::Blur, 4},
          {"strength", Kind::Strength, 1},
          {"quality", Kind::Quality, 1},
          {"type", Kind::BevelType, "inner"},
          {"knockout", Kind::Bool, false}},
         {"distance", "angle", "highlightColor", "highlightAlpha", "shadowColor", "shadowAlpha",
          "quality", "strength", "knockout", "blurX", "blurY", "type"}},
        {"GradientGlowFilter",
         {{"distance", Kind::Number, 4},
          {"angle", Kind::Angle, 45},
          {"colors", Kind::Colors, Value()},
          {"alphas", Kind::Alphas, Value()},
          {"ratios", Kind::Numbers, Value()},
          {"blurX", Kind::Blur, 4},
          {"blurY", Kind::Blur, 4},
          {"strength", Kind::Strength, 1},
          {"quality", Kind::Quality, 1},
          {"type", Kind::BevelType, "inner"},
          {"knockout", Kind::Bool, false}},
         {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "quality",
          "strength", "knockout", "type"}},
        {"GradientBevelFilter",
         {{"distance", Kind::Number, 4},
          {"angle", Kind::Angle, 45},
          {"colors", Kind::Colors, Value()},
          {"alphas", Kind::Alphas, Value()},
          {"ratios", Kind::Numbers, Value()},
          {"blurX", Kind::Blur, 4},
          {"blurY", Kind::Blur, 4},
          {"strength", Kind::Strength, 1},
          {"quality", Kind::Quality, 1},
          {"type", Kind::BevelType, "inner"},
          {"knockout", Kind::Bool, false}},
         {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "quality",
          "strength", "knockout", "type"}},
        {"ColorMatrixFilter", {{"matrix", Kind::Matrix20, Value()}}, {"matrix"}},
        {"ConvolutionFilter",
         {{"matrixX", Kind::Side, 0},
          {"matrixY", Kind::Side, 0},
          {"matrix", Kind::Numbers, Value()},
          {"divisor", Kind::Number, 1},
          {"bias", Kind::Number, 0},
          {"preserveAlpha", Kind::Bool, true},
          {"clamp", Kind::Bool, true},
          {"color", Kind::Color, 0},
          {"alpha", Kind::Alpha, 0}},
         {"matrixX", "matrixY", "matrix", "divisor", "bias", "preserveAlpha", "clamp", "color",
          "alpha"}},
    };
    return specs;
}

const ClassSpec* specNamed(const std::string& name) {
    for (const ClassSpec& c : classes())
        if (name == c.name) return &c;
    return nullptr;
}

const std::string kClassKey = "$filterClass";
std::string slot(const char* field) { return std::string("$") + field; }

constexpr uint16_t kHidden = propFlags::DontEnum | propFlags::DontDelete;

Value stored(Machine& m, Object* self, const std::string& name) {
    if (!self) return {};
    Property* p = self->findOwn(m.key(name));
    return p ? p->value : Value();
}

const ClassSpec* specOf(Machine& m, Object* self) {
    Value v = stored(m, self, kClassKey);
    return v.isString() ? specNamed(v.string) : nullptr;
}

double finiteOr(double v, double otherwise) { return std::isfinite(v) ? v : otherwise; }

std::vector<double> numbersOf(Machine& m, const Value& v) {
    std::vector<double> out;
    if (!v.isObject() || v.object->kind != ObjectKind::Array) return out;
    for (const Value& item : m.arrayItems(v.object)) out.push_back(m.toNumber(item));
    return out;
}

Value arrayOf(Machine& m, const std::vector<double>& numbers) {
    std::vector<Value> items;
    items.reserve(numbers.size());
    for (double d : numbers) items.emplace_back(d);
    return m.newArray(items);
}

double alphaOf(double a) {
    double c = std::clamp(finiteOr(a, 0), 0.0, 1.0);
    return std::floor(c * 255) / 255;
}

double colorOf(Machine& m, const Value& v) {
    return double(uint32_t(toInt32(m.toNumber(v))) & 0xFFFFFF);
}

// The value a field holds after a script writes `v` to it (`old` is what it held).
Value normalized(Machine& m, Object* self, Kind kind, const Value& v, const Value& old) {
    switch (kind) {
        case Kind::Number:
            return m.toNumber(v);
        case Kind::Blur:
            return std::clamp(finiteOr(m.toNumber(v), 0), 0.0, 255.0);
        case Kind::Strength:
            return std::clamp(finiteOr(m.toNumber(v), 0), 0.0, 255.0);
        case Kind::Quality:
            return std::clamp(std::trunc(finiteOr(m.toNumber(v), 0)), 0.0, 15.0);
        case Kind::Side:
            return std::clamp(std::trunc(finiteOr(m.toNumber(v), 0)), 0.0, 15.0);
        case Kind::Angle:
            return std::fmod(finiteOr(m.toNumber(v), 0), 360.0);
        case Kind::Color:
            return colorOf(m, v);
        case Kind::Alpha:
            return alphaOf(m.toNumber(v));
        case Kind::Bool:
            return m.toBoolean(v);
        case Kind::BevelType: {
            std::string s = v.isNullish() ? std::string() : m.toString(v);
            return s == "inner" || s == "outer" ? s : std::string("full");
        }
        case Kind::Matrix20: {
            if (v.isNullish()) return old.isObject() ? old : identityMatrix(m);
            std::vector<double> n = numbersOf(m, v);
            n.resize(20, NAN);
            return arrayOf(m, n);
        }
        case Kind::Numbers:
        case Kind::Colors:
        case Kind::Alphas: {
            std::vector<double> n = numbersOf(m, v);
            for (double& d : n) {
                if (kind == Kind::Colors) d = double(uint32_t(toInt32(d)) & 0xFFFFFF);
                if (kind == Kind::Alphas) d = alphaOf(d);
            }
            return arrayOf(m, n);
        }
    }
    (void)self;
    return v;
}

// A convolution matrix follows its sides once both are set.
void fitConvolutionMatrix(Machine& m, Object* self) {
    double x = m.toNumber(stored(m, self, slot("matrixX")));
    double y = m.toNumber(stored(m, self, slot("matrixY")));
    if (!(x > 0 && y > 0)) return;
    std::vector<double> n = numbersOf(m, stored(m, self, slot("matrix")));
    n.resize(size_t(x * y), 0);
    m.defineOwn(self, slot("matrix"), arrayOf(m, n), kHidden);
}

void store(Machine& m, Object* self, const Field& f, const Value& v) {
    Value value = normalized(m, self, f.kind, v, stored(m, self, slot(f.name)));
    m.defineOwn(self, slot(f.name), value, kHidden);
    if (f.kind == Kind::Side) fitConvolutionMatrix(m, self);
}

// Lists come out as copies, so that changing one changes no filter.
Value copyOut(Machine& m, const Value& v) {
    if (v.isObject() && v.object->kind == ObjectKind::Array)
        return m.newArray(m.arrayItems(v.object));
    return v;
}

void initialize(Machine& m, Object* self, const ClassSpec& spec, std::span<Value> args) {
    m.defineOwn(self, kClassKey, std::string(spec.name), kHidden);
    for (size_t i = 0; i < spec.fields.size(); ++i) {
        const Field& f = spec.fields[i];
        Value v = arg(args, i);
        if (v.isUndefined()) v = f.initial;
        if (v.isUndefined() && f.kind == Kind::Matrix20) v = Value::null();
        store(m, self, f, v);
    }
}

Object* prototypeOf(Machine& m, const char* className) {
    Value flash = m.get(m.global, "flash");
    if (!flash.isObject()) return m.objectProto;
    Value filters = m.get(flash.object, "filters");
    if (!filters.isObject()) return m.objectProto;
    Value ctor = m.get(filters.object, className);
    if (!ctor.isObject()) return m.objectProto;
    Value proto = m.get(ctor.object, "prototype");
    return proto.isObject() ? proto.object : m.objectProto;
}

Object* newInstance(Machine& m, const ClassSpec& spec) {
    Object* o = m.newObject(prototypeOf(m, spec.name));
    m.defineOwn(o, kClassKey, std::string(spec.name), kHidden);
    return o;
}

Object* childPackage(Machine& m, Object* parent, const std::string& name) {
    Value existing = m.get(parent, name);
    if (existing.isObject()) return existing.object;
    Object* o = m.newPlain();
    m.defineOwn(parent, name, o, propFlags::DontEnum);
    return o;
}

// Record <-> object helpers.
Rgba rgbaOf(double color, double alpha) {
    // Any number a script gives: wrapped as the player wraps colours, alpha clamped.
    uint32_t c = uint32_t(toInt32(color));
    double a = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
    return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(std::lround(a * 255))};
}
double colorNumber(Rgba c) { return double((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b); }
double alphaNumber(Rgba c) { return double(c.a) / 255; }
double degrees(double radians) { return radians * 180 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180; }

struct Reader {
    Machine& m;
    Object* o;
    double num(const char* f) { return m.toNumber(stored(m, o, slot(f))); }
    bool flag(const char* f) { return m.toBoolean(stored(m, o, slot(f))); }
    std::string text(const char* f) { return m.toString(stored(m, o, slot(f))); }
    std::vector<double> list(const char* f) { return numbersOf(m, stored(m, o, slot(f))); }
};

struct Writer {
    Machine& m;
    Object* o;
    void set(const char* f, const Value& v) { m.defineOwn(o, slot(f), v, kHidden); }
};

template <typename G>
void readGradient(Reader& r, G& g) {
    std::vector<double> colors = r.list("colors"), alphas = r.list("alphas"),
                        ratios = r.list("ratios");
    size_t n = std::min({colors.size(), alphas.size(), ratios.size(), size_t(15)});
    for (size_t i = 0; i < n; ++i)
        g.stops.push_back({uint8_t(std::clamp(finiteOr(ratios[i], 0), 0.0, 255.0)),
                           rgbaOf(colors[i], alphas[i])});
    g.blurX = r.num("blurX");
    g.blurY = r.num("blurY");
    g.angle = radians(r.num("angle"));
    g.distance = r.num("distance");
    g.strength = float(r.num("strength"));
    g.passes = uint8_t(r.num("quality"));
    g.knockout = r.flag("knockout");
    std::string type = r.text("type");
    g.inner = type == "inner";
    g.onTop = type == "full";
    g.compositeSource = true;
}

template <typename G>
void writeGradient(Machine& m, Writer& w, const G& g) {
    std::vector<double> colors, alphas, ratios;
    for (const GradientStop& s : g.stops) {
        colors.push_back(colorNumber(s.color));
        alphas.push_back(alphaNumber(s.color));
        ratios.push_back(s.ratio);
    }
    w.set("distance", g.distance);
    w.set("angle", std::fmod(degrees(g.angle), 360.0));
    w.set("colors", arrayOf(m, colors));
    w.set("alphas", arrayOf(m, alphas));
    w.set("ratios", arrayOf(m, ratios));
    w.set("blurX", g.blurX);
    w.set("blurY", g.blurY);
    w.set("strength", double(g.strength));
    w.set("quality", double(g.passes));
    w.set("knockout", g.knockout);
    w.set("type", std::string(g.onTop ? "full" : g.inner ? "inner" : "outer"));
}

}  // namespace

std::optional<Filter> filterOf(Machine& m, const Value& v) {
    if (!v.isObject()) return std::nullopt;
    const ClassSpec* spec = specOf(m, v.object);
    if (!spec) return std::nullopt;
    Reader r{m, v.object};
    std::string name = spec->name;
    if (name == "BlurFilter") {
        return BlurFilter{r.num("blurX"), r.num("blurY"), uint8_t(r.num("quality"))};
    }
    if (name == "DropShadowFilter") {
        DropShadowFilter f;
        f.color = rgbaOf(r.num("color"), r.num("alpha"));
        f.blurX = r.num("blurX");
        f.blurY = r.num("blurY");
        f.angle = radians(r.num("angle"));
        f.distance = r.num("distance");
        f.strength = float(r.num("strength"));
        f.inner = r.flag("inner");
        f.knockout = r.flag("knockout");
        f.compositeSource = !r.flag("hideObject");
        f.passes = uint8_t(r.num("quality"));
        return f;
    }
    if (name == "GlowFilter") {
        GlowFilter f;
        f.color = rgbaOf(r.num("color"), r.num("alpha"));
        f.blurX = r.num("blurX");
        f.blurY = r.num("blurY");
        f.strength = float(r.num("strength"));
        f.inner = r.flag("inner");
        f.knockout = r.flag("knockout");
        f.compositeSource = true;
        f.passes = uint8_t(r.num("quality"));
        return f;
    }
    if (name == "BevelFilter") {
        BevelFilter f;
        f.highlightColor = rgbaOf(r.num("highlightColor"), r.num("highlightAlpha"));
        f.shadowColor = rgbaOf(r.num("shadowColor"), r.num("shadowAlpha"));
        f.blurX = r.num("blurX");
        f.blurY = r.num("blurY");
        f.angle = radians(r.num("angle"));
        f.distance = r.num("distance");
        f.strength = float(r.num("strength"));
        f.knockout = r.flag("knockout");
        std::string type = r.text("type");
        f.inner = type == "inner";
        f.onTop = type == "full";
        f.compositeSource = true;
        f.passes = uint8_t(r.num("quality"));
        return f;
    }
    if (name == "GradientGlowFilter") {
        GradientGlowFilter f;
        readGradient(r, f);
        return f;
    }
    if (name == "GradientBevelFilter") {
        GradientBevelFilter f;
        readGradient(r, f);
        return f;
    }
    if (name == "ColorMatrixFilter") {
        ColorMatrixFilter f;
        std::vector<double> n = r.list("matrix");
        for (size_t i = 0; i < 20 && i < n.size(); ++i) f.matrix[i] = float(n[i]);
        return f;
    }
    if (name == "ConvolutionFilter") {
        ConvolutionFilter f;
        f.matrixX = uint8_t(r.num("matrixX"));
        f.matrixY = uint8_t(r.num("matrixY"));
        std::vector<double> n = r.list("matrix");
        n.resize(size_t(f.matrixX) * f.matrixY, 0);
        for (double d : n) f.matrix.push_back(float(d));
        f.divisor = float(r.num("divisor"));
        f.bias = float(r.num("bias"));
        f.defaultColor = rgbaOf(r.num("color"), r.num("alpha"));
        f.clamp = r.flag("clamp");
        f.preserveAlpha = r.flag("preserveAlpha");
        return f;
    }
    return std::nullopt;
}

Object* filterObject(Machine& m, const Filter& filter) {
    static const char* const kNames[] = {
        "DropShadowFilter",   "BlurFilter",        "GlowFilter",        "BevelFilter",
        "GradientGlowFilter", "ConvolutionFilter", "ColorMatrixFilter", "GradientBevelFilter"};
    const ClassSpec* spec = specNamed(kNames[filter.index()]);
    Object* o = newInstance(m, *spec);
    Writer w{m, o};
    std::visit(
        [&](const auto& f) {
            using T = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<T, BlurFilter>) {
                w.set("blurX", f.blurX);
                w.set("blurY", f.blurY);
                w.set("quality", double(f.passes));
            } else if constexpr (std::is_same_v<T, DropShadowFilter>) {
                w.set("distance", f.distance);
                w.set("angle", std::fmod(degrees(f.angle), 360.0));
                w.set("color", colorNumber(f.color));
                w.set("alpha", alphaNumber(f.color));
                w.set("blurX", f.blurX);
                w.set("blurY", f.blurY);
                w.set("strength", double(f.strength));
                w.set("quality", double(f.passes));
                w.set("inner", f.inner);
                w.set("knockout", f.knockout);
                w.set("hideObject", !f.compositeSource);
            } else if constexpr (std::is_same_v<T, GlowFilter>) {
                w.set("color", colorNumber(f.color));
                w.set("alpha", alphaNumber(f.color));
                w.set("blurX", f.blurX);
                w.set("blurY", f.blurY);
                w.set("strength", double(f.strength));
                w.set("quality", double(f.passes));
                w.set("inner", f.inner);
                w.set("knockout", f.knockout);
            } else if constexpr (std::is_same_v<T, BevelFilter>) {
                w.set("distance", f.distance);
                w.set("angle", std::fmod(degrees(f.angle), 360.0));
                w.set("highlightColor", colorNumber(f.highlightColor));
                w.set("highlightAlpha", alphaNumber(f.highlightColor));
                w.set("shadowColor", colorNumber(f.shadowColor));
                w.set("shadowAlpha", alphaNumber(f.shadowColor));
                w.set("blurX", f.blurX);
                w.set("blurY", f.blurY);
                w.set("strength", double(f.strength));
                w.set("quality", double(f.passes));
                w.set("type", std::string(f.onTop ? "full" : f.inner ? "inner" : "outer"));
                w.set("knockout", f.knockout);
            } else if constexpr (std::is_same_v<T, GradientGlowFilter> ||
                                 std::is_same_v<T, GradientBevelFilter>) {
                writeGradient(m, w, f);
            } else if constexpr (std::is_same_v<T, ColorMatrixFilter>) {
                std::vector<double> n(std::begin(f.matrix), std::end(f.matrix));
                w.set("matrix", arrayOf(m, n));
            } else if constexpr (std::is_same_v<T, ConvolutionFilter>) {
                w.set("matrixX", double(f.matrixX));
                w.set("matrixY", double(f.matrixY));
                w.set("matrix", arrayOf(m, std::vector<double>(f.matrix.begin(), f.matrix.end())));
                w.set("divisor", double(f.divisor));
                w.set("bias", double(f.bias));
                w.set("preserveAlpha", f.preserveAlpha);
                w.set("clamp", f.clamp);
                w.set("color", colorNumber(f.defaultColor));
                w.set("alpha", alphaNumber(f.defaultColor));
            }
        },
        filter);
    return o;
}

void installFilters(Machine& m) {
    Object* flash = childPackage(m, m.global, "flash");
    Object* filters = childPackage(m, flash, "filters");
    // BitmapFilter: the base class, which clones to nothing.
    Object* baseProto = m.newPlain();
    m.defineOwn(
        filters, "BitmapFilter",
        m.newFunction([](Machine&, Object*, std::span<Value>) -> Value { return {}; }, baseProto),
        propFlags::DontEnum);
    defineMethod(m, baseProto, "clone",
                 [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    for (const ClassSpec& spec : classes()) {
        Object* proto = m.newObject(baseProto);
        Object* ctor = m.newFunction(
            [&spec](Machine& m, Object* self, std::span<Value> args) -> Value {
                if (self) initialize(m, self, spec, args);
                return {};
            },
            proto);
        m.defineOwn(filters, spec.name, ctor, propFlags::DontEnum);
        for (const char* name : spec.listed) {
            const Field* field = nullptr;
            for (const Field& f : spec.fields)
                if (std::string(f.name) == name) field = &f;
            if (!field) continue;
            defineGetSet(
                m, proto, field->name,
                [field](Machine& m, Object* self, std::span<Value>) -> Value {
                    return copyOut(m, stored(m, self, slot(field->name)));
                },
                [field](Machine& m, Object* self, std::span<Value> args) -> Value {
                    if (specOf(m, self)) store(m, self, *field, arg(args, 0));
                    return {};
                },
                0);
        }
        // Scripts list the accessors in this order, clone last.
        m.defineOwn(proto, "clone",
                    m.newFunction([](Machine& m, Object* self, std::span<Value>) -> Value {
                        const ClassSpec* s = specOf(m, self);
                        if (!s) return {};
                        Object* copy = newInstance(m, *s);
                        for (const Field& f : s->fields)
                            m.defineOwn(copy, slot(f.name),
                                        copyOut(m, stored(m, self, slot(f.name))), kHidden);
                        return copy;
                    }));
    }
}

}  // namespace swf::avm1
