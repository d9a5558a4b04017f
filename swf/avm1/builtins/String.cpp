// String, Number and Boolean.
#include <algorithm>
#include <cmath>

#include "../Conversions.h"
#include "../Machine.h"

namespace swf::avm1 {

std::string encodeCharCode(uint32_t c);

namespace {

// Gives the text a String method works on. A String object yields its primitive directly; other
// objects are converted, so the methods can also be called on them. A null self counts as empty
// text.
std::string selfString(Machine& m, Object* self) {
    if (!self) return "";
    if (self->kind == ObjectKind::String) return self->primitive.string;
    return m.toString(Value(self));
}

// Character positions over UTF-8 text.
std::vector<size_t> charStarts(const std::string& s) {
    // Holds the byte offset of each character, found by skipping UTF-8 continuation bytes
    // (10xxxxxx). "aéb" is the bytes 61 C3 A9 62 and gives {0, 1, 3}, so the vector's size is the
    // character count. The methods below take and answer character positions and use this table to
    // reach the bytes.
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

// Cuts the characters from `from` up to but not including `to`; both may lie outside the text,
// since they are clamped first. `starts` must come from charStarts on the same string.
std::string charRange(const std::string& s, const std::vector<size_t>& starts, int64_t from,
                      int64_t to) {
    int64_t n = int64_t(starts.size());
    from = std::clamp<int64_t>(from, 0, n);
    to = std::clamp<int64_t>(to, 0, n);
    // Also covers empty text, and guarantees that `from` is below n when starts is indexed next.
    if (from >= to) return "";
    // The table has no entry for the end of the text, so to == n must use the byte size. For
    // "aéb", characters 1 to 2 become bytes 1 to 3, which is "é".
    size_t a = starts[size_t(from)], b = to == n ? s.size() : starts[size_t(to)];
    return s.substr(a, b - a);
}

// Turns a script argument into a character position, dropping the fraction toward zero (-1.5 gives
// -1). Undefined takes the caller's fallback, but a value that converts to NaN gives 0.
int64_t toIndex(Machine& m, const Value& v, int64_t fallback) {
    if (v.isUndefined()) return fallback;
    double d = m.toNumber(v);
    if (std::isnan(d)) return 0;
    // Converting a double outside the int64_t range is undefined, so infinities and huge values
    // are clamped first. The bound also leaves room for sums such as i + 1 or from + count to stay
    // within range.
    return int64_t(std::clamp(d, -1e12, 1e12));
}

// Decodes the character that starts at byte i: the lead byte tells the length and gives the high
// bits, each following byte gives six more. "é" is C3 A9, so 0x03 << 6 | 0x29 gives 0xE9, 233.
uint32_t codeAt(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) return ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
    if ((c & 0xF0) == 0xE0 && i + 2 < s.size())
        return ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
    if ((c & 0xF8) == 0xF0 && i + 3 < s.size())
        return ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
               (s[i + 3] & 0x3Fu);
    // A lead byte whose sequence is cut off by the end of the text, or a byte that is no lead
    // byte, answers its own value. The size checks above keep the reads inside the string.
    return c;
}

}  // namespace

void installString(Machine& m) {
    Object* proto = m.newPlain();
    m.stringProto = proto;
    // Called as a plain function it answers a primitive string. Only a call with no arguments
    // gives empty text; an explicit undefined goes through m.toString.
    Object* ctor = m.newFunction(
        [](Machine& m, Object*, std::span<Value> args) -> Value {
            return args.empty() ? std::string() : m.toString(args[0]);
        },
        proto);
    // With `new`, the same conversion runs but the result is wrapped by m.toObject.
    ctor->nativeConstruct = [](Machine& m, Object*, std::span<Value> args) -> Value {
        return m.toObject(args.empty() ? Value(std::string()) : Value(m.toString(args[0])));
    };
    m.defineOwn(m.global, "String", ctor, propFlags::DontEnum);
    defineMethod(m, ctor, "fromCharCode", [](Machine& m, Object*, std::span<Value> args) -> Value {
        std::string out;
        // Codes are cut to 16 bits: 65601 is 0x10041, so the mask leaves 65 and the result is "A".
        for (Value& v : args) out += encodeCharCode(uint32_t(toInt32(m.toNumber(v))) & 0xFFFF);
        return out;
    });
    defineMethod(m, proto, "toString", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return selfString(m, self);
    });
    defineMethod(m, proto, "valueOf", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return selfString(m, self);
    });
    defineMethod(m, proto, "charAt", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        std::string s = selfString(m, self);
        auto starts = charStarts(s);
        int64_t i = toIndex(m, arg(args, 0), 0);
        // Positions outside the text need no check, because charRange clamps both ends to the same
        // place and returns an empty string: -1 becomes the range 0 to 0.
        return charRange(s, starts, i, i + 1);
    });
    defineMethod(m, proto, "charCodeAt",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     std::string s = selfString(m, self);
                     auto starts = charStarts(s);
                     int64_t i = toIndex(m, arg(args, 0), 0);
                     // Unlike charAt, this indexes starts itself, so it has to reject positions
                     // outside the text first; the answer for them is NaN.
                     if (i < 0 || i >= int64_t(starts.size())) return NAN;
                     return double(codeAt(s, starts[size_t(i)]));
                 });
    defineMethod(m, proto, "indexOf", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        std::string s = selfString(m, self), what = m.toString(arg(args, 0));
        auto starts = charStarts(s);
        // A start below 0 searches from the beginning, one past the end from the end, where only
        // an empty search text can still match.
        int64_t from = std::clamp<int64_t>(toIndex(m, arg(args, 1), 0), 0, int64_t(starts.size()));
        size_t byteFrom = from < int64_t(starts.size()) ? starts[size_t(from)] : s.size();
        size_t at = s.find(what, byteFrom);
        if (at == std::string::npos) return -1.0;
        // Turns the byte offset back into a character position by counting the starts before it.
        // In "aéb", "b" is found at byte 3, and {0, 1, 3} has two starts below 3, so the answer is
        // 2.
        return double(std::lower_bound(starts.begin(), starts.end(), at) - starts.begin());
    });
    defineMethod(
        m, proto, "lastIndexOf", [](Machine& m, Object* self, std::span<Value> args) -> Value {
            std::string s = selfString(m, self), what = m.toString(arg(args, 0));
            auto starts = charStarts(s);
            // Without a second argument the search begins at the end of the text. A negative start
            // finds nothing, where indexOf would treat it as 0.
            int64_t from = toIndex(m, arg(args, 1), int64_t(starts.size()));
            if (from < 0) return -1.0;
            size_t byteFrom = from < int64_t(starts.size()) ? starts[size_t(from)] : s.size();
            // std::string::rfind limits where a match may start, not where it ends. In "abcabc",
            // looking for "c" from 4 skips the one at 5 and finds the one at 2.
            size_t at = s.rfind(what, byteFrom);
            if (at == std::string::npos) return -1.0;
            return double(std::lower_bound(starts.begin(), starts.end(), at) - starts.begin());
        });
    defineMethod(m, proto, "substr", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        std::string s = selfString(m, self);
        auto starts = charStarts(s);
        int64_t n = int64_t(starts.size());
        int64_t from = toIndex(m, arg(args, 0), 0);
        // A negative start counts from the end and stops at the first character: for "hello", -3
        // becomes 2 and -9 becomes 0.
        if (from < 0) from = std::max<int64_t>(0, from + n);
        int64_t count = toIndex(m, arg(args, 1), n);
        if (count < 0) {
            // A negative length counts back from the end, and the player then
            // answers nothing for a range that would reach the last character.
            count = std::max<int64_t>(0, count + n);
            if (from + count >= n) return std::string();
        }
        return charRange(s, starts, from, from + count);
    });
    defineMethod(m, proto, "substring",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     std::string s = selfString(m, self);
                     auto starts = charStarts(s);
                     int64_t n = int64_t(starts.size());
                     // Negative positions become 0 rather than counting from the end, and this
                     // must precede the swap: "hello".substring(3, -1) turns into 0 to 3, "hel".
                     int64_t from = std::max<int64_t>(0, toIndex(m, arg(args, 0), 0));
                     int64_t to = std::max<int64_t>(0, toIndex(m, arg(args, 1), n));
                     // Reversed arguments are put in order, so substring(3, 1) equals substring(1,
                     // 3).
                     if (from > to) std::swap(from, to);
                     return charRange(s, starts, from, to);
                 });
    defineMethod(m, proto, "slice", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        std::string s = selfString(m, self);
        auto starts = charStarts(s);
        int64_t n = int64_t(starts.size());
        int64_t from = toIndex(m, arg(args, 0), 0), to = toIndex(m, arg(args, 1), n);
        // Negative ends count back from the end: slice(-3, -1) of "hello" is 2 to 4, "ll". Ends
        // still negative after this are clamped by charRange, and a reversed pair is not swapped
        // but gives an empty string.
        if (from < 0) from += n;
        if (to < 0) to += n;
        return charRange(s, starts, from, to);
    });
    defineMethod(m, proto, "split", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        std::string s = selfString(m, self);
        std::vector<Value> parts;
        Value sepValue = arg(args, 0);
        // No separator means one piece holding the whole text; the limit is not looked at in this
        // case.
        if (sepValue.isUndefined()) {
            parts.push_back(s);
            return m.newArray(parts);
        }
        std::string sep = m.toString(sepValue);
        // The order of std::max's arguments matters: when the limit converts to NaN the comparison
        // fails and the first argument, 0.0, is kept. NaN and negative limits therefore give an
        // empty array.
        size_t limit =
            arg(args, 1).isUndefined() ? SIZE_MAX : size_t(std::max(0.0, m.toNumber(arg(args, 1))));
        // An empty separator splits into characters. It needs its own branch because find would
        // match it at `at` each time and the loop below would never advance.
        if (sep.empty()) {
            auto starts = charStarts(s);
            for (size_t i = 0; i < starts.size() && parts.size() < limit; ++i)
                parts.push_back(charRange(s, starts, int64_t(i), int64_t(i) + 1));
        } else {
            size_t at = 0;
            // Pieces between neighbouring separators, and after a last one, are kept even when
            // empty: "a,,b," gives "a", "", "b", "". Reaching the limit drops the rest of the text
            // instead of joining it to the last piece.
            while (parts.size() < limit) {
                size_t next = s.find(sep, at);
                if (next == std::string::npos) {
                    parts.push_back(s.substr(at));
                    break;
                }
                parts.push_back(s.substr(at, next - at));
                at = next + sep.size();
            }
        }
        m.countOps(parts.size());
        return m.newArray(parts);
    });
    defineMethod(m, proto, "toUpperCase", [](Machine& m, Object* self, std::span<Value>) -> Value {
        std::string s = selfString(m, self);
        // Changes single bytes, so the length stays the same. In the C locale only a to z are
        // affected, and the bytes of multi-byte characters pass through unchanged.
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    });
    defineMethod(m, proto, "toLowerCase", [](Machine& m, Object* self, std::span<Value>) -> Value {
        std::string s = selfString(m, self);
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    });
    defineMethod(m, proto, "concat", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        std::string s = selfString(m, self);
        for (Value& v : args) s += m.toString(v);
        // The limit counts bytes, not characters, and is checked once after all arguments are
        // joined; a result of exactly kMaxStringLength still passes.
        if (s.size() > kMaxStringLength) throw ScriptAbort{"string too long"};
        return s;
    });
}

void installNumberBoolean(Machine& m) {
    Object* numberProto = m.newPlain();
    m.numberProto = numberProto;
    // As with String, a call without arguments differs from one with undefined: the first gives 0,
    // the second whatever m.toNumber makes of it.
    Object* number = m.newFunction(
        [](Machine& m, Object*, std::span<Value> args) -> Value {
            return args.empty() ? 0.0 : m.toNumber(args[0]);
        },
        numberProto);
    number->nativeConstruct = [](Machine& m, Object*, std::span<Value> args) -> Value {
        return m.toObject(args.empty() ? 0.0 : m.toNumber(args[0]));
    };
    m.defineOwn(m.global, "Number", number, propFlags::DontEnum);
    // Scripts can neither list, delete nor reassign the constants defined with these flags.
    const uint16_t constant = propFlags::DontEnum | propFlags::DontDelete | propFlags::ReadOnly;
    m.defineOwn(number, "MAX_VALUE", 1.7976931348623157e308, constant);
    m.defineOwn(number, "MIN_VALUE", 5e-324, constant);
    m.defineOwn(number, "NaN", NAN, constant);
    m.defineOwn(number, "POSITIVE_INFINITY", INFINITY, constant);
    m.defineOwn(number, "NEGATIVE_INFINITY", -INFINITY, constant);
    // Shared by toString and valueOf, which copy it in their captures because they outlive this
    // function. A Number object answers its stored primitive; other objects are converted.
    auto numberOf = [](Machine& m, Object* self) {
        if (self && self->kind == ObjectKind::Number) return self->primitive.number;
        return m.toNumber(Value(self));
    };
    defineMethod(m, numberProto, "toString",
                 [numberOf](Machine& m, Object* self, std::span<Value> args) -> Value {
                     double d = numberOf(m, self);
                     Value r = arg(args, 0);
                     // Only a missing or undefined radix means 10. Any other value is converted to
                     // an integer and handed on, so numberToRadix decides what to do with unusual
                     // ones.
                     int radix = r.isUndefined() ? 10 : toInt32(m.toNumber(r));
                     return numberToRadix(d, radix);
                 });
    defineMethod(m, numberProto, "valueOf",
                 [numberOf](Machine& m, Object* self, std::span<Value>) -> Value {
                     return numberOf(m, self);
                 });

    Object* booleanProto = m.newPlain();
    m.booleanProto = booleanProto;
    Object* boolean = m.newFunction(
        [](Machine& m, Object*, std::span<Value> args) -> Value {
            return args.empty() ? false : m.toBoolean(args[0]);
        },
        booleanProto);
    boolean->nativeConstruct = [](Machine& m, Object*, std::span<Value> args) -> Value {
        return m.toObject(args.empty() ? false : m.toBoolean(args[0]));
    };
    m.defineOwn(m.global, "Boolean", boolean, propFlags::DontEnum);
    // Reads the stored primitive of a Boolean object, so that new Boolean(false) answers false;
    // converting the object itself would follow the script rule that objects count as true.
    auto boolOf = [](Machine& m, Object* self) {
        if (self && self->kind == ObjectKind::Boolean) return self->primitive.boolean;
        return m.toBoolean(Value(self));
    };
    defineMethod(m, booleanProto, "toString",
                 [boolOf](Machine& m, Object* self, std::span<Value>) -> Value {
                     return std::string(boolOf(m, self) ? "true" : "false");
                 });
    defineMethod(
        m, booleanProto, "valueOf",
        [boolOf](Machine& m, Object* self, std::span<Value>) -> Value { return boolOf(m, self); });
}

}  // namespace swf::avm1
