// The corpus runner over a small corpus made here: verdicts, scope, skips,
// numbered triggers, the rate and its minimum, failure pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CommandRunner.h"
#include "TestMovies.h"
#include "support/SwfWriter.h"
#include "native/PngFile.h"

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

std::vector<uint8_t> scriptedMovie() {
    testing_support::SwfWriter w(6, kStageWidth * 20, kStageHeight * 20);
    w.backgroundColor({0x33, 0x66, 0x99, 255});
    w.doAction(testing_support::ActionBuilder().pushString("hello").trace());
    w.showFrame();
    return w.bytes();
}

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
                                                 {"--bogus"},
                                                 {"--filter"}}) {
        EXPECT_EQ(run(args).exitCode, 2) << args[0];
    }
    EXPECT_EQ(runCommand(kRunner, {corpus.file("nothing-here")}).exitCode, 2);
}

}  // namespace
}  // namespace tools_tests
