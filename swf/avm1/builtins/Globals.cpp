// The global functions: trace, parseInt, parseFloat, isNaN, isFinite,
// escape, unescape, intervals and timeouts, getTimer, ASSetPropFlags.
#include <cmath>
#include <cstdlib>

#include "../Conversions.h"
#include "../Machine.h"

namespace swf::avm1 {

namespace {

Value parseInt(Machine& m, std::span<Value> args) {
    std::string s = m.toString(arg(args, 0));
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int radix = arg(args, 1).isUndefined() ? 0 : toInt32(m.toNumber(arg(args, 1)));
    if (radix == 0) {
        if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
            radix = 16;
            i += 2;
        } else if (i + 1 < s.size() && s[i] == '0' &&
                   std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
            radix = 8;  // a leading zero reads as octal
        } else {
            radix = 10;
        }
    }
    if (radix < 2 || radix > 36) return NAN;
    double v = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        int d = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                : std::isalpha(static_cast<unsigned char>(s[i]))
                    ? std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10
                    : 99;
        if (d >= radix) break;
        v = v * radix + d;
        any = true;
    }
    if (!any) return NAN;
    return negative ? -v : v;
}

Value parseFloat(Machine& m, std::span<Value> args) {
    std::string s = m.toString(arg(args, 0));
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool digits = false, dot = false;
    while (i < s.size() &&
           (std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] == '.' && !dot))) {
        if (s[i] == '.')
            dot = true;
        else
            digits = true;
        ++i;
    }
    if (!digits) return NAN;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            i = j;
        }
    }
    return std::strtod(s.substr(start, i - start).c_str(), nullptr);
}

std::string escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c)) {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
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
    } else if (first.isObject()) {
        iv.target = first;
        iv.method = m.toString(arg(args, 1));
        next = 2;
    } else {
        return {};
    }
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
        return escape(m.toString(arg(args, 0)));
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
        if (list.isString()) {
            std::string s = list.string;
            size_t at = 0;
            while (true) {
                size_t comma = s.find(',', at);
                names.push_back(
                    s.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
        } else if (list.isObject()) {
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
