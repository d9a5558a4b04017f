#include "TestRun.h"

#include <algorithm>
#include <sstream>

#include "MovieLoading.h"
#include "MovieScope.h"
#include "PictureCompare.h"
#include "PixelBuffer.h"
#include "TestDescription.h"
#include "native/NativeImageDecoder.h"
#include "native/PngFile.h"
#include "swf/Error.h"

namespace corpus {
namespace fs = std::filesystem;

namespace {

std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\t' || c == '\r'; }, ' ');
    return text;
}

std::string fileStem(const std::string& testName) {
    std::string stem = testName;
    std::replace(stem.begin(), stem.end(), '/', '_');
    return stem;
}

// The frame a comparison is taken at: a numbered trigger names the frame,
// otherwise it is the test's last frame.
int captureFrame(const ImageComparison& c, const TestDescription& test) {
    return std::max(1, c.trigger.value_or(test.frames));
}

struct ComparisonResult {
    bool passed = true;
    std::string summary;
};

ComparisonResult judge(const ImageComparison& c, const native::RgbaPicture& actual,
                       const native::RgbaPicture& expected, const std::string& stem,
                       const RunSettings& settings) {
    ComparisonResult r;
    std::ostringstream text;
    text << c.name;
    if (actual.width != expected.width || actual.height != expected.height)
        text << " (size " << actual.width << "x" << actual.height << " vs " << expected.width << "x"
             << expected.height << ")";
    const ImageCheck* firstFailed = nullptr;
    for (const ImageCheck& check : c.checks) {
        long outliers = countOutliers(actual, expected, check.tolerance);
        bool ok = outliers <= check.maxOutliers;
        text << (ok ? " " : " FAILED ") << outliers << "/" << check.maxOutliers << "@"
             << check.tolerance;
        if (!ok && !firstFailed) firstFailed = &check;
    }
    r.passed = firstFailed == nullptr;
    r.summary = text.str();
    if (!r.passed && !settings.outDir.empty()) {
        fs::create_directories(settings.outDir);
        std::string base = (settings.outDir / (stem + "." + c.name)).string();
        native::writePngFile(base + ".actual.png", actual);
        if (actual.width == expected.width && actual.height == expected.height)
            native::writePngFile(base + ".diff.png",
                                 differencePicture(actual, expected, firstFailed->tolerance));
    }
    return r;
}

// The test's quality name; anything unknown draws at the default.
swf::Quality qualityNamed(const std::string& name) {
    if (name == "low") return swf::Quality::Low;
    if (name == "medium") return swf::Quality::Medium;
    if (name == "best") return swf::Quality::Best;
    return swf::Quality::High;
}

TestResult compareAll(const TestPlan& plan, std::shared_ptr<const swf::Movie> movie,
                      const RunSettings& settings) {
    const TestDescription& test = plan.test;
    std::vector<const ImageComparison*> order;
    for (const auto& c : test.images) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b) {
        return captureFrame(*a, test) < captureFrame(*b, test);
    });

    TestResult result;
    result.verdict = Verdict::Pass;
    swf::Player player(movie);
    player.setQuality(qualityNamed(test.quality));
    int frame = 1;
    for (const ImageComparison* c : order) {
        native::RgbaPicture expected =
            native::readPngFile((plan.folder / (c->name + ".expected.png")).string());
        for (int target = captureFrame(*c, test); frame < target; ++frame)
            player.advance(player.frameMicroseconds());
        tools::PixelBuffer buffer(expected.width, expected.height);
        player.render(buffer.surface());
        ComparisonResult r =
            judge(*c, native::toRgba(buffer.surface()), expected, fileStem(plan.name), settings);
        if (!r.passed) result.verdict = Verdict::Fail;
        if (!result.detail.empty()) result.detail += "; ";
        result.detail += r.summary;
    }
    return result;
}

}  // namespace

std::string TestResult::serialize() const {
    return std::to_string(int(verdict)) + "\t" + oneLine(detail);
}

TestResult TestResult::deserialize(const std::string& text) {
    TestResult r;
    size_t tab = text.find('\t');
    if (tab != 1 || text[0] < '0' || text[0] > '2') {
        r.verdict = Verdict::Fail;
        r.detail = "unreadable result: " + oneLine(text);
        return r;
    }
    r.verdict = Verdict(text[0] - '0');
    r.detail = text.substr(2);
    return r;
}

TestPlan planTest(const fs::path& folder, const std::string& name) {
    TestPlan plan;
    plan.folder = folder;
    plan.name = name;
    plan.traceTest = fs::exists(folder / "output.txt");
    try {
        auto text = tools::readWholeFile((folder / "test.toml").string());
        plan.test = describeTest(std::string(text.begin(), text.end()));
    } catch (const std::exception& e) {
        // A test that says nothing readable may still have pictures: count it
        // as an image test that cannot run.
        plan.imageTest = true;
        plan.skipReason = std::string("test.toml: ") + e.what();
        plan.traceProblem = plan.skipReason;
        return plan;
    }
    plan.imageTest = !plan.test.images.empty();
    if (!plan.imageTest && !plan.traceTest) return plan;

    try {
        plan.movie = tools::readWholeFile((folder / "test.swf").string());
    } catch (const std::exception& e) {
        plan.skipReason = e.what();
        plan.traceProblem = e.what();
        return plan;
    }
    if (!plan.imageTest) return plan;
    ScopeDecision scope = classifyMovie(plan.movie);
    if (scope.inScope && !plan.test.playerNeeds.empty()) {
        scope.inScope = false;
        scope.reason = "needs " + plan.test.playerNeeds.front();
    }
    plan.inScope = scope.inScope;
    plan.scopeReason = scope.reason;
    if (fs::exists(folder / "input.json")) plan.skipReason = "needs input events";
    return plan;
}

TestResult playTest(const TestPlan& plan, const RunSettings& settings) {
    TestResult result;
    try {
        auto movie = swf::loadMovie(plan.movie, native::nativeImageDecoder());
        return compareAll(plan, movie, settings);
    } catch (const swf::Error& e) {
        result.detail = std::string("engine error: ") + e.what();
    } catch (const std::exception& e) {
        result.detail = e.what();
    }
    return result;
}

}  // namespace corpus
