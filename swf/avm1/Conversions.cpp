#include "Conversions.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace swf::avm1 {

std::string numberToString(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (d == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", d);
    // buf: [-]d.dddddddddddddde[+-]xx
    std::string text = buf;
    bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out;
    if (exponent < -5 || exponent >= 15) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
        std::string whole = digits.substr(0, std::min(digits.size(), size_t(exponent) + 1));
        while (whole.size() < size_t(exponent) + 1) whole += '0';
        out = whole;
        if (digits.size() > size_t(exponent) + 1) out += "." + digits.substr(size_t(exponent) + 1);
    } else {
        out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    return negative ? "-" + out : out;
}

std::string numberToRadix(double d, int radix) {
    if (radix == 10 || radix < 2 || radix > 36) return numberToString(d);
    if (!std::isfinite(d)) return numberToString(d);
    int32_t n = toInt32(d);
    bool negative = n < 0;
    uint32_t u = negative ? uint32_t(-int64_t(n)) : uint32_t(n);
    std::string out;
    do {
        out.insert(out.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[u % uint32_t(radix)]);
        u /= uint32_t(radix);
    } while (u);
    return negative ? "-" + out : out;
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

double stringToNumber(std::string_view s, int version) {
    size_t i = 0, end = s.size();
    // Leading white space is read past; trailing white space makes NaN.
    while (i < end && isSpace(s[i])) ++i;
    if (i == end) return version <= 4 ? 0 : NAN;
    std::string t(s.substr(i, end - i));
    if (version <= 4) {
        // SWF 4 reads the longest decimal prefix, and nothing as 0.
        char* stop = nullptr;
        std::string prefix = t.substr(0, t.find_first_not_of("0123456789.eE+-"));
        double v = std::strtod(prefix.c_str(), &stop);
        return stop == prefix.c_str() ? 0 : v;
    }
    // Hex and octal forms are read from SWF 6 on; older movies read them as decimal or NaN.
    // Both keep the low 32 bits of what they read, as a signed integer.
    auto digitsMod32 = [](std::string_view digits, int radix, bool& ok) {
        uint32_t v = 0;
        ok = !digits.empty();
        for (char c : digits) {
            int d = std::isdigit(static_cast<unsigned char>(c))
                        ? c - '0'
                        : std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : radix;
            if (d >= radix) ok = false;
            v = v * uint32_t(radix) + uint32_t(d % radix);
        }
        return int32_t(v);
    };
    if (version >= 6 && t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        // The digits may carry a sign of their own ("0x-10").
        std::string_view digits = std::string_view(t).substr(2);
        bool negative = digits[0] == '-';
        if (negative || digits[0] == '+') digits.remove_prefix(1);
        bool ok = false;
        int32_t v = digitsMod32(digits, 16, ok);
        if (!ok) return NAN;
        return negative ? -double(v) : double(v);
    }
    // A leading zero followed by octal digits reads as octal, unless white space came first.
    bool signedForm = t[0] == '-' || t[0] == '+';
    if (version >= 6 && i == 0 && t.size() > 1 && t[signedForm ? 1 : 0] == '0' &&
        t.find_first_not_of("01234567", signedForm ? 1 : 0) == std::string::npos) {
        bool ok = false;
        double v = digitsMod32(std::string_view(t).substr(signedForm ? 1 : 0), 8, ok);
        return t[0] == '-' ? -v : v;
    }
    // Only decimal forms: no "inf", "nan" or hex floats from strtod.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' ||
              c == '+' || c == '-'))
            return NAN;
    char* stop = nullptr;
    double v = std::strtod(t.c_str(), &stop);
    if (*stop || stop == t.c_str()) return NAN;
    return v;
}

size_t utf16Length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;  // four bytes: a surrogate pair
    }
    return n;
}

namespace {

// The code point at `at` (advanced past it); a byte that starts no sequence is its own value.
uint32_t nextCodePoint(std::string_view s, size_t& at) {
    auto unit = [&](size_t& i) -> uint32_t {
        unsigned char c = static_cast<unsigned char>(s[i++]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t v = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            v = (v << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        return v;
    };
    uint32_t c = unit(at);
    if (c >= 0xD800 && c < 0xDC00 && at < s.size()) {
        size_t next = at;
        uint32_t low = unit(next);
        if (low >= 0xDC00 && low < 0xE000) {
            at = next;
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return c;
}

}  // namespace

bool stringLess(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        uint32_t x = nextCodePoint(a, i), y = nextCodePoint(b, j);
        if (x != y) return x < y;
    }
    return i >= a.size() && j < b.size();
}

int32_t toInt32(double d) {
    if (!std::isfinite(d)) return 0;
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return int32_t(uint32_t(m));
}

double primitiveToNumber(const Value& v, int version) {
    switch (v.type) {
        case Value::Type::Undefined:
        case Value::Type::Null:
            return version >= 7 ? NAN : 0;
        case Value::Type::Boolean:
            return v.boolean ? 1 : 0;
        case Value::Type::Number:
            return v.number;
        case Value::Type::String: {
            double d = stringToNumber(v.string, version);
            return version <= 4 && std::isnan(d) ? 0 : d;
        }
        case Value::Type::Object:
            return NAN;
    }
    return NAN;
}

bool primitiveToBoolean(const Value& v, int version) {
    switch (v.type) {
        case Value::Type::Undefined:
        case Value::Type::Null:
            return false;
        case Value::Type::Boolean:
            return v.boolean;
        case Value::Type::Number:
            return v.number != 0 && !std::isnan(v.number);
        case Value::Type::String: {
            if (version >= 7) return !v.string.empty();
            double d = stringToNumber(v.string, version);
            return d != 0 && !std::isnan(d);
        }
        case Value::Type::Object:
            return true;
    }
    return false;
}

std::string primitiveToString(const Value& v, int version) {
    switch (v.type) {
        case Value::Type::Undefined:
            return version >= 7 ? "undefined" : "";
        case Value::Type::Null:
            return "null";
        case Value::Type::Boolean:
            if (version <= 4) return v.boolean ? "1" : "0";
            return v.boolean ? "true" : "false";
        case Value::Type::Number:
            return numberToString(v.number);
        case Value::Type::String:
            return v.string;
        case Value::Type::Object:
            return "[object Object]";
    }
    return "";
}

}  // namespace swf::avm1
