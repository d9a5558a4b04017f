// Reading test.toml: the TOML forms the corpus uses and the refusals.
#include <gtest/gtest.h>

#include "TestDescription.h"

namespace corpus {
namespace {

// One image comparison as it should be read. The trigger is empty when the description sets none,
// which differs from a trigger of 0.
struct Expected {
    std::string name;
    std::optional<int> trigger;
    std::vector<ImageCheck> checks;
};

// A description text and what reading it must give. The last two fields have defaults, so a row
// names them only when it expects unmet player needs or a quality other than high.
struct DescribeCase {
    const char* title;
    const char* toml;
    int frames;
    bool countsTicks;
    std::vector<Expected> images;
    std::vector<std::string> needs = {};
    std::string quality = "high";
};

class Describe : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(Describe, ReadsFramesComparisonsAndChecks) {
    const DescribeCase& c = GetParam();
    // The function takes the TOML text itself, not a path, so no files are involved.
    TestDescription d = describeTest(c.toml);
    EXPECT_EQ(d.frames, c.frames);
    EXPECT_EQ(d.countsTicks, c.countsTicks);
    EXPECT_EQ(d.playerNeeds, c.needs);
    EXPECT_EQ(d.quality, c.quality);
    // Fatal, since the loop indexes both lists by the same i. Images must also come in the
    // expected order.
    ASSERT_EQ(d.images.size(), c.images.size());
    for (size_t i = 0; i < c.images.size(); ++i) {
        EXPECT_EQ(d.images[i].name, c.images[i].name);
        EXPECT_EQ(d.images[i].trigger, c.images[i].trigger) << c.images[i].name;
        EXPECT_EQ(d.images[i].checks, c.images[i].checks) << c.images[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Describe,
    ::testing::Values(
        DescribeCase{"PlainTable",
                     "num_frames = 1\n\n[image_comparisons.output]\ntolerance = 2\n",
                     1,
                     false,
                     {{"output", std::nullopt, {{2, 0}}}}},
        DescribeCase{"TicksQuotedNamesDottedTriggersAndCheckArrays",
                     "num_ticks = 3\r\n"
                     "image_comparisons.\"output.01\".trigger = 1\r\n"
                     "image_comparisons.'output.02'.trigger = 2\r\n"
                     "[[image_comparisons.\"output.01\".checks]]\r\nmax_outliers = 8\r\n"
                     "[[image_comparisons.\"output.01\".checks]]\r\ntolerance = 64\r\n",
                     3,
                     true,
                     {{"output.01", 1, {{0, 8}, {64, 0}}}, {"output.02", 2, {{0, 0}}}}},
        DescribeCase{"CommentsInlineTablesArraysAndOtherSections",
                     "# header comment\n"
                     "num_frames = 50 # trailing\n"
                     "[image_comparisons.\"output.5\"]\n"
                     "trigger = 5\ntolerance = 1_0\nmax_outliers = +300\n"
                     "[player_options]\n"
                     "with_renderer = { optional = false, quality = \"low\" } # a comment\n"
                     "note = \"# not a comment\"\n"
                     "viewport_dimensions = {\n  width = 200,\n  height = 200 }\n"
                     "[approximations]\nepsilon = 1e-9\nnumber_patterns = [\n"
                     "  \"\\\\d+\\\"\",  # escaped\n  'raw\\d',\n]\n"
                     "[[compilers]]\ntype = \"Rascal\"\nscripts = [\"test.as\"]\n"
                     "stage_rect = { x_min = 0.0, y_min = -1.5, x_max = inf }\n",
                     50,
                     false,
                     {{"output.5", 5, {{10, 300}}}},
                     {},
                     "low"},
        DescribeCase{"TraceOnlyTestHasNoComparisons",
                     "num_frames = 7\n[player_options]\nwith_audio = true\n",
                     7,
                     false,
                     {}},
        DescribeCase{"ComparisonWithoutNumbersIsOneExactCheck",
                     "num_frames = 2\nimage_comparisons.output.trigger = 1\n",
                     2,
                     false,
                     {{"output", 1, {{0, 0}}}}},
        DescribeCase{"PlayerNeedsTheEngineCannotMeet",
                     "[image_comparisons.output]\n[player_options]\nwith_video = true\n"
                     "with_default_font = false\nuse_network = true\n",
                     1,
                     false,
                     {{"output", std::nullopt, {{0, 0}}}},
                     {"with_video", "use_network"}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(DescribeApproximations, ReadsEpsilonBareNumbersAndPatterns) {
    // Without the section the optional stays empty, so a caller can tell "no approximation" from
    // one with default values.
    EXPECT_FALSE(describeTest("num_frames = 1\n").approximations);
    // The pattern is escaped twice. The C++ literal turns four backslashes into two, and the TOML
    // string turns those into one, which leaves the \d of the raw string expected below.
    TestDescription plain = describeTest(
        "num_frames = 1\n[approximations]\nnumber_patterns = [\"(\\\\d+\\\\.\\\\d+)\"]\n"
        "epsilon = 1e-14 # roughly 50 ulps\n");
    ASSERT_TRUE(plain.approximations);
    EXPECT_EQ(plain.approximations->epsilon, 1e-14);
    EXPECT_FALSE(plain.approximations->bareNumbers);
    EXPECT_EQ(plain.approximations->numberPatterns, std::vector<std::string>{R"((\d+\.\d+))"});
    TestDescription bare =
        describeTest("num_frames = 1\n[approximations]\nbare_numbers = true\nepsilon = 5\n");
    ASSERT_TRUE(bare.approximations);
    // The text has the integer 5, so whole numbers must be accepted where a fraction is usual.
    EXPECT_EQ(bare.approximations->epsilon, 5.0);
    EXPECT_TRUE(bare.approximations->bareNumbers);
    EXPECT_TRUE(bare.approximations->numberPatterns.empty());
}

// A text that must be refused. The message is a fragment, with the line number included where the
// position matters.
struct RefusalCase {
    const char* title;
    const char* toml;
    const char* message;  // part of the error text
};

class Refuse : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refuse, ThrowsTomlErrorNamingTheProblem) {
    const RefusalCase& c = GetParam();
    try {
        describeTest(c.toml);
        // Reached only when the text was accepted. It returns from the test without throwing, so
        // the handler below does not see it. Exceptions other than TomlError escape and fail the
        // case as well.
        FAIL() << "accepted: " << c.toml;
    } catch (const TomlError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refuse,
    ::testing::Values(
        RefusalCase{"MissingValue", "num_frames = 1\nnum_ticks =\n", "line 2: expected a value"},
        RefusalCase{"UnclosedHeader", "[image_comparisons.output\n", "line 1: expected ']'"},
        RefusalCase{"KeyTwice", "a = 1\n\na = 2\n", "line 3: 'a' is defined twice"},
        RefusalCase{"TableOverValue", "image_comparisons = 3\n[image_comparisons.output]\n",
                    "line 2: 'image_comparisons' is already a value"},
        RefusalCase{"UnterminatedArray", "x = [1, 2\n", "unterminated array"},
        RefusalCase{"UnterminatedString", "x = \"abc\ny = 1\n", "line 1: unterminated string"},
        RefusalCase{"TextAfterValue", "x = 1 2\n", "line 1: unexpected text"},
        RefusalCase{"Date", "when = 1979-05-27\n", "dates are not supported"},
        RefusalCase{"MultiLineString", "x = \"\"\"a\nb\"\"\"\n", "multi-line strings"},
        RefusalCase{"DeepNesting",
                    "x = [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\n",
                    "nested too deeply"},
        RefusalCase{"FramesNotANumber", "num_frames = \"ten\"\n", "num_frames must be an integer"},
        RefusalCase{"ToleranceOutOfRange", "[image_comparisons.output]\ntolerance = 256\n",
                    "tolerance must be an integer from 0 to 255"},
        RefusalCase{"ChecksNotTables", "[image_comparisons.output]\nchecks = [1]\n",
                    "checks of output must be an array of tables"},
        RefusalCase{"ComparisonNotATable", "image_comparisons.output = 1\n",
                    "image_comparisons.output must be a table"},
        RefusalCase{"EpsilonNotANumber", "[approximations]\nepsilon = \"small\"\n",
                    "approximations.epsilon must be a number"},
        RefusalCase{"NegativeEpsilon", "[approximations]\nepsilon = -1.0\n",
                    "must not be negative"},
        RefusalCase{"PatternsNotStrings", "[approximations]\nnumber_patterns = [1]\n",
                    "number_patterns must be an array of strings"}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace corpus
