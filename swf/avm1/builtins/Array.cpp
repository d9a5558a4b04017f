// Array: every method, sort and sortOn with their flags.
#include <algorithm>
#include <cmath>

#include "../Conversions.h"
#include "../Machine.h"

namespace swf::avm1 {

namespace {

enum SortFlags : int {
    CaseInsensitive = 1,
    Descending = 2,
    UniqueSort = 4,
    ReturnIndexedArray = 8,
    Numeric = 16,
};

int64_t relativeIndex(Machine& m, const Value& v, int64_t length, int64_t fallback) {
    if (v.isUndefined()) return fallback;
    double d = m.toNumber(v);
    if (std::isnan(d)) return 0;
    int64_t i = int64_t(std::clamp(d, -1e12, 1e12));
    if (i < 0) i += length;
    return std::clamp<int64_t>(i, 0, length);
}

// The player moves elements one at a time, and each write replaces the element:
// it goes to the end of the enumeration order with no flags, unless it cannot
// be deleted (then only its value changes, if it is writable). Past this size
// elements keep their places, as reordering each would take quadratic time.
constexpr size_t kReorderedElements = 1024;

void putElement(Machine& m, Object* self, uint32_t i, const Value& v) {
    std::string name = std::to_string(i);
    if (Property* p = self->findOwn(m.key(name))) {
        if (p->flags & propFlags::DontDelete) {
            if (!(p->flags & propFlags::ReadOnly)) p->value = v;
            return;
        }
        self->removeOwn(m.key(name));
    }
    m.set(self, name, v);
}

void deleteElement(Machine& m, Object* self, uint32_t i) {
    std::string key = m.key(std::to_string(i));
    if (Property* p = self->findOwn(key); p && !(p->flags & propFlags::DontDelete))
        self->removeOwn(key);
}

// Element moves as the player makes them; false when the array is too large to.
bool movesElements(Machine& m, Object* self) {
    return self && self->kind == ObjectKind::Array && self->propertyCount() <= kReorderedElements &&
           m.arrayLength(self) <= kReorderedElements;
}

std::string join(Machine& m, Object* self, const std::string& sep) {
    std::string out;
    uint32_t n = m.arrayLength(self);
    for (uint32_t i = 0; i < n; ++i) {
        if (i) out += sep;
        Value v = m.arrayGet(self, i);
        if (!v.isUndefined())
            out += m.toString(v);
        else if (m.version() >= 7)
            out += "undefined";
        if (out.size() > kMaxStringLength) throw ScriptAbort{"string too long"};
    }
    return out;
}

// -1, 0 or 1 by the flags' ordering.
int compareValues(Machine& m, const Value& a, const Value& b, int flags) {
    if (flags & Numeric) {
        double x = m.toNumber(a), y = m.toNumber(b);
        if (std::isnan(x) && std::isnan(y)) return 0;
        if (std::isnan(x)) return 1;
        if (std::isnan(y)) return -1;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    std::string x = a.isUndefined() ? "undefined" : m.toString(a);
    std::string y = b.isUndefined() ? "undefined" : m.toString(b);
    if (flags & CaseInsensitive) {
        for (char& c : x) c = char(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : y) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

Value sortArray(Machine& m, Object* self, const std::function<int(const Value&, const Value&)>& cmp,
                int flags) {
    std::vector<Value> items = m.arrayItems(self);
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    m.countOps(items.size() * 4);
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        int c = cmp(items[x], items[y]);
        return (flags & Descending) ? c > 0 : c < 0;
    });
    if (flags & UniqueSort)
        for (size_t i = 1; i < order.size(); ++i)
            if (cmp(items[order[i - 1]], items[order[i]]) == 0) return 0.0;
    if (flags & ReturnIndexedArray) {
        std::vector<Value> idx;
        for (size_t i : order) idx.push_back(double(i));
        return m.newArray(idx);
    }
    std::vector<Value> sorted;
    for (size_t i : order) sorted.push_back(items[i]);
    m.setArrayItems(self, sorted);
    return self;
}

}  // namespace

void installArray(Machine& m) {
    Object* proto = m.newPlain();
    m.arrayProto = proto;
    NativeFunction make = [](Machine& m, Object*, std::span<Value> args) -> Value {
        if (args.size() == 1 && args[0].isNumber()) {
            Object* a = m.newArray();
            double n = args[0].number;
            a->length = n >= 0 && n < 1e7 ? uint32_t(n) : 0;
            return a;
        }
        return m.newArray(std::vector<Value>(args.begin(), args.end()));
    };
    Object* ctor = m.newFunction(make, proto);
    ctor->nativeConstruct = make;
    m.arrayCtor = ctor;
    m.defineOwn(m.global, "Array", ctor, propFlags::DontEnum);
    m.defineOwn(ctor, "CASEINSENSITIVE", 1.0,
                propFlags::DontEnum | propFlags::DontDelete | propFlags::ReadOnly);
    m.defineOwn(ctor, "DESCENDING", 2.0,
                propFlags::DontEnum | propFlags::DontDelete | propFlags::ReadOnly);
    m.defineOwn(ctor, "UNIQUESORT", 4.0,
                propFlags::DontEnum | propFlags::DontDelete | propFlags::ReadOnly);
    m.defineOwn(ctor, "RETURNINDEXEDARRAY", 8.0,
                propFlags::DontEnum | propFlags::DontDelete | propFlags::ReadOnly);
    m.defineOwn(ctor, "NUMERIC", 16.0,
                propFlags::DontEnum | propFlags::DontDelete | propFlags::ReadOnly);

    defineMethod(m, proto, "push", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self) return {};
        for (Value& v : args) {
            uint32_t n = m.arrayLength(self);
            m.arrayPush(self, v);
            // Objects that are no arrays count their length themselves.
            if (self->kind != ObjectKind::Array) m.set(self, "length", double(n + 1));
        }
        return double(m.arrayLength(self));
    });
    defineMethod(m, proto, "pop", [](Machine& m, Object* self, std::span<Value>) -> Value {
        uint32_t n = m.arrayLength(self);
        if (!n) return {};
        Value v = m.arrayGet(self, n - 1);
        // An array's element is taken as stored, past any accessor added on it.
        if (self->kind == ObjectKind::Array)
            if (Property* p = self->findOwn(m.key(std::to_string(n - 1))); p && p->getter)
                v = p->value;
        // Objects that are no arrays lose the element too, not only their length.
        m.remove(self, std::to_string(n - 1));
        m.set(self, "length", double(n - 1));
        return v;
    });
    defineMethod(m, proto, "shift", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (movesElements(m, self)) {
            uint32_t n = m.arrayLength(self);
            if (!n) return {};
            Value first = m.arrayGet(self, 0);
            for (uint32_t i = 1; i < n; ++i) putElement(m, self, i - 1, m.arrayGet(self, i));
            deleteElement(m, self, n - 1);
            self->length = n - 1;
            return first;
        }
        std::vector<Value> items = m.arrayItems(self);
        if (items.empty()) return {};
        Value first = items.front();
        items.erase(items.begin());
        m.setArrayItems(self, items);
        return first;
    });
    defineMethod(m, proto, "unshift", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (movesElements(m, self) && args.size() <= kReorderedElements) {
            uint32_t n = m.arrayLength(self), k = uint32_t(args.size());
            for (uint32_t i = n; i-- > 0;) putElement(m, self, i + k, m.arrayGet(self, i));
            for (uint32_t i = 0; i < k; ++i) putElement(m, self, i, args[i]);
            self->length = n + k;
            return double(n + k);
        }
        std::vector<Value> items = m.arrayItems(self);
        items.insert(items.begin(), args.begin(), args.end());
        m.setArrayItems(self, items);
        return double(items.size());
    });
    defineMethod(m, proto, "join", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self) return {};
        Value sep = arg(args, 0);
        return join(m, self, sep.isUndefined() ? "," : m.toString(sep));
    });
    defineMethod(m, proto, "toString", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (!self) return {};
        return join(m, self, ",");
    });
    defineMethod(m, proto, "reverse", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (movesElements(m, self)) {
            uint32_t n = m.arrayLength(self);
            for (uint32_t i = 0; i < n / 2; ++i) {
                Value low = m.arrayGet(self, i), high = m.arrayGet(self, n - 1 - i);
                putElement(m, self, i, high);
                putElement(m, self, n - 1 - i, low);
            }
            return self;
        }
        std::vector<Value> items = m.arrayItems(self);
        std::reverse(items.begin(), items.end());
        m.setArrayItems(self, items);
        return self;
    });
    defineMethod(m, proto, "slice", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        std::vector<Value> items = m.arrayItems(self);
        int64_t n = int64_t(items.size());
        int64_t from = relativeIndex(m, arg(args, 0), n, 0);
        int64_t to = relativeIndex(m, arg(args, 1), n, n);
        std::vector<Value> out;
        for (int64_t i = from; i < to; ++i) out.push_back(items[size_t(i)]);
        return m.newArray(out);
    });
    defineMethod(m, proto, "splice", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (args.empty()) return {};
        std::vector<Value> items = m.arrayItems(self);
        int64_t n = int64_t(items.size());
        int64_t from = relativeIndex(m, arg(args, 0), n, 0);
        int64_t count = n - from;
        if (args.size() > 1) {
            double c = m.toNumber(args[1]);
            count = std::isnan(c) ? 0 : int64_t(std::clamp(c, 0.0, double(n - from)));
        }
        std::vector<Value> removed(items.begin() + from, items.begin() + from + count);
        items.erase(items.begin() + from, items.begin() + from + count);
        if (args.size() > 2) items.insert(items.begin() + from, args.begin() + 2, args.end());
        m.setArrayItems(self, items);
        return m.newArray(removed);
    });
    defineMethod(m, proto, "concat", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        std::vector<Value> items = m.arrayItems(self);
        for (Value& v : args) {
            if (v.isObject() && v.object->kind == ObjectKind::Array) {
                std::vector<Value> more = m.arrayItems(v.object);
                items.insert(items.end(), more.begin(), more.end());
            } else {
                items.push_back(v);
            }
        }
        return m.newArray(items);
    });
    defineMethod(m, proto, "sort", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self) return {};
        Value first = arg(args, 0);
        if (first.isObject() && first.object->callable()) {
            int flags = toInt32(m.toNumber(arg(args, 1)));
            if (arg(args, 1).isUndefined()) flags = 0;
            Value fn = first;
            return sortArray(
                m, self,
                [&](const Value& a, const Value& b) {
                    Value pair[2] = {a, b};
                    double r = m.toNumber(m.call(fn, Value(), pair));
                    return r < 0 ? -1 : (r > 0 ? 1 : 0);
                },
                flags);
        }
        if (!args.empty() && !first.isNumber()) return {};  // neither a function nor flags
        int flags = first.isUndefined() ? 0 : toInt32(m.toNumber(first));
        return sortArray(
            m, self, [&](const Value& a, const Value& b) { return compareValues(m, a, b, flags); },
            flags);
    });
    defineMethod(m, proto, "sortOn", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self) return {};
        std::vector<std::string> fields;
        std::vector<int> fieldFlags;
        Value names = arg(args, 0), flagValue = arg(args, 1);
        if (names.isObject() && names.object->kind == ObjectKind::Array) {
            for (const Value& v : m.arrayItems(names.object)) fields.push_back(m.toString(v));
        } else {
            fields.push_back(m.toString(names));
        }
        int flags = 0;
        if (flagValue.isObject() && flagValue.object->kind == ObjectKind::Array) {
            for (const Value& v : m.arrayItems(flagValue.object))
                fieldFlags.push_back(toInt32(m.toNumber(v)));
        } else if (!flagValue.isUndefined()) {
            flags = toInt32(m.toNumber(flagValue));
        }
        return sortArray(
            m, self,
            [&](const Value& a, const Value& b) {
                for (size_t i = 0; i < fields.size(); ++i) {
                    int f = i < fieldFlags.size() ? fieldFlags[i] : flags;
                    int c =
                        compareValues(m, m.getMember(a, fields[i]), m.getMember(b, fields[i]), f);
                    if (i < fieldFlags.size() && (f & Descending)) c = -c;
                    if (c) return c;
                }
                return 0;
            },
            flags);
    });
}

}  // namespace swf::avm1
