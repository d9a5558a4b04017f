// Comparing traced lines with a test's expected output: exact lines, numbers
// within a test's epsilon, and the first difference named.
#include <gtest/gtest.h>

#include "TraceCompare.h"

namespace corpus {
namespace {

// The flag with an empty pattern list covers lines that are one number as a whole: with epsilon 5,
// "10" and "12" would match, but "width 10" and "width 12" do not.
Approximations bare(double epsilon) { return {epsilon, true, {}}; }
// With the flag off, epsilon applies only to text one of these regular expressions matches; the
// rest of the line must be equal. A pattern's capture group marks the number, and a pattern
// without groups offers its whole match.
Approximations patterns(double epsilon, std::vector<std::string> p) {
    return {epsilon, false, std::move(p)};
}

// The title becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct LineCase {
    const char* title;
    std::optional<Approximations> approximations;
    const char* expected;
    const char* actual;
    bool matches;
};

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, MatchExactlyOrWithinEpsilonWhereTheTestAllows) {
    const LineCase& c = GetParam();
    // Without approximations (nullopt) the matcher compares the text itself, so 0.3 and
    // 0.30000000000000004 differ.
    EXPECT_EQ(LineMatcher(c.approximations).matches(c.expected, c.actual), c.matches)
        << c.expected << " / " << c.actual;
}

// The decimal point is required, so an integer such as 5 is no match and stays exact even under an
// epsilon of 10.
const std::string kDecimals = R"((\d+\.\d+))";

INSTANTIATE_TEST_SUITE_P(
    Cases, Lines,
    ::testing::Values(
        LineCase{"EqualLines", std::nullopt, "a b", "a b", true},
        LineCase{"NumbersExactWithoutApproximations", std::nullopt, "0.3", "0.30000000000000004",
                 false},
        LineCase{"BareNumberWithinEpsilon", bare(1e-9), "0.3", "0.30000000000000004", true},
        LineCase{"BareNumberAtEpsilon", bare(2), "10", "12", true},
        LineCase{"BareNumberBeyondEpsilon", bare(1.9), "10", "12", false},
        LineCase{"BareNegativeAndExponent", bare(1e-6), "-1e-7", "0", true},
        LineCase{"BareNumbersOnlyWhenTheLineIsOne", bare(5), "width 10", "width 12", false},
        LineCase{"NaNOnlyEqualsItself", bare(5), "NaN", "0", false},
        LineCase{"NaNEqualsItself", bare(5), "NaN", "NaN", true},
        LineCase{"PatternGroupWithinEpsilon", patterns(1e-14, {kDecimals}),
                 "Math.sin(1) = 0.8414709848078965", "Math.sin(1) = 0.8414709848078966", true},
        LineCase{"PatternGroupBeyondEpsilon", patterns(1e-14, {kDecimals}), "x = 0.84147",
                 "x = 0.84148", false},
        LineCase{"PatternLeavesIntegersExact", patterns(10, {kDecimals}), "n = 5", "n = 6", false},
        LineCase{"TextAroundNumbersMustBeEqual", patterns(1, {kDecimals}), "a 1.5", "b 1.5", false},
        LineCase{"EveryNumberOnTheLineIsChecked", patterns(0.01, {kDecimals}), "1.5, 2.5",
                 "1.501, 2.6", false},
        LineCase{"EveryNumberWithinEpsilon", patterns(0.01, {kDecimals}), "1.5, 2.5",
                 "1.501, 2.499", true},
        LineCase{"TextInsideTheMatchMustBeEqual", patterns(0.001, {R"(angle=([\d.]+))"}),
                 "blur angle=45 q=1", "blur angle=45.0004 q=1", true},
        LineCase{"TextAfterTheMatchMustBeEqual", patterns(0.001, {R"(angle=([\d.]+))"}),
                 "blur angle=45 q=1", "blur angle=45 q=2", false},
        LineCase{"CapturedTextThatIsNoNumberIsExact", patterns(1, {"angle (.+)"}), "angle abc",
                 "angle abd", false},
        LineCase{"WholeMatchWithoutGroups", patterns(1, {R"(\d+)"}), "x 10 y 20", "x 11 y 20",
                 true},
        LineCase{"SameNumberOfMatches", patterns(1, {R"(\d+)"}), "x 10", "x 10 11", false},
        LineCase{"AnyPatternMayMatch", patterns(1, {"nothing here", R"(\d+)"}), "x 10", "x 11",
                 true}),
    [](const auto& info) { return std::string(info.param.title); });

// A line end closes a line and does not open another, so "a\r\nb\n" gives two lines and "\n" gives
// one empty line, while empty input gives none. Empty lines in the middle are kept, because
// dropping them would shift the line numbers of a comparison.
TEST(SplitLines, SplitsAtLineEndsWithOrWithoutCarriageReturns) {
    EXPECT_EQ(splitLines(""), std::vector<std::string>{});
    EXPECT_EQ(splitLines("a\r\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(splitLines("\n"), std::vector<std::string>{""});
}

TEST(CompareTraces, NamesTheFirstDifferingLine) {
    using Lines = std::vector<std::string>;
    LineMatcher exact;
    struct Case {
        Lines expected, actual;
        bool passed;
        std::string detail;
    } cases[] = {
        {{"a", "b"}, {"a", "b"}, true, ""},
        {{}, {}, true, ""},
        {{"a", "b", "c"}, {"a", "x", "y"}, false, R"(line 2: expected "b", traced "x")"},
        {{"a", "b"}, {"a"}, false, R"(line 2: expected "b", traced nothing more (1 of 2 lines))"},
        {{"a"},
         {"a", "b", "c"},
         false,
         R"(line 2: expected no more lines, traced "b" (3 lines, 1 expected))"},
        {{"a"}, {}, false, R"(line 1: expected "a", traced nothing more (0 of 1 lines))"},
    };
    for (const Case& c : cases) {
        TraceComparison r = compareTraces(c.expected, c.actual, exact);
        EXPECT_EQ(r.passed, c.passed) << c.detail;
        EXPECT_EQ(r.detail, c.detail);
    }
    // A difference inside a very long line must still give a short message, so the 300 characters
    // cannot be quoted in full.
    TraceComparison longLine = compareTraces({std::string(300, 'x')}, {"y"}, exact);
    EXPECT_LT(longLine.detail.size(), 140u) << longLine.detail;
}

// The pattern is compiled when the matcher is built, so a bad one shows up before any line is
// compared.
TEST(LineMatcher, RefusesAPatternThatIsNoRegularExpression) {
    EXPECT_THROW(LineMatcher(patterns(1, {"(unclosed"})), std::regex_error);
}

}  // namespace
}  // namespace corpus
