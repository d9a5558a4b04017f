// The corpus runner over a small corpus made here: verdicts, scope, skips,
// numbered triggers, trace checks, both rates and their minimums, failure
// pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CommandRunner.h"
#include "TestMovies.h"
#include "native/PngFile.h"
#include "support/SwfWriter.h"

namespace tools_tests {
namespace {

namespace fs = std::filesystem;
const std::string kRunner = CORPUS_RUNNER_PATH;

// The stage of the blinking square movie: left half red or not.
native::RgbaPicture stage(bool redLeft) {
    native::RgbaPicture p{kStageWidth, kStageHeight, {}};
    for (int y = 0; y < kStageHeight; ++y)
        for (int x = 0; x < kStageWidth; ++x) {
            bool red = redLeft && x < 20;
            p.rgba.insert(p.rgba.end(), {uint8_t(red ? 255 : 0x33), uint8_t(red ? 0 : 0x66),
                                         uint8_t(red ? 0 : 0x99), 255});
        }
    return p;
}

// A movie of one frame a word, each frame tracing its word.
std::vector<uint8_t> tracingMovie(const std::vector<std::string>& words) {
    testing_support::SwfWriter w(6, kStageWidth * 20, kStageHeight * 20);
    w.backgroundColor({0x33, 0x66, 0x99, 255});
    for (const std::string& word : words) {
        w.doAction(testing_support::ActionBuilder().pushString(word).trace());
        w.showFrame();
    }
    return w.bytes();
}

std::vector<uint8_t> scriptedMovie() { return tracingMovie({"hello"}); }

class CorpusRunner : public ::testing::Test {
protected:
    ScratchDir corpus;

    void addTest(const std::string& name, const std::string& toml,
                 const std::vector<std::pair<std::string, bool>>& pictures,
                 const std::vector<uint8_t>& movie = blinkingSquareMovie()) {
        fs::path folder = corpus.path() / name;
        fs::create_directories(folder);
        std::ofstream(folder / "test.toml") << toml;
        writeBytes((folder / "test.swf").string(), movie);
        for (const auto& [picture, redLeft] : pictures)
            native::writePngFile((folder / (picture + ".expected.png")).string(), stage(redLeft));
    }

    void SetUp() override {
        addTest("visual/match", "num_frames = 2\n[image_comparisons.output]\ntolerance = 1\n",
                {{"output", true}});
        addTest("visual/mismatch", "num_frames = 1\n[image_comparisons.output]\ntolerance = 1\n",
                {{"output", true}});
        addTest("visual/tolerated",
                "num_frames = 1\n[image_comparisons.output]\nmax_outliers = 600\n",
                {{"output", true}});
        addTest("timeline/triggered",
                "num_frames = 3\nimage_comparisons.\"output.02\".trigger = 2\n"
                "[image_comparisons.output]\n",
                {{"output.02", true}, {"output", false}});
        addTest("avm1/scripted", "num_frames = 1\n[image_comparisons.output]\n",
                {{"output", false}}, scriptedMovie());
        addTest("avm1/input", "num_ticks = 1\n[image_comparisons.output]\n", {{"output", false}});
        std::ofstream(corpus.path() / "avm1/input/input.json") << "[]\n";
        addTest("avm1/trace_only", "num_frames = 1\n", {});

        // Trace checks: the scripted image test above, and tests judged by trace alone.
        addOutput("avm1/scripted", "hello\n");
        addTest("avm1/trace_frames", "num_frames = 2\n", {}, tracingMovie({"one", "two", "three"}));
        addOutput("avm1/trace_frames", "one\r\ntwo\r\n");
        addTest("avm1/trace_differs", "num_frames = 3\n", {},
                tracingMovie({"one", "two", "three"}));
        addOutput("avm1/trace_differs", "one\nthree\nthree\n");
        addTest("avm1/trace_ticks", "num_ticks = 1\n", {}, tracingMovie({"one", "two", "three"}));
        addOutput("avm1/trace_ticks", "one\ntwo\n");
        addTest("avm1/trace_numbers",
                "num_frames = 1\n[approximations]\nbare_numbers = true\n"
                "epsilon = 0.01\n",
                {}, tracingMovie({"0.5"}));
        addOutput("avm1/trace_numbers", "0.501\n");
        addTest("avm1/trace_input", "num_frames = 2\n", {}, tracingMovie({"one", "two"}));
        addOutput("avm1/trace_input", "one\ntwo\n");
        std::ofstream(corpus.path() / "avm1/trace_input/input.json")
            << R"([{"type": "KeyDown", "key": "Tab"}, {"type": "Wait"},)"
            << R"( {"type": "TextControl", "code": "Paste"}])";
    }

    void addOutput(const std::string& name, const std::string& text) {
        std::ofstream(corpus.path() / name / "output.txt") << text;
    }

    CommandResult run(std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), corpus.path().string());
        return runCommand(kRunner, extra);
    }
};

TEST_F(CorpusRunner, PrintsAVerdictForEachImageTestAndTheRateInScope) {
    CommandResult r = run({"--verbose"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto has = [&](const std::string& text) {
        EXPECT_NE(r.out.find(text), std::string::npos) << "missing: " << text << "\n" << r.out;
    };
    has("PASS  visual/match  output 0/0@1\n");
    has("FAIL  visual/mismatch  output FAILED 600/0@1\n");
    has("PASS  visual/tolerated  output 600/600@0\n");
    has("PASS  timeline/triggered  output.02 0/0@0; output 0/0@0\n");
    has("PASS  avm1/scripted  [out of scope]  output 0/0@0  (scope: action 0x96)\n");
    has("SKIP  avm1/input  needs input events\n");
    EXPECT_EQ(r.out.find("trace_only"), std::string::npos) << r.out;
    has("in scope: 3/4 passed; out of scope: 1/1 passed; 1 skipped\ncorpus rate: 75.0%\n");
}

TEST_F(CorpusRunner, ChecksTheTraceOfEveryTestWithAnOutputAndItsRate) {
    CommandResult r = run();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto has = [&](const std::string& text) {
        EXPECT_NE(r.out.find(text), std::string::npos) << "missing: " << text << "\n" << r.out;
    };
    has("PASS  avm1/scripted  [trace]\n");
    has("PASS  avm1/trace_frames  [trace]\n");
    has("FAIL  avm1/trace_differs  [trace]  line 2: expected \"three\", traced \"two\"\n");
    has("PASS  avm1/trace_ticks  [trace]\n");
    has("PASS  avm1/trace_numbers  [trace]\n");
    has("PASS  avm1/trace_input  [trace]\n");
    EXPECT_EQ(r.out.find("visual/match  [trace]"), std::string::npos) << r.out;
    has("corpus rate: 75.0%\ntraces: 5/6 passed\ntrace rate: 83.3%\n");
}

TEST_F(CorpusRunner, EachRateIsHeldAtItsOwnMinimum) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;  // in the output when below a minimum
    } cases[] = {
        {{"--min-rate", "75", "--min-trace-rate", "83.3"}, 0, nullptr},
        {{"--min-trace-rate", "83.4"}, 1, "below the minimum trace rate of 83.4%"},
        {{"--min-rate", "75", "--min-trace-rate", "90"}, 1, "below the minimum trace rate"},
        {{"--min-rate", "80", "--min-trace-rate", "50"}, 1, "below the minimum rate of 80%"},
    };
    for (const Case& c : cases) {
        CommandResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1] << r.out;
        if (c.says)
            EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        else
            EXPECT_EQ(r.out.find("below the minimum"), std::string::npos) << r.out;
    }
}

TEST_F(CorpusRunner, MinimumRateDecidesTheExitCode) {
    EXPECT_EQ(run({"--min-rate", "75"}).exitCode, 0);
    CommandResult below = run({"--min-rate", "75.1"});
    EXPECT_EQ(below.exitCode, 1);
    EXPECT_NE(below.out.find("below the minimum rate"), std::string::npos) << below.out;
}

TEST_F(CorpusRunner, FilterPicksTestsAndOutDirKeepsFailingPictures) {
    ScratchDir out;
    CommandResult r = run({"--filter", "mismatch", "--out-dir", out.path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("visual/match"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("corpus rate: 0.0%"), std::string::npos) << r.out;
    native::RgbaPicture actual = native::readPngFile(out.file("visual_mismatch.output.actual.png"));
    EXPECT_EQ(actual.rgba, stage(false).rgba);
    EXPECT_TRUE(fs::exists(out.file("visual_mismatch.output.diff.png")));
}

TEST_F(CorpusRunner, BadArgumentsExitWithTwo) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--min-rate", "abc"},
                                                 {"--min-rate", "101"},
                                                 {"--min-trace-rate", "-1"},
                                                 {"--min-trace-rate"},
                                                 {"--bogus"},
                                                 {"--filter"}}) {
        EXPECT_EQ(run(args).exitCode, 2) << args[0];
    }
    EXPECT_EQ(runCommand(kRunner, {corpus.file("nothing-here")}).exitCode, 2);
}

}  // namespace
}  // namespace tools_tests
