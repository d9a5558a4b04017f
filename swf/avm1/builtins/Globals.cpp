// The global functions: trace, parseInt, parseFloat, isNaN, isFinite,
// escape, unescape, intervals and timeouts, getTimer, ASSetPropFlags.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "../Conversions.h"
#include "../Machine.h"
#include "UrlEscape.h"

namespace swf::avm1 {

namespace {

int digitValue(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isdigit(u)) return c - '0';
    if (std::isalpha(u)) return std::tolower(u) - 'a' + 10;
    return 99;
}

bool isHexPrefix(const std::string& s, size_t at) {
    return at + 1 < s.size() && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X');
}

// The player's parseInt: a "0x" prefix counts only at the very start (and is
// skipped whatever the radix); a signed "0x" start keeps no sign and must be
// all digits; a leading zero means octal only when nothing else but octal
// digits follows.
Value parseInt(Machine& m, std::span<Value> args) {
    if (args.empty()) return {};
    int radix = 0;
    if (args.size() >= 2) {
        radix = toInt32(m.toNumber(args[1]));
        if (radix < 2 || radix > 36) return NAN;
    }
    std::string s = m.toString(args[0]);
    size_t i = 0;
    bool negative = false, strict = false;
    if (isHexPrefix(s, 0)) {
        i = 2;
        if (radix == 0) radix = 16;
    } else if (!s.empty() && (s[0] == '-' || s[0] == '+') && isHexPrefix(s, 1)) {
        i = 1;
        strict = true;
    }
    if (!strict) {
        size_t before = i;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        bool spaced = i != before;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
        if (radix == 0) {
            bool octal = !spaced && i + 1 < s.size() && s[i] == '0' &&
                         s.find_first_not_of("01234567", i) == std::string::npos;
            radix = octal ? 8 : 10;
        }
    }
    if (radix == 0) radix = 10;
    double v = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        int d = digitValue(s[i]);
        if (d >= radix) {
            if (strict) return NAN;
            break;
        }
        v = v * radix + d;
        any = true;
    }
    if (!any) return NAN;
    return negative ? -v : v;
}

// The player's parseFloat: dots after the first are read past (and then no
// exponent follows), fraction digits add up one scaled digit at a time (so
// the last bit can differ from a correctly rounded read), and the exponent
// wraps as a 32-bit integer.
Value parseFloat(Machine& m, std::span<Value> args) {
    if (args.empty()) return {};
    std::string s = m.toString(args[0]);
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    bool digits = false;
    int dots = 0;
    double v = 0, scale = 1;
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            int d = s[i] - '0';
            if (dots == 0) {
                v = v * 10 + d;
            } else {
                scale /= 10;
                v += d * scale;
            }
            digits = true;
        } else if (s[i] == '.') {
            ++dots;
        } else {
            break;
        }
    }
    if (!digits) return NAN;
    if (dots < 2 && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = j < s.size() && s[j] == '-';
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        uint32_t e = 0;
        for (; j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])); ++j)
            e = e * 10 + uint32_t(s[j] - '0');
        int32_t exponent = int32_t(negativeExponent ? 0u - e : e);
        if (exponent != 0) v *= std::pow(10.0, double(exponent));
    }
    return negative ? -v : v;
}

std::string unescape(const std::string& s) {
    // '+' reads as a space. A '%' with no hex pair after it drops the
    // characters read up to the first that is no hex digit.
    auto hex = [&](size_t i) {
        return i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]));
    };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] != '%') {
            out += s[i];
        } else if (!hex(i + 1)) {
            i += 1;
        } else if (!hex(i + 2)) {
            i += 2;
        } else {
            out += char(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

Value addTimer(Machine& m, std::span<Value> args, bool once) {
    Interval iv;
    iv.once = once;
    size_t next = 0;
    Value first = arg(args, 0);
    if (first.isObject() && first.object->callable()) {
        iv.target = first;
        next = 1;
    } else if (first.isObject() && arg(args, 1).isString()) {
        iv.target = first;
        iv.method = args[1].string;
        next = 2;
    } else {
        return {};
    }
    // No timer without an interval, though one that is no number counts as 0.
    if (args.size() <= next) return {};
    double period = m.toNumber(arg(args, next));
    iv.periodMs = std::isnan(period) ? 0 : int64_t(std::clamp(period, 0.0, 1e9));
    for (size_t i = next + 1; i < args.size(); ++i) iv.args.push_back(args[i]);
    return double(m.addInterval(std::move(iv)));
}

}  // namespace

void installGlobals(Machine& m) {
    Object* g = m.global;
    auto fn = [&](const char* name, NativeFunction f) { defineMethod(m, g, name, std::move(f)); };
    fn("trace", [](Machine& m, Object*, std::span<Value> args) -> Value {
        Value v = arg(args, 0);
        m.trace(v.isUndefined() ? "undefined" : m.toString(v));
        return {};
    });
    fn("parseInt", [](Machine& m, Object*, std::span<Value> args) { return parseInt(m, args); });
    fn("parseFloat",
       [](Machine& m, Object*, std::span<Value> args) { return parseFloat(m, args); });
    fn("isNaN", [](Machine& m, Object*, std::span<Value> args) -> Value {
        return std::isnan(m.toNumber(arg(args, 0)));
    });
    fn("isFinite", [](Machine& m, Object*, std::span<Value> args) -> Value {
        return std::isfinite(m.toNumber(arg(args, 0)));
    });
    fn("escape", [](Machine& m, Object*, std::span<Value> args) -> Value {
        return urlEscape(m.toString(arg(args, 0)));
    });
    fn("unescape", [](Machine& m, Object*, std::span<Value> args) -> Value {
        return unescape(m.toString(arg(args, 0)));
    });
    fn("getTimer",
       [](Machine& m, Object*, std::span<Value>) -> Value { return double(m.timeMs()); });
    fn("setInterval",
       [](Machine& m, Object*, std::span<Value> args) { return addTimer(m, args, false); });
    fn("setTimeout",
       [](Machine& m, Object*, std::span<Value> args) { return addTimer(m, args, true); });
    auto clear = [](Machine& m, Object*, std::span<Value> args) -> Value {
        m.clearInterval(toInt32(m.toNumber(arg(args, 0))));
        return {};
    };
    fn("clearInterval", clear);
    fn("clearTimeout", clear);
    fn("ASSetPropFlags", [](Machine& m, Object*, std::span<Value> args) -> Value {
        Value target = arg(args, 0);
        if (!target.isObject()) return {};
        Object* o = target.object;
        int set = toInt32(m.toNumber(arg(args, 2)));
        int clearFlags = arg(args, 3).isUndefined() ? 0 : toInt32(m.toNumber(arg(args, 3)));
        std::vector<std::string> names;
        Value list = arg(args, 1);
        bool all = list.isNull();
        if (!list.isNull() && !(list.isObject() && list.object->kind == ObjectKind::Array)) {
            // Anything but null (every property) or an array is a comma-separated list.
            std::string s = m.toString(list);
            size_t at = 0;
            while (true) {
                size_t comma = s.find(',', at);
                names.push_back(
                    s.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
        } else if (!all) {
            for (const Value& v : m.arrayItems(list.object)) names.push_back(m.toString(v));
        }
        auto apply = [&](Property& p) { p.flags = uint16_t((p.flags & ~clearFlags) | set); };
        if (all) {
            for (Property& p : o->properties()) apply(p);
        } else {
            for (const std::string& n : names)
                if (Property* p = o->findOwn(m.key(n))) apply(*p);
        }
        return {};
    });
    const uint16_t constant = propFlags::DontEnum | propFlags::DontDelete;
    m.defineOwn(g, "NaN", NAN, constant);
    m.defineOwn(g, "Infinity", INFINITY, constant);
    // The player leaves a global variable o, set to null.
    m.defineOwn(g, "o", Value::null(), propFlags::DontEnum);

    // Error.
    Object* errorProto = m.newPlain();
    m.errorProto = errorProto;
    Object* error = m.newFunction(
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (self && !arg(args, 0).isUndefined()) m.set(self, "message", arg(args, 0));
            return {};
        },
        errorProto);
    m.defineOwn(errorProto, "message", std::string("Error"), propFlags::DontEnum);
    m.defineOwn(errorProto, "name", std::string("Error"), propFlags::DontEnum);
    defineMethod(m, errorProto, "toString",
                 [](Machine& m, Object* self, std::span<Value>) -> Value {
                     return m.toString(m.get(self, "message"));
                 });
    m.defineOwn(g, "Error", error, propFlags::DontEnum);
}

}  // namespace swf::avm1
