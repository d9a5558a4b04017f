// TextField.StyleSheet: named styles, each a plain object of CSS properties
// (kept in the sheet's _css) and the TextFormat transform() makes of it
// (kept in _styles). setStyle and parseCSS fill both; getStyle answers a
// copy of the plain object.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "../../text/StyleSheetText.h"
#include "../Conversions.h"
#include "NoNetwork.h"
#include "TextScripting.h"

namespace swf::avm1 {

namespace {

// Just these four characters count as white space, whatever the locale; both the number and the
// font list parsing rely on it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A CSS number: white space, a sign and decimal digits, anything after them
// ignored; NaN without digits.
double cssInteger(const std::string& s) {
    // For " -12px" the space is skipped, the sign noted, and 12 read up to the "p", giving -12.
    // "1.5" gives 1, as the point ends the digits, and "- 5" gives NaN, since a digit must follow
    // the sign at once.
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return NAN;
    // Gathered in a double, so a long run of digits loses precision instead of overflowing an
    // integer.
    double n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        n = n * 10 + (s[i++] - '0');
    return negative ? -n : n;
}

// "#RRGGBB" and nothing else.
std::optional<uint32_t> cssColor(const std::string& s) {
    // Short forms such as "#FFF" and colour names have no value here, and transform() then leaves
    // the format's color alone.
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    uint32_t rgb = 0;
    for (size_t i = 1; i < 7; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
        // Each digit shifts the earlier ones up by four bits: "#FF8000" ends as 0xFF8000,
        // 16744448.
        rgb = rgb * 16 + uint32_t(std::isdigit(static_cast<unsigned char>(s[i]))
                                      ? s[i] - '0'
                                      : std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10);
    }
    return rgb;
}

// A font list with the white space before each name dropped, and no empty names.
std::string cssFontList(const std::string& s) {
    std::string out;
    size_t start = 0;
    // The comparison includes s.size() so that the last name, which has no comma after it, gets
    // its pass; start then becomes s.size() + 1 and the loop ends. "Arial,, Times" gives
    // "Arial,Times". White space after a name is kept.
    while (start <= s.size()) {
        size_t end = std::min(s.find(',', start), s.size());
        size_t first = start;
        while (first < end && isSpace(s[first])) ++first;
        if (first < end) {
            if (!out.empty()) out += ',';
            out.append(s, first, end - first);
        }
        start = end + 1;
    }
    return out;
}

// Returns the object held under `name`, making and storing one when the property holds anything
// else. The caller gets the object itself, so writes to it change the sheet.
Object* ownObject(Machine& m, Object* self, const char* name) {
    Value v = m.get(self, name);
    if (v.isObject()) return v.object;
    Object* o = m.newPlain();
    m.set(self, name, o);
    return o;
}

// Copies the enumerable properties one level deep; an object held as a value would be shared
// between both copies.
Object* shallowCopy(Machine& m, Object* from) {
    Object* to = m.newPlain();
    for (const std::string& name : m.enumerate(from)) m.set(to, name, m.get(from, name));
    return to;
}

// Keeps `style` (a plain object or null) under `name` with its transform.
void putStyle(Machine& m, Object* self, const std::string& name, const Value& style) {
    m.set(ownObject(m, self, "_css"), name, style);
    Value args[] = {style};
    // Calls transform by name on the sheet rather than the function below, so a script's override
    // of it decides the stored format. That call may run script code, which is why _styles is
    // looked up only afterwards.
    Value format = m.callMethod(Value(self), "transform", args);
    m.set(ownObject(m, self, "_styles"), name, format);
}

// The TextFormat of a style's CSS properties; what a property cannot say is left unset.
Value transform(Machine& m, const Value& styleValue) {
    // A null or undefined style has a null format. Any other value that isn't an object still gets
    // a format, with only kerning set.
    if (styleValue.isNullish()) return Value::null();
    Object* format = newTextFormatObject(m, TextFormat{});
    m.set(format, "kerning", false);
    if (!styleValue.isObject()) return format;
    Object* style = styleValue.object;
    auto property = [&](const char* name) { return m.get(style, name); };
    auto text = [&](const char* name) { return m.toString(property(name)); };
    // A number property is read only when given (a true value).
    auto number = [&](const char* name, bool nanIsZero) -> std::optional<double> {
        Value v = property(name);
        if (!m.toBoolean(v)) return std::nullopt;
        double n = cssInteger(m.toString(v));
        return std::isnan(n) && nanIsZero ? 0 : n;
    };
    if (auto rgb = cssColor(text("color"))) m.set(format, "color", double(*rgb));
    // These words are matched exactly, so "Block" sets nothing; textAlign alone is lowered before
    // its comparison.
    if (std::string d = text("display"); d == "inline" || d == "block" || d == "none")
        m.set(format, "display", d);
    if (Value family = property("fontFamily"); m.toBoolean(family))
        m.set(format, "font", cssFontList(m.toString(family)));
    // The comparison with 0 also drops NaN, so a size without digits leaves the format's size
    // unset.
    if (auto size = number("fontSize", false); size && *size > 0) m.set(format, "size", *size);
    if (std::string s = text("fontStyle"); s == "normal" || s == "italic")
        m.set(format, "italic", s == "italic");
    if (std::string w = text("fontWeight"); w == "normal" || w == "bold")
        m.set(format, "bold", w == "bold");
    // A boolean says nothing here: only "true" and numbers other than 0 do.
    if (Value k = property("kerning"); m.toBoolean(k) && k.type != Value::Type::Boolean) {
        std::string s = m.toString(k);
        double n = cssInteger(s);
        // Replaces the false set at the start: "true", "1" and "-2" turn kerning on, "0" and
        // "auto" leave it off.
        m.set(format, "kerning", s == "true" || (!std::isnan(n) && n != 0));
    }
    if (auto n = number("leading", true)) m.set(format, "leading", *n);
    if (auto n = number("letterSpacing", false)) m.set(format, "letterSpacing", *n);
    if (auto n = number("marginLeft", true)) m.set(format, "leftMargin", *n);
    if (auto n = number("marginRight", true)) m.set(format, "rightMargin", *n);
    if (auto n = number("textIndent", true)) m.set(format, "indent", *n);
    std::string align = text("textAlign");
    for (char& c : align) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (align == "left" || align == "center" || align == "right" || align == "justify")
        m.set(format, "align", align);
    if (std::string d = text("textDecoration"); d == "none" || d == "underline")
        m.set(format, "underline", d == "underline");
    return format;
}

// Text that can't be read returns false before any style is touched. Otherwise the styles are
// added to those already there, and one of the same name is replaced whole, not merged.
Value parseCss(Machine& m, Object* self, std::span<Value> args) {
    if (!self) return false;
    auto rules = readStyleSheet(m.toString(arg(args, 0)));
    if (!rules) return false;
    for (const StyleRule& rule : *rules)
        for (const std::string& selector : rule.selectors) {
            // Made anew for each selector, so "h1, h2" gives two separate objects and a change to
            // one doesn't show in the other.
            Object* style = m.newPlain();
            for (const auto& [name, value] : rule.declarations) m.set(style, name, value);
            putStyle(m, self, selector, style);
        }
    return true;
}

}  // namespace

// The constructor itself stores nothing: _css and _styles appear with the first putStyle or with
// clear, so the readers below must cope with a sheet that has neither.
void installStyleSheet(Machine& m, Object* textFieldConstructor) {
    Object* proto = m.newPlain();
    Object* ctor =
        m.newFunction([](Machine&, Object*, std::span<Value>) -> Value { return {}; }, proto);
    m.defineOwn(textFieldConstructor, "StyleSheet", ctor, propFlags::DontEnum);
    const uint16_t fixed = propFlags::DontEnum | propFlags::DontDelete | propFlags::ReadOnly;
    auto method = [&](const char* name, NativeFunction f) {
        m.defineOwn(proto, name, m.newFunction(std::move(f)), fixed);
    };
    method("clear", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (!self) return {};
        // Puts new objects in place instead of emptying the old ones, so a script still holding an
        // old _css keeps its contents.
        m.set(self, "_css", m.newPlain());
        m.set(self, "_styles", m.newPlain());
        return {};
    });
    method("getStyle", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self) return {};
        Value css = m.get(self, "_css");
        // An unknown name, a style stored as null and a sheet without _css all end in the same
        // answer, null.
        Value style = css.isObject() ? m.get(css.object, m.toString(arg(args, 0))) : Value();
        // A copy: changing it changes nothing in the sheet.
        return style.isObject() ? Value(shallowCopy(m, style.object)) : Value::null();
    });
    method("getStyleNames", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (!self) return {};
        std::vector<Value> names;
        if (Value css = m.get(self, "_css"); css.isObject())
            for (const std::string& name : m.enumerate(css.object)) names.emplace_back(name);
        return m.newArray(names);
    });
    method("load", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self || args.empty()) return false;
        refuseRequest(m, "StyleSheet.load " + m.toString(args[0]));
        // The return value only says that a request was made. The outcome, false, reaches the
        // script through onLoad, handed to answerLater, and the sheet's styles stay as they were.
        answerLater(m, self, "onLoad", {Value(false)});
        return true;
    });
    method("parseCSS", parseCss);
    method("parse", parseCss);
    method("setStyle", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self) return {};
        Value style = arg(args, 1);
        // The sheet keeps a copy, so later changes to the script's object don't reach it or leave
        // _styles out of step with _css. A style that isn't an object is stored as null under its
        // name.
        putStyle(m, self, m.toString(arg(args, 0)),
                 style.isObject() ? Value(shallowCopy(m, style.object)) : Value::null());
        return {};
    });
    // The version putStyle finds by name unless a script overrides it. It uses nothing from the
    // sheet, so scripts can also call it directly on a style object of their own.
    method("transform", [](Machine& m, Object*, std::span<Value> args) -> Value {
        return transform(m, arg(args, 0));
    });
}

}  // namespace swf::avm1
