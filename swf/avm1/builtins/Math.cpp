// Math.
#include <cmath>
#include <numbers>

#include "../Machine.h"

namespace swf::avm1 {

void installMath(Machine& m) {
    Object* math = m.newPlain();
    m.defineOwn(m.global, "Math", math, propFlags::DontEnum);
    const uint16_t constant = propFlags::DontEnum | propFlags::DontDelete | propFlags::ReadOnly;
    m.defineOwn(math, "E", std::numbers::e, constant);
    m.defineOwn(math, "LN10", std::numbers::ln10, constant);
    m.defineOwn(math, "LN2", std::numbers::ln2, constant);
    m.defineOwn(math, "LOG10E", std::numbers::log10e, constant);
    m.defineOwn(math, "LOG2E", std::numbers::log2e, constant);
    m.defineOwn(math, "PI", std::numbers::pi, constant);
    m.defineOwn(math, "SQRT1_2", std::numbers::sqrt2 / 2, constant);
    m.defineOwn(math, "SQRT2", std::numbers::sqrt2, constant);
    auto unary = [&](const char* name, double (*fn)(double)) {
        defineMethod(m, math, name, [fn](Machine& m, Object*, std::span<Value> args) -> Value {
            if (args.empty()) return NAN;
            double x = m.toNumber(args[0]);
            // The player converts a second argument too, though nothing uses it.
            if (args.size() > 1) m.toNumber(args[1]);
            return fn(x);
        });
    };
    unary("abs", [](double x) { return std::fabs(x); });
    unary("acos", [](double x) { return std::acos(x); });
    unary("asin", [](double x) { return std::asin(x); });
    unary("atan", [](double x) { return std::atan(x); });
    unary("ceil", [](double x) { return std::ceil(x); });
    unary("cos", [](double x) { return std::cos(x); });
    unary("exp", [](double x) { return std::exp(x); });
    unary("floor", [](double x) { return std::floor(x); });
    unary("log", [](double x) { return std::log(x); });
    unary("round", [](double x) { return std::floor(x + 0.5); });
    unary("sin", [](double x) { return std::sin(x); });
    unary("sqrt", [](double x) { return std::sqrt(x); });
    unary("tan", [](double x) { return std::tan(x); });
    defineMethod(m, math, "atan2", [](Machine& m, Object*, std::span<Value> args) -> Value {
        if (args.size() < 2) return NAN;
        double y = m.toNumber(args[0]);
        return std::atan2(y, m.toNumber(args[1]));
    });
    defineMethod(m, math, "pow", [](Machine& m, Object*, std::span<Value> args) -> Value {
        // A missing exponent is NaN, which still raises 1 to 1.
        if (args.empty()) return NAN;
        double x = m.toNumber(args[0]);
        return std::pow(x, args.size() > 1 ? m.toNumber(args[1]) : NAN);
    });
    auto minmax = [&](const char* name, bool isMax) {
        defineMethod(m, math, name, [isMax](Machine& m, Object*, std::span<Value> args) -> Value {
            if (args.empty()) return isMax ? -INFINITY : INFINITY;
            if (args.size() == 1) {
                double x = m.toNumber(args[0]);
                return m.version() >= 6 ? NAN : x;
            }
            double x = m.toNumber(args[0]);
            double y = m.toNumber(args[1]);
            if (std::isnan(x) || std::isnan(y)) return NAN;
            return isMax ? (x > y ? x : y) : (x < y ? x : y);
        });
    };
    minmax("max", true);
    minmax("min", false);
    defineMethod(m, math, "random", [](Machine& m, Object*, std::span<Value> args) -> Value {
        for (size_t i = 0; i < std::min<size_t>(args.size(), 2); ++i) m.toNumber(args[i]);
        return m.random();
    });
}

}  // namespace swf::avm1
