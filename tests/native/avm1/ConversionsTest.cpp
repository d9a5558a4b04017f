// Numbers to text as the player prints them, text to numbers, and the
// version differences of undefined and of strings as booleans.
#include <gtest/gtest.h>

#include <cmath>

#include "swf/avm1/Conversions.h"

namespace {

using swf::avm1::Value;

struct NumberText {
    double number;
    const char* text;
};

class NumberToString : public testing::TestWithParam<NumberText> {};

TEST_P(NumberToString, PrintsAsThePlayer) {
    EXPECT_EQ(swf::avm1::numberToString(GetParam().number), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberToString,
                         testing::Values(NumberText{0, "0"}, NumberText{-0.0, "0"},
                                         NumberText{1, "1"}, NumberText{-1.5, "-1.5"},
                                         NumberText{0.1, "0.1"},
                                         NumberText{1.0 / 3, "0.333333333333333"},
                                         NumberText{2.0 / 3, "0.666666666666667"},
                                         NumberText{123456789012345, "123456789012345"},
                                         NumberText{1e15, "1e+15"}, NumberText{1.5e20, "1.5e+20"},
                                         NumberText{9007199254740992.0, "9.00719925474099e+15"},
                                         NumberText{0.0001, "0.0001"}, NumberText{1e-7, "1e-7"},
                                         NumberText{-2.5e-10, "-2.5e-10"}, NumberText{NAN, "NaN"},
                                         NumberText{INFINITY, "Infinity"},
                                         NumberText{-INFINITY, "-Infinity"},
                                         NumberText{0.1 + 0.2, "0.3"}, NumberText{100, "100"},
                                         NumberText{4294967295.0, "4294967295"}));

struct TextNumber {
    const char* text;
    int version;
    double number;  // NaN: expect NaN
};

class StringToNumber : public testing::TestWithParam<TextNumber> {};

TEST_P(StringToNumber, ReadsAsThePlayer) {
    double got = swf::avm1::primitiveToNumber(Value(GetParam().text), GetParam().version);
    if (std::isnan(GetParam().number))
        EXPECT_TRUE(std::isnan(got)) << got;
    else
        EXPECT_EQ(got, GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Table, StringToNumber,
                         testing::Values(TextNumber{" 12", 7, 12}, TextNumber{"  5  ", 7, NAN},
                                         TextNumber{"0x1F", 7, 31}, TextNumber{"1e3", 7, 1000},
                                         TextNumber{"-2.5", 7, -2.5}, TextNumber{"abc", 7, NAN},
                                         TextNumber{"12abc", 7, NAN}, TextNumber{"", 7, NAN},
                                         TextNumber{"010", 7, 8}, TextNumber{"Infinity", 7, NAN},
                                         // Octal and hex keep 32 bits, signed; octal needs
                                         // no white space before it.
                                         TextNumber{"037777777777", 6, -1},
                                         TextNumber{"-037777777777", 6, 1},
                                         TextNumber{" 010", 6, 10}, TextNumber{"-010", 6, -8},
                                         TextNumber{"0x1999999981ffffff", 6, -2113929217},
                                         TextNumber{"0x-10", 6, -16},
                                         // SWF 4 reads what is not a number as 0.
                                         TextNumber{"", 4, 0}, TextNumber{"abc", 4, 0}));

TEST(Conversions, UndefinedPrintsEmptyBeforeVersion7) {
    EXPECT_EQ(swf::avm1::primitiveToString(Value(), 6), "");
    EXPECT_EQ(swf::avm1::primitiveToString(Value(), 7), "undefined");
    EXPECT_EQ(swf::avm1::primitiveToString(Value::null(), 6), "null");
    EXPECT_EQ(swf::avm1::primitiveToNumber(Value(), 6), 0);
    EXPECT_TRUE(std::isnan(swf::avm1::primitiveToNumber(Value(), 7)));
}

TEST(Conversions, StringsAreNumbersAsBooleansBeforeVersion7) {
    EXPECT_FALSE(swf::avm1::primitiveToBoolean(Value("abc"), 6));
    EXPECT_TRUE(swf::avm1::primitiveToBoolean(Value("abc"), 7));
    EXPECT_FALSE(swf::avm1::primitiveToBoolean(Value("0"), 6));
    EXPECT_TRUE(swf::avm1::primitiveToBoolean(Value("0"), 7));
    EXPECT_TRUE(swf::avm1::primitiveToBoolean(Value("2"), 6));
    EXPECT_FALSE(swf::avm1::primitiveToBoolean(Value(""), 7));
    EXPECT_FALSE(swf::avm1::primitiveToBoolean(Value(NAN), 7));
}

TEST(Conversions, Int32WrapsLikeTheBitOperations) {
    EXPECT_EQ(swf::avm1::toInt32(4294967295.0), -1);
    EXPECT_EQ(swf::avm1::toInt32(2147483648.0), -2147483648);
    EXPECT_EQ(swf::avm1::toInt32(-1.9), -1);
    EXPECT_EQ(swf::avm1::toInt32(NAN), 0);
    EXPECT_EQ(swf::avm1::toInt32(INFINITY), 0);
}

}  // namespace
