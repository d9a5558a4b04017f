#include "TraceCheck.h"

#include <filesystem>
#include <regex>

#include "InputScript.h"
#include "MovieLoading.h"
#include "TraceCompare.h"
#include "TraceRun.h"
#include "swf/Error.h"

namespace corpus {
namespace {

std::string textOf(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes = tools::readWholeFile(file.string());
    return std::string(bytes.begin(), bytes.end());
}

// num_ticks steps the clock by one frame's length a tick (the simulated clock
// always meets the frame rate, so sleep_to_meet_frame_rate changes nothing).
tools::TraceSchedule scheduleOf(const TestDescription& test) {
    tools::TraceSchedule schedule;
    if (test.countsTicks) {
        schedule.unit = tools::TraceSchedule::Unit::Ticks;
        schedule.count = test.frames;
    } else {
        schedule.count = std::max(1, test.frames);
    }
    // The suite's traces were taken with the wall clock standing at
    // 2001-02-03 04:05:06 in a zone 5 h 45 min ahead of UTC.
    schedule.wallClock = native::StoppedClock{981152406000.0, 345 * 60000.0};
    return schedule;
}

}  // namespace

TestResult checkTrace(const TestPlan& plan) {
    TestResult result;
    if (!plan.traceProblem.empty()) {
        result.detail = plan.traceProblem;
        return result;
    }
    try {
        std::vector<std::string> expected = splitLines(textOf(plan.folder / "output.txt"));
        std::optional<tools::InputScript> input;
        if (std::filesystem::exists(plan.folder / "input.json"))
            input = tools::readInputScript(textOf(plan.folder / "input.json"));
        LineMatcher matcher(plan.test.approximations);

        std::string traced;
        tools::runTrace(plan.movie, scheduleOf(plan.test), input ? &*input : nullptr,
                        [&](std::string_view line) {
                            traced += line;
                            traced += '\n';
                        });
        TraceComparison c = compareTraces(expected, splitLines(traced), matcher);
        result.verdict = c.passed ? Verdict::Pass : Verdict::Fail;
        result.detail = c.detail;
    } catch (const swf::Error& e) {
        result.detail = std::string("engine error: ") + e.what();
    } catch (const std::regex_error& e) {
        result.detail = std::string("approximations: bad number pattern: ") + e.what();
    } catch (const std::exception& e) {
        result.detail = e.what();
    }
    return result;
}

}  // namespace corpus
