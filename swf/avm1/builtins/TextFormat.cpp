// TextFormat: a bag of optional text attributes. Each attribute is an
// accessor on the prototype that converts what scripts write (sizes and
// margins to integers, colours to 32-bit unsigned, names checked) and keeps
// the value in a slot scripts cannot name.
#include <algorithm>
#include <cmath>

#include "../Conversions.h"
#include "TextScripting.h"

namespace swf::avm1 {

namespace {

// Margin: an Integer that a property write keeps at zero or more.
enum class Kind { Font, String, Integer, Margin, Color, Boolean, Align, Number, TabStops, Display };

struct Attribute {
    const char* name;
    Kind kind;
};

// In the constructor's argument order first.
constexpr Attribute kAttributes[] = {
    {"font", Kind::Font},
    {"size", Kind::Integer},
    {"color", Kind::Color},
    {"bold", Kind::Boolean},
    {"italic", Kind::Boolean},
    {"underline", Kind::Boolean},
    {"url", Kind::String},
    {"target", Kind::String},
    {"align", Kind::Align},
    {"leftMargin", Kind::Margin},
    {"rightMargin", Kind::Margin},
    {"indent", Kind::Integer},
    {"leading", Kind::Integer},
    {"blockIndent", Kind::Integer},
    {"tabStops", Kind::TabStops},
    {"bullet", Kind::Boolean},
    {"display", Kind::Display},
    {"kerning", Kind::Boolean},
    {"letterSpacing", Kind::Number},
};
constexpr size_t kConstructorArguments = 13;
constexpr size_t kFontNameLimit = 64;

std::string slot(const char* name) { return std::string("\x01") + name; }

Value stored(Machine& m, Object* o, const char* name) {
    if (!o) return {};
    Property* p = o->findOwn(m.key(slot(name)));
    return p ? p->value : Value::null();
}

void store(Machine& m, Object* o, const char* name, const Value& v) {
    m.defineOwn(o, slot(name), v, propFlags::DontEnum | propFlags::DontDelete);
}

double truncated(Machine& m, const Value& v) { return double(toInt32(m.toNumber(v))); }

// A property write rounds halves to even; the constructor cuts toward zero.
double rounded(Machine& m, const Value& v) {
    return double(toInt32(std::nearbyint(m.toNumber(v))));
}

// The value a write leaves, or nothing when the write is ignored.
std::optional<Value> convert(Machine& m, Kind kind, const Value& v, bool constructing) {
    if (kind == Kind::Display) {
        // Anything but a known name makes a block.
        std::string s = v.isNullish() ? "" : m.toString(v);
        return Value(s == "inline" || s == "none" ? s : std::string("block"));
    }
    // An alignment is only ever one of the names.
    if (v.isNullish()) return kind == Kind::Align ? std::nullopt : std::optional(Value::null());
    switch (kind) {
        case Kind::String:
            return Value(m.toString(v));
        case Kind::Font: {
            // A face name keeps at most 64 characters.
            std::u32string name = decodeUtf8(m.toString(v));
            if (name.size() > kFontNameLimit) name.resize(kFontNameLimit);
            return Value(encodeUtf8(name));
        }
        case Kind::Integer:
            return Value(constructing ? truncated(m, v) : rounded(m, v));
        case Kind::Margin:
            return Value(constructing ? truncated(m, v) : std::max(0.0, rounded(m, v)));
        case Kind::Color:
            return Value(double(uint32_t(toInt32(m.toNumber(v)))));
        case Kind::Boolean:
            return Value(m.toBoolean(v));
        case Kind::Number:
            return Value(m.toNumber(v));
        case Kind::Align: {
            auto a = alignFromName(m.toString(v));
            if (!a) return std::nullopt;
            return Value(std::string(alignName(*a)));
        }
        case Kind::Display:
            break;
        case Kind::TabStops: {
            if (!v.isObject()) return Value::null();
            std::vector<Value> items = m.arrayItems(v.object);
            for (Value& item : items) item = truncated(m, item);
            return Value(m.newArray(items));
        }
    }
    return std::nullopt;
}

}  // namespace

Object* newTextFormatObject(Machine& m, const TextFormat& f) {
    Value ctor = m.get(m.global, "TextFormat");
    Value proto = ctor.isObject() ? m.get(ctor.object, "prototype") : Value();
    Object* o = m.newObject(proto.isObject() ? proto.object : m.objectProto);
    for (const Attribute& a : kAttributes) store(m, o, a.name, Value::null());
    store(m, o, "display", std::string("block"));
    auto put = [&](const char* name, const auto& value) {
        if (value) store(m, o, name, Value(*value));
    };
    put("font", f.font), put("url", f.url), put("target", f.target), put("size", f.size);
    if (f.color) store(m, o, "color", double(*f.color));
    put("bold", f.bold), put("italic", f.italic), put("underline", f.underline);
    put("bullet", f.bullet), put("kerning", f.kerning);
    if (f.align) store(m, o, "align", std::string(alignName(*f.align)));
    put("leftMargin", f.leftMargin), put("rightMargin", f.rightMargin), put("indent", f.indent);
    put("leading", f.leading), put("blockIndent", f.blockIndent);
    put("letterSpacing", f.letterSpacing);
    if (f.tabStops) {
        std::vector<Value> items(f.tabStops->begin(), f.tabStops->end());
        store(m, o, "tabStops", m.newArray(items));
    }
    return o;
}

TextFormat readTextFormatObject(Machine& m, const Value& v) {
    TextFormat f;
    if (!v.isObject()) return f;
    Object* o = v.object;
    auto read = [&](const char* name) { return m.get(o, name); };
    auto number = [&](const char* name, std::optional<double>& into) {
        Value x = read(name);
        if (!x.isNullish()) into = m.toNumber(x);
    };
    auto boolean = [&](const char* name, std::optional<bool>& into) {
        Value x = read(name);
        if (!x.isNullish()) into = m.toBoolean(x);
    };
    auto string = [&](const char* name, std::optional<std::string>& into) {
        Value x = read(name);
        if (!x.isNullish()) into = m.toString(x);
    };
    string("font", f.font), string("url", f.url), string("target", f.target);
    number("size", f.size), number("leftMargin", f.leftMargin);
    number("rightMargin", f.rightMargin), number("indent", f.indent);
    number("leading", f.leading), number("blockIndent", f.blockIndent);
    number("letterSpacing", f.letterSpacing);
    boolean("bold", f.bold), boolean("italic", f.italic), boolean("underline", f.underline);
    boolean("bullet", f.bullet), boolean("kerning", f.kerning);
    if (Value c = read("color"); !c.isNullish()) f.color = uint32_t(toInt32(m.toNumber(c)));
    if (Value a = read("align"); !a.isNullish()) f.align = alignFromName(m.toString(a));
    if (Value t = read("tabStops"); t.isObject()) {
        std::vector<double> stops;
        for (const Value& item : m.arrayItems(t.object)) stops.push_back(m.toNumber(item));
        f.tabStops = std::move(stops);
    }
    return f;
}

void installTextFormat(Machine& m) {
    Object* proto = m.newPlain();
    Object* ctor = m.newFunction(
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (!self) return {};
            for (const Attribute& a : kAttributes) store(m, self, a.name, Value::null());
            store(m, self, "display", std::string("block"));
            for (size_t i = 0; i < kConstructorArguments && i < args.size(); ++i) {
                const Attribute& a = kAttributes[i];
                if (auto v = convert(m, a.kind, args[i], true)) store(m, self, a.name, *v);
            }
            return {};
        },
        proto);
    m.defineOwn(m.global, "TextFormat", ctor, propFlags::DontEnum);
    for (const Attribute& a : kAttributes) {
        const char* name = a.name;
        Kind kind = a.kind;
        Object* getter = m.newFunction([name](Machine& m, Object* self, std::span<Value>) -> Value {
            if (!self || !self->findOwn(m.key(slot(name)))) return {};
            Value v = stored(m, self, name);
            // Each read of the tab stops is a copy.
            if (v.isObject()) return m.newArray(m.arrayItems(v.object));
            return v;
        });
        Object* setter =
            m.newFunction([name, kind](Machine& m, Object* self, std::span<Value> args) -> Value {
                if (!self) return {};
                if (auto v = convert(m, kind, arg(args, 0), false)) store(m, self, name, *v);
                return {};
            });
        Property& p = proto->addOwn(m.key(name), name, Value(), 0);
        p.getter = getter;
        p.setter = setter;
    }
    defineMethod(m, proto, "getTextExtent",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     return textExtent(m, self, args);
                 });
}

}  // namespace swf::avm1
