// flash.filters: BitmapFilter and its subclasses. Each instance keeps its
// values in hidden own properties; the classes' prototypes read and write
// them through accessors that bound every value as the player does (blur
// sizes 0..255, quality 0..15, alphas in 255ths, angles in degrees).
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <span>
#include <utility>

#include "../../bitmap/BitmapPixels.h"
#include "../Conversions.h"
#include "Accessors.h"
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
    Ratios,     // a gradient's ratios, 0..255
    Side,       // a convolution matrix's width or height, 0..15
    Bitmap,     // a BitmapData, kept as the same object
    Point,      // whole x and y, read out as a new flash.geom.Point
    Component,  // a whole number, as 32-bit integers wrap
    Scale,      // -65535..65535
    MapMode,    // "wrap", "clamp", "ignore" or "color"
};

struct Field {
    const char* name;
    Kind kind;
    Value initial;
};

struct FilterClass {
    const char* name;
    std::vector<Field> fields;        // in constructor argument order
    std::vector<const char*> listed;  // the order for-in lists the accessors
};

Value identityMatrix(Machine& m) {
    std::vector<Value> items(20, Value(0));
    for (int i : {0, 6, 12, 18}) items[size_t(i)] = Value(1);
    return m.newArray(items);
}

const std::vector<FilterClass>& classes() {
    static const std::vector<FilterClass> all = {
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
          {"ratios", Kind::Ratios, Value()},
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
          {"ratios", Kind::Ratios, Value()},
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
        {"DisplacementMapFilter",
         {{"mapBitmap", Kind::Bitmap, Value()},
          {"mapPoint", Kind::Point, Value()},
          {"componentX", Kind::Component, 0},
          {"componentY", Kind::Component, 0},
          {"scaleX", Kind::Scale, 0},
          {"scaleY", Kind::Scale, 0},
          {"mode", Kind::MapMode, "wrap"},
          {"color", Kind::Color, 0},
          {"alpha", Kind::Alpha, 0}},
         {"mapBitmap", "mapPoint", "componentX", "componentY", "scaleX", "scaleY", "mode", "color",
          "alpha"}},
    };
    return all;
}

const FilterClass* classNamed(const std::string& name) {
    for (const FilterClass& c : classes())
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

const FilterClass* classOf(Machine& m, Object* self) {
    Value v = stored(m, self, kClassKey);
    return v.isString() ? classNamed(v.string) : nullptr;
}

double finiteOr(double v, double otherwise) { return std::isfinite(v) ? v : otherwise; }

// The player reads a list by its length and indices, so a string gives one
// NaN per character and an object without a length gives no numbers.
std::vector<double> numbersOf(Machine& m, const Value& v) {
    std::vector<double> out;
    if (v.isObject() && v.object->kind == ObjectKind::Array) {
        for (const Value& item : m.arrayItems(v.object)) out.push_back(m.toNumber(item));
        return out;
    }
    if (!v.isObject() && !v.isString()) return out;
    double length = m.toNumber(m.getMember(v, "length"));
    if (!(length > 0)) return out;
    for (size_t i = 0; i < size_t(std::min(length, 65536.0)); ++i)
        out.push_back(m.toNumber(m.getMember(v, std::to_string(i))));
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
        case Kind::Bitmap:
            return v.isObject() && v.object->isBitmapData ? v : old;
        case Kind::Point: {
            // Kept as [x, y]; a coordinate past 32 bits reads as the smallest integer.
            auto whole = [](double d) {
                if (std::isnan(d)) return 0.0;
                if (!(d > -2147483649.0 && d < 2147483648.0)) return -2147483648.0;
                return std::trunc(d);
            };
            double x = 0, y = 0;
            if (v.isObject()) {
                // A coordinate whose conversion throws is kept as the smallest
                // integer; the other is still read and the first throw goes on.
                std::optional<ScriptThrow> thrown;
                auto read = [&](const char* name) {
                    try {
                        return m.toNumber(m.get(v.object, name));
                    } catch (const ScriptThrow& t) {
                        if (!thrown) thrown = t;
                        return -4294967296.0;
                    }
                };
                double nx = read("x");
                double ny = read("y");
                // A coordinate that is no number leaves the point at the origin.
                if (!std::isnan(nx) && !std::isnan(ny)) {
                    x = whole(nx);
                    y = whole(ny);
                }
                if (thrown) {
                    m.defineOwn(self, slot("mapPoint"), arrayOf(m, {x, y}), kHidden);
                    throw *thrown;
                }
            }
            return arrayOf(m, {x, y});
        }
        case Kind::Component:
            return double(toInt32(m.toNumber(v)));
        case Kind::Scale:
            return std::clamp(finiteOr(m.toNumber(v), 0), -65535.0, 65535.0);
        case Kind::MapMode: {
            std::string s = v.isNullish() ? std::string() : m.toString(v);
            return s == "clamp" || s == "ignore" || s == "color" ? s : std::string("wrap");
        }
        case Kind::Matrix20: {
            if (v.isNullish()) return old.isObject() ? old : identityMatrix(m);
            std::vector<double> n = numbersOf(m, v);
            n.resize(20, NAN);
            return arrayOf(m, n);
        }
        case Kind::Colors:
        case Kind::Alphas:
        case Kind::Ratios:
            return old;  // gradient stops are kept by storeStops
        case Kind::Numbers:
            return arrayOf(m, numbersOf(m, v));
    }
    return v;
}

// A convolution matrix is padded with zeros to its sides once both are set;
// a longer one keeps its extra numbers.
void fitConvolutionMatrix(Machine& m, Object* self) {
    double x = m.toNumber(stored(m, self, slot("matrixX")));
    double y = m.toNumber(stored(m, self, slot("matrixY")));
    if (!(x > 0 && y > 0)) return;
    std::vector<double> n = numbersOf(m, stored(m, self, slot("matrix")));
    if (n.size() >= size_t(x * y)) return;
    n.resize(size_t(x * y), 0);
    m.defineOwn(self, slot("matrix"), arrayOf(m, n), kHidden);
}

// A gradient filter keeps sixteen slots of each of colours, alphas and
// ratios and a count of stops. Colours set the count; alphas fill the counted
// slots; ratios can only lower the count. Slots past the count keep their
// values, to show again when the count grows.
constexpr size_t kStopSlots = 16;
const std::string kStopCount = "$stopCount";

size_t stopCount(Machine& m, Object* self) {
    double n = m.toNumber(stored(m, self, kStopCount));
    return n > 0 ? size_t(n) : 0;
}

std::vector<double> stopSlots(Machine& m, Object* self, const char* field) {
    std::vector<double> n = numbersOf(m, stored(m, self, slot(field)));
    n.resize(kStopSlots, 0);
    return n;
}

void storeStops(Machine& m, Object* self, const Field& f, const Value& v) {
    std::vector<double> given = numbersOf(m, v);
    std::vector<double> slots = stopSlots(m, self, f.name);
    size_t count = stopCount(m, self);
    if (f.kind == Kind::Colors) {
        count = std::min(given.size(), kStopSlots);
        for (size_t i = 0; i < count; ++i) slots[i] = colorOf(m, given[i]);
    } else if (f.kind == Kind::Alphas) {
        // A missing or unreadable alpha is fully opaque; alphas round to 255ths.
        for (size_t i = 0; i < count; ++i) {
            double a = i < given.size() ? given[i] : NAN;
            slots[i] = std::isnan(a) ? 1.0 : std::round(std::clamp(a, 0.0, 1.0) * 255) / 255;
        }
    } else {
        if (v.isNullish()) return;
        count = std::min(count, given.size());
        for (size_t i = 0; i < count; ++i)
            slots[i] = std::clamp(std::trunc(finiteOr(given[i], 0)), 0.0, 255.0);
    }
    m.defineOwn(self, slot(f.name), arrayOf(m, slots), kHidden);
    m.defineOwn(self, kStopCount, double(count), kHidden);
}

// What a script reads of a gradient list: the counted slots.
Value stopsOut(Machine& m, Object* self, const char* field) {
    std::vector<double> slots = stopSlots(m, self, field);
    slots.resize(std::min(stopCount(m, self), kStopSlots));
    return arrayOf(m, slots);
}

void store(Machine& m, Object* self, const Field& f, const Value& v) {
    if (f.kind == Kind::Colors || f.kind == Kind::Alphas || f.kind == Kind::Ratios) {
        storeStops(m, self, f, v);
        return;
    }
    Value value = normalized(m, self, f.kind, v, stored(m, self, slot(f.name)));
    m.defineOwn(self, slot(f.name), value, kHidden);
    bool convolution =
        f.kind == Kind::Side || (f.kind == Kind::Numbers && f.name == std::string("matrix"));
    if (convolution) fitConvolutionMatrix(m, self);
}

// Lists come out as copies, so that changing one changes no filter.
Value copyOut(Machine& m, const Value& v) {
    if (v.isObject() && v.object->kind == ObjectKind::Array)
        return m.newArray(m.arrayItems(v.object));
    return v;
}

// A point kept as [x, y], as a new flash.geom.Point.
Value pointOut(Machine& m, const Value& v) {
    std::vector<double> xy = numbersOf(m, v);
    xy.resize(2, 0);
    Value ctor = m.get(packageObject(m, "flash.geom"), "Point");
    Value args[2] = {xy[0], xy[1]};
    return m.construct(ctor, args);
}

void initialize(Machine& m, Object* self, const FilterClass& cls, std::span<Value> args) {
    m.defineOwn(self, kClassKey, std::string(cls.name), kHidden);
    for (size_t i = 0; i < cls.fields.size(); ++i) {
        const Field& f = cls.fields[i];
        Value v = arg(args, i);
        // An alpha left out after a colour that was given makes the colour opaque.
        if (v.isUndefined() && f.kind == Kind::Alpha && i > 0 &&
            cls.fields[i - 1].kind == Kind::Color && !arg(args, i - 1).isUndefined())
            v = 1.0;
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

Object* newInstance(Machine& m, const FilterClass& cls) {
    Object* o = m.newObject(prototypeOf(m, cls.name));
    m.defineOwn(o, kClassKey, std::string(cls.name), kHidden);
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

// Fills a record from a filter object's fields.
struct ToRecord {
    Machine& m;
    Object* o;
    Value at(const char* f) { return stored(m, o, slot(f)); }
    double num(const char* f) { return m.toNumber(at(f)); }

    void number(const char* f, double& v) { v = num(f); }
    void number(const char* f, float& v) { v = float(num(f)); }
    void whole(const char* f, uint8_t& v) { v = uint8_t(num(f)); }
    void angle(const char* f, double& rad) { rad = radians(num(f)); }
    void color(const char* c, const char* a, Rgba& v) { v = rgbaOf(num(c), num(a)); }
    void flag(const char* f, bool& v) { v = m.toBoolean(at(f)); }
    void negated(const char* f, bool& v) { v = !m.toBoolean(at(f)); }
    void fixed(bool& v, bool value) { v = value; }  // a member no field shows
    void component(const char* f, uint32_t& v) { v = uint32_t(toInt32(num(f))); }
    void point(const char* f, int& x, int& y) {
        std::vector<double> xy = numbersOf(m, at(f));
        xy.resize(2, 0);
        x = toInt32(xy[0]);
        y = toInt32(xy[1]);
    }
    void mode(const char* f, DisplacementMapFilter::Mode& v) {
        std::string t = m.toString(at(f));
        v = t == "clamp"    ? DisplacementMapFilter::Mode::Clamp
            : t == "ignore" ? DisplacementMapFilter::Mode::Ignore
            : t == "color"  ? DisplacementMapFilter::Mode::Color
                            : DisplacementMapFilter::Mode::Wrap;
    }
    // The map shares the bitmap's pixels, so it shows the bitmap's later changes.
    void map(const char* f, std::shared_ptr<const Image>& v) {
        Value b = at(f);
        if (b.isObject() && b.object->isBitmapData && b.object->bitmap)
            v = b.object->bitmap->image();
    }
    void type(const char* f, bool& inner, bool& onTop) {
        std::string t = m.toString(at(f));
        inner = t == "inner";
        onTop = t == "full";
    }
    void stops(std::vector<GradientStop>& out) {
        std::vector<double> colors = numbersOf(m, at("colors")),
                            alphas = numbersOf(m, at("alphas")),
                            ratios = numbersOf(m, at("ratios"));
        size_t n =
            std::min({colors.size(), alphas.size(), ratios.size(), size_t(15), stopCount(m, o)});
        for (size_t i = 0; i < n; ++i)
            out.push_back({uint8_t(std::clamp(finiteOr(ratios[i], 0), 0.0, 255.0)),
                           rgbaOf(colors[i], alphas[i])});
    }
    void numbers(const char* f, std::span<float> out) {
        std::vector<double> n = numbersOf(m, at(f));
        for (size_t i = 0; i < out.size() && i < n.size(); ++i) out[i] = float(n[i]);
    }
    void numbers(const char* f, std::vector<float>& out, size_t count) {
        out.assign(count, 0);
        numbers(f, std::span<float>(out));
    }
};

// Writes a record's values to a filter object's fields.
struct ToObject {
    Machine& m;
    Object* o;
    void set(const char* f, const Value& v) { m.defineOwn(o, slot(f), v, kHidden); }

    void number(const char* f, double v) { set(f, v); }
    void whole(const char* f, uint8_t v) { set(f, double(v)); }
    void angle(const char* f, double rad) { set(f, std::fmod(degrees(rad), 360.0)); }
    void color(const char* c, const char* a, Rgba v) {
        set(c, colorNumber(v));
        set(a, alphaNumber(v));
    }
    void flag(const char* f, bool v) { set(f, v); }
    void negated(const char* f, bool v) { set(f, !v); }
    void fixed(bool, bool) {}
    void component(const char* f, uint32_t v) { set(f, double(int32_t(v))); }
    void point(const char* f, int x, int y) { set(f, arrayOf(m, {double(x), double(y)})); }
    void mode(const char* f, DisplacementMapFilter::Mode v) {
        static constexpr const char* kNames[] = {"wrap", "clamp", "ignore", "color"};
        set(f, std::string(kNames[size_t(v)]));
    }
    // A new bitmap with a copy of the map's pixels.
    void map(const char* f, const std::shared_ptr<const Image>& v) {
        if (!v) return set(f, Value());
        Value ctor = m.get(packageObject(m, "flash.display"), "BitmapData");
        Value proto = ctor.isObject() ? m.get(ctor.object, "prototype") : Value();
        Object* b = m.newObject(proto.isObject() ? proto.object : m.objectProto);
        b->isBitmapData = true;
        b->bitmap = std::make_shared<bitmap::BitmapPixels>(v, true);
        set(f, b);
    }
    void type(const char* f, bool inner, bool onTop) {
        set(f, std::string(onTop ? "full" : inner ? "inner" : "outer"));
    }
    void stops(const std::vector<GradientStop>& in) {
        std::vector<double> colors, alphas, ratios;
        for (const GradientStop& s : in) {
            colors.push_back(colorNumber(s.color));
            alphas.push_back(alphaNumber(s.color));
            ratios.push_back(s.ratio);
        }
        set("colors", arrayOf(m, colors));
        set("alphas", arrayOf(m, alphas));
        set("ratios", arrayOf(m, ratios));
        m.defineOwn(o, kStopCount, double(in.size()), kHidden);
    }
    void numbers(const char* f, std::span<const float> in) {
        set(f, arrayOf(m, std::vector<double>(in.begin(), in.end())));
    }
    void numbers(const char* f, const std::vector<float>& in, size_t) {
        numbers(f, std::span<const float>(in));
    }
};

// Each record's members against the script fields that show them, once for
// both directions (`R` is a record, const when written to an object).
template <typename Io, typename R>
void transfer(Io& io, R& f) {
    using T = std::remove_const_t<R>;
    if constexpr (std::is_same_v<T, BlurFilter>) {
        io.number("blurX", f.blurX);
        io.number("blurY", f.blurY);
        io.whole("quality", f.passes);
    } else if constexpr (std::is_same_v<T, ColorMatrixFilter>) {
        io.numbers("matrix", f.matrix);
    } else if constexpr (std::is_same_v<T, DisplacementMapFilter>) {
        io.map("mapBitmap", f.map);
        io.point("mapPoint", f.mapX, f.mapY);
        io.component("componentX", f.componentX);
        io.component("componentY", f.componentY);
        io.number("scaleX", f.scaleX);
        io.number("scaleY", f.scaleY);
        io.mode("mode", f.mode);
        io.color("color", "alpha", f.color);
    } else if constexpr (std::is_same_v<T, ConvolutionFilter>) {
        io.whole("matrixX", f.matrixX);
        io.whole("matrixY", f.matrixY);
        io.numbers("matrix", f.matrix, size_t(f.matrixX) * f.matrixY);
        io.number("divisor", f.divisor);
        io.number("bias", f.bias);
        io.flag("preserveAlpha", f.preserveAlpha);
        io.flag("clamp", f.clamp);
        io.color("color", "alpha", f.defaultColor);
    } else {
        // The shadow-like filters.
        io.number("blurX", f.blurX);
        io.number("blurY", f.blurY);
        io.number("strength", f.strength);
        io.whole("quality", f.passes);
        io.flag("knockout", f.knockout);
        if constexpr (!std::is_same_v<T, GlowFilter>) {
            io.number("distance", f.distance);
            io.angle("angle", f.angle);
        }
        if constexpr (std::is_same_v<T, DropShadowFilter> || std::is_same_v<T, GlowFilter>) {
            io.color("color", "alpha", f.color);
            io.flag("inner", f.inner);
        } else {
            io.type("type", f.inner, f.onTop);
        }
        if constexpr (std::is_same_v<T, DropShadowFilter>)
            io.negated("hideObject", f.compositeSource);
        else
            io.fixed(f.compositeSource, true);
        if constexpr (std::is_same_v<T, BevelFilter>) {
            io.color("highlightColor", "highlightAlpha", f.highlightColor);
            io.color("shadowColor", "shadowAlpha", f.shadowColor);
        } else if constexpr (std::is_base_of_v<GradientFilterFields, T>) {
            io.stops(f.stops);
        }
    }
}

// A record of the variant's `index`th type with its members' defaults.
template <size_t... I>
Filter variantAt(size_t index, std::index_sequence<I...>) {
    Filter out;
    ((index == I ? (out.emplace<I>(), 0) : 0), ...);
    return out;
}
Filter variantAt(size_t index) {
    return variantAt(index, std::make_index_sequence<std::variant_size_v<Filter>>{});
}

// The class names by the record's variant index.
constexpr const char* kClassNames[] = {
    "DropShadowFilter",  "BlurFilter",          "GlowFilter",
    "BevelFilter",       "GradientGlowFilter",  "ConvolutionFilter",
    "ColorMatrixFilter", "GradientBevelFilter", "DisplacementMapFilter"};

}  // namespace

std::optional<Filter> filterOf(Machine& m, const Value& v) {
    if (!v.isObject()) return std::nullopt;
    const FilterClass* cls = classOf(m, v.object);
    if (!cls) return std::nullopt;
    for (size_t i = 0; i < std::size(kClassNames); ++i) {
        if (std::string(cls->name) != kClassNames[i]) continue;
        ToRecord io{m, v.object};
        Filter f = variantAt(i);
        std::visit([&](auto& record) { transfer(io, record); }, f);
        return f;
    }
    return std::nullopt;
}

Object* filterObject(Machine& m, const Filter& filter) {
    Object* o = newInstance(m, *classNamed(kClassNames[filter.index()]));
    ToObject io{m, o};
    std::visit([&](const auto& record) { transfer(io, record); }, filter);
    return o;
}

void installFilters(Machine& m) {
    Object* filters = packageObject(m, "flash.filters");
    // BitmapFilter: the base class, which clones to nothing.
    Object* baseProto = m.newPlain();
    m.defineOwn(
        filters, "BitmapFilter",
        m.newFunction([](Machine&, Object*, std::span<Value>) -> Value { return {}; }, baseProto),
        propFlags::DontEnum);
    defineMethod(m, baseProto, "clone",
                 [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    for (const FilterClass& cls : classes()) {
        Object* proto = m.newObject(baseProto);
        Object* ctor = m.newFunction(
            [&cls](Machine& m, Object* self, std::span<Value> args) -> Value {
                if (self) initialize(m, self, cls, args);
                return {};
            },
            proto);
        m.defineOwn(filters, cls.name, ctor, propFlags::DontEnum);
        for (const char* name : cls.listed) {
            const Field* field = nullptr;
            for (const Field& f : cls.fields)
                if (std::string(f.name) == name) field = &f;
            if (!field) continue;
            defineAccessor(
                m, proto, field->name,
                [field](Machine& m, Object* self, std::span<Value>) -> Value {
                    Value v = stored(m, self, slot(field->name));
                    if (field->kind == Kind::Point) return pointOut(m, v);
                    if (field->kind == Kind::Bitmap) return v;
                    if (field->kind == Kind::Colors || field->kind == Kind::Alphas ||
                        field->kind == Kind::Ratios)
                        return stopsOut(m, self, field->name);
                    return copyOut(m, v);
                },
                [field](Machine& m, Object* self, std::span<Value> args) -> Value {
                    if (classOf(m, self)) store(m, self, *field, arg(args, 0));
                    return {};
                },
                0);
        }
        // Scripts list the accessors in this order, clone last.
        m.defineOwn(proto, "clone",
                    m.newFunction([](Machine& m, Object* self, std::span<Value>) -> Value {
                        const FilterClass* s = classOf(m, self);
                        if (!s) return {};
                        Object* copy = newInstance(m, *s);
                        for (const Field& f : s->fields)
                            m.defineOwn(copy, slot(f.name),
                                        copyOut(m, stored(m, self, slot(f.name))), kHidden);
                        m.defineOwn(copy, kStopCount, stored(m, self, kStopCount), kHidden);
                        return copy;
                    }));
    }
}

}  // namespace swf::avm1
