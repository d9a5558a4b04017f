// corpus_runner: plays the conformance corpus's tests and reports two rates:
// pictures, over the image tests the engine's current tier covers, and
// traces, over every test with an expected output.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "Isolation.h"
#include "TestRun.h"
#include "TraceCheck.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: corpus_runner [CORPUS_DIR] [--filter SUBSTRING] [--out-dir DIR] [--min-rate PERCENT]\n"
    "                     [--min-trace-rate PERCENT] [--timeout SECONDS] [--verbose]\n"
    "CORPUS_DIR defaults to ../shared/corpus. Prints PASS/FAIL/SKIP per image test and the\n"
    "pass rate (percent) over the tests in scope; --min-rate makes a lower rate exit 1.\n"
    "Each test with an output.txt is played for its trace too (a PASS/FAIL line marked\n"
    "[trace], with the first differing line); the trace rate is over all of them, and\n"
    "--min-trace-rate makes a lower one exit 1.\n"
    "Each comparison shows OUTLIERS/MAX@TOLERANCE per check. --out-dir keeps the drawn\n"
    "picture and a difference picture (red = outlier) of each failing comparison.\n"
    "--verbose also prints why each test out of scope is out of scope.\n";

struct Options {
    fs::path corpus = "../shared/corpus";
    std::string filter;
    fs::path outDir;
    double minRate = -1;
    double minTraceRate = -1;
    int timeoutSeconds = 60;
    bool verbose = false;
};

bool parseNumber(const std::string& text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseOptions(int argc, char** argv, Options& o) {
    bool corpusSeen = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        double number = 0;
        if (arg == "--filter" && hasValue) {
            o.filter = argv[++i];
        } else if (arg == "--out-dir" && hasValue) {
            o.outDir = argv[++i];
        } else if (arg == "--min-rate" && hasValue && parseNumber(argv[i + 1], number) &&
                   number >= 0 && number <= 100) {
            o.minRate = number;
            ++i;
        } else if (arg == "--min-trace-rate" && hasValue && parseNumber(argv[i + 1], number) &&
                   number >= 0 && number <= 100) {
            o.minTraceRate = number;
            ++i;
        } else if (arg == "--timeout" && hasValue && parseNumber(argv[i + 1], number) &&
                   number >= 1 && number <= 3600) {
            o.timeoutSeconds = int(number);
            ++i;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (!arg.empty() && arg[0] != '-' && !corpusSeen) {
            o.corpus = arg;
            corpusSeen = true;
        } else {
            std::cerr << "corpus_runner: bad argument: " << arg << '\n';
            return false;
        }
    }
    return true;
}

// Test folders (those holding a test.toml), relative to the corpus root, sorted.
std::vector<std::string> findTests(const fs::path& corpus) {
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(corpus);
         it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file() && it->path().filename() == "test.toml")
            names.push_back(it->path().parent_path().lexically_relative(corpus).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Tally {
    int passed = 0, failed = 0;
    int total() const { return passed + failed; }
    double rate() const { return total() ? 100.0 * passed / total() : 0.0; }
};

const char* verdictWord(corpus::Verdict v) {
    return v == corpus::Verdict::Pass ? "PASS" : v == corpus::Verdict::Fail ? "FAIL" : "SKIP";
}

std::string percent(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", rate);
    return text;
}

// The check in a child process; a crash or a hang fails the test.
corpus::TestResult isolated(const std::function<corpus::TestResult()>& check, int timeoutSeconds) {
    corpus::IsolatedResult run =
        corpus::runIsolated([&] { return check().serialize(); }, timeoutSeconds);
    if (run.finished) return corpus::TestResult::deserialize(run.output);
    corpus::TestResult failed;
    failed.verdict = corpus::Verdict::Fail;
    failed.detail = run.failure;
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::cerr << kUsage;
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(o.corpus, ec)) {
        std::cerr << "corpus_runner: no corpus folder at " << o.corpus << '\n';
        return 2;
    }

    Tally inScope, outOfScope, traces;
    int skipped = 0;
    corpus::RunSettings settings{o.outDir};
    for (const std::string& name : findTests(o.corpus)) {
        if (name.find(o.filter) == std::string::npos) continue;
        corpus::TestPlan plan = corpus::planTest(o.corpus / name, name);
        if (plan.imageTest) {
            corpus::TestResult result;
            if (!plan.skipReason.empty()) {
                result.verdict = corpus::Verdict::Skip;
                result.detail = plan.skipReason;
            } else {
                result =
                    isolated([&] { return corpus::playTest(plan, settings); }, o.timeoutSeconds);
            }
            std::cout << verdictWord(result.verdict) << "  " << name;
            if (!plan.inScope) std::cout << "  [out of scope]";
            if (plan.test.quality != "high") std::cout << "  [" << plan.test.quality << " quality]";
            if (!result.detail.empty()) std::cout << "  " << result.detail;
            if (!plan.inScope && o.verbose) std::cout << "  (scope: " << plan.scopeReason << ")";
            std::cout << std::endl;

            if (result.verdict == corpus::Verdict::Skip) {
                ++skipped;
            } else {
                Tally& tally = plan.inScope ? inScope : outOfScope;
                (result.verdict == corpus::Verdict::Pass ? tally.passed : tally.failed)++;
            }
        }
        if (plan.traceTest) {
            corpus::TestResult result =
                isolated([&] { return corpus::checkTrace(plan); }, o.timeoutSeconds);
            if (result.verdict == corpus::Verdict::Skip) result.verdict = corpus::Verdict::Fail;
            std::cout << verdictWord(result.verdict) << "  " << name << "  [trace]";
            if (!result.detail.empty()) std::cout << "  " << result.detail;
            std::cout << std::endl;
            (result.verdict == corpus::Verdict::Pass ? traces.passed : traces.failed)++;
        }
    }

    std::cout << "in scope: " << inScope.passed << "/" << inScope.total() << " passed; "
              << "out of scope: " << outOfScope.passed << "/" << outOfScope.total() << " passed; "
              << skipped << " skipped\n"
              << "corpus rate: " << percent(inScope.rate()) << "%\n"
              << "traces: " << traces.passed << "/" << traces.total() << " passed\n"
              << "trace rate: " << percent(traces.rate()) << "%\n";
    int status = 0;
    if (o.minRate >= 0 && inScope.rate() + 1e-9 < o.minRate) {
        std::cout << "below the minimum rate of " << o.minRate << "%\n";
        status = 1;
    }
    if (o.minTraceRate >= 0 && traces.rate() + 1e-9 < o.minTraceRate) {
        std::cout << "below the minimum trace rate of " << o.minTraceRate << "%\n";
        status = 1;
    }
    return status;
}
