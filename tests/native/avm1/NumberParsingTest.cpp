// parseInt and parseFloat with the player's own reading of prefixes, signs,
// radixes, extra dots and exponents.
#include <gtest/gtest.h>

#include <optional>

#include "ScriptFixture.h"

namespace {

using avm1_tests::traceOf;
using testing_support::ActionBuilder;
using Lines = std::vector<std::string>;

struct Parse {
    const char* function;
    std::optional<const char*> text;  // none: called with no argument
    std::optional<int> radix;
    const char* result;
};

class ParseNumber : public testing::TestWithParam<Parse> {};

TEST_P(ParseNumber, ReadsAsThePlayer) {
    const Parse& p = GetParam();
    ActionBuilder a;
    int count = 0;
    if (p.radix) a.pushInt(*p.radix), ++count;
    if (p.text) a.pushString(*p.text), ++count;
    a.pushInt(count).pushString(p.function).callFunction().trace();
    EXPECT_EQ(traceOf(8, a), Lines{p.result})
        << p.function << "(" << p.text.value_or("") << ", " << p.radix.value_or(-1) << ")";
}

INSTANTIATE_TEST_SUITE_P(
    ParseInt, ParseNumber,
    testing::Values(Parse{"parseInt", std::nullopt, std::nullopt, "undefined"},
                    Parse{"parseInt", "", std::nullopt, "NaN"},
                    Parse{"parseInt", "0x1f", std::nullopt, "31"},
                    Parse{"parseInt", "0x100", 36, "1296"},            // prefix skipped anyway
                    Parse{"parseInt", " 0x100", 36, "1540944"},        // not after spaces
                    Parse{"parseInt", "-0x100", 36, "1540944"},        // signed prefix: no sign
                    Parse{"parseInt", "-0x100", std::nullopt, "NaN"},  // ... and all digits
                    Parse{"parseInt", "0x-100", std::nullopt, "-256"},
                    Parse{"parseInt", "0x -100", std::nullopt, "-256"},
                    Parse{"parseInt", "077", std::nullopt, "63"},
                    Parse{"parseInt", "077 ", std::nullopt, "77"},  // octal only when all of it
                    Parse{"parseInt", "  077", std::nullopt, "77"},
                    Parse{"parseInt", "-0100", std::nullopt, "-64"},
                    Parse{"parseInt", "010", 2, "2"}, Parse{"parseInt", "100", 1, "NaN"},
                    Parse{"parseInt", "100", 37, "NaN"},
                    Parse{"parseInt", "12aaa", std::nullopt, "12"}));

INSTANTIATE_TEST_SUITE_P(
    ParseFloat, ParseNumber,
    testing::Values(Parse{"parseFloat", std::nullopt, std::nullopt, "undefined"},
                    Parse{"parseFloat", "  1.5e3xyz", std::nullopt, "1500"},
                    Parse{"parseFloat", "1.2345.678", std::nullopt, "1.2345678"},
                    Parse{"parseFloat", "1.2345.6e50", std::nullopt, "1.23456"},
                    Parse{"parseFloat", "1e4294967297", std::nullopt, "10"},
                    Parse{"parseFloat", "10e-", std::nullopt, "10"},
                    Parse{"parseFloat", "Infinity", std::nullopt, "NaN"},
                    Parse{"parseFloat", "0xff", std::nullopt, "0"}));

TEST(ParseNumber, FractionDigitsAddUpAsInThePlayer) {
    // parseFloat(".1499999") === 0.14999990000000005, one bit off the nearest double.
    ActionBuilder a;
    a.pushString(".1499999").pushInt(1).pushString("parseFloat").callFunction();
    a.pushDouble(0.14999990000000005).op(0x66).trace();
    EXPECT_EQ(traceOf(8, a), Lines{"true"});
}

}  // namespace
