// ASnative(class, index): the player's built-in functions by number. Class 100
// holds global functions and class 200 the Math functions; other numbers
// answer functions that do nothing.
#include <cmath>

#include "../Conversions.h"
#include "../Machine.h"

namespace swf::avm1 {

namespace {

constexpr int kGlobalFunctions = 100;
constexpr int kMathFunctions = 200;

const char* const kGlobalNames[] = {"escape", "unescape", "parseInt", "parseFloat", "trace"};
const char* const kMathNames[] = {"abs",  "min",   "max",    "sin",   "cos",  "atan2",
                                  "tan",  "exp",   "log",    "sqrt",  "round", "random",
                                  "floor", "ceil", "atan",   "asin",  "acos", "pow"};

}  // namespace

void installAsNative(Machine& m) {
    // The functions as installed: scripts replacing them later change nothing here.
    auto table = std::make_shared<std::map<std::pair<int, int>, Value>>();
    int index = 0;
    for (const char* name : kGlobalNames)
        (*table)[{kGlobalFunctions, index++}] = m.get(m.global, name);
    Value math = m.get(m.global, "Math");
    index = 0;
    for (const char* name : kMathNames)
        (*table)[{kMathFunctions, index++}] = m.getMember(math, name);

    defineMethod(m, m.global, "ASnative",
                 [table](Machine& m, Object*, std::span<Value> args) -> Value {
                     if (args.size() != 2) return {};
                     double cls = m.toNumber(args[0]);
                     if (std::isnan(cls)) return {};
                     std::pair<int, int> id{toInt32(cls), toInt32(m.toNumber(args[1]))};
                     auto it = table->find(id);
                     Value fn = it == table->end() ? Value() : it->second;
                     bool math = id.first == kMathFunctions;
                     return m.newFunction([fn, math](Machine& m, Object* self,
                                                     std::span<Value> args) -> Value {
                         if (fn.isObject()) return m.call(fn, Value(self), args);
                         // An unknown Math function converts its arguments as the others do.
                         if (!math) return {};
                         for (size_t i = 0; i < std::min<size_t>(args.size(), 2); ++i)
                             m.toNumber(args[i]);
                         return NAN;
                     });
                 });
}

}  // namespace swf::avm1
