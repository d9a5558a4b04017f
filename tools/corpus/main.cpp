// corpus_runner: plays the conformance corpus's image tests and reports the
// pass rate over the tests the engine's current tier covers.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Isolation.h"
#include "TestRun.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: corpus_runner [CORPUS_DIR] [--filter SUBSTRING] [--out-dir DIR] [--min-rate PERCENT]\n"
    "                     [--timeout SECONDS] [--verbose]\n"
    "CORPUS_DIR defaults to ../shared/corpus. Prints PASS/FAIL/SKIP per image test and the\n"
    "pass rate (percent) over the tests in scope; --min-rate makes a lower rate exit 1.\n"
    "Each comparison shows OUTLIERS/MAX@TOLERANCE per check. --out-dir keeps the drawn\n"
    "picture and a difference picture (red = outlier) of each failing comparison.\n"
    "--verbose also prints why each test out of scope is out of scope.\n";

struct Options {
    fs::path corpus = "../shared/corpus";
    std::string filter;
    fs::path outDir;
    double minRate = -1;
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

    Tally inScope, outOfScope;
    int skipped = 0;
    corpus::RunSettings settings{o.outDir};
    for (const std::string& name : findTests(o.corpus)) {
        if (name.find(o.filter) == std::string::npos) continue;
        corpus::TestPlan plan = corpus::planTest(o.corpus / name, name);
        if (!plan.imageTest) continue;
        corpus::TestResult result;
        if (!plan.skipReason.empty()) {
            result.verdict = corpus::Verdict::Skip;
            result.detail = plan.skipReason;
        } else {
            corpus::IsolatedResult run = corpus::runIsolated(
                [&] { return corpus::playTest(plan, settings).serialize(); }, o.timeoutSeconds);
            if (run.finished) {
                result = corpus::TestResult::deserialize(run.output);
            } else {
                result.verdict = corpus::Verdict::Fail;
                result.detail = run.failure;
            }
        }

        const char* word = result.verdict == corpus::Verdict::Pass   ? "PASS"
                           : result.verdict == corpus::Verdict::Fail ? "FAIL"
                                                                     : "SKIP";
        std::cout << word << "  " << name;
        if (!plan.inScope) std::cout << "  [out of scope]";
        if (plan.imageTest && plan.test.quality != "high")
            std::cout << "  [" << plan.test.quality << " quality]";
        if (!result.detail.empty()) std::cout << "  " << result.detail;
        if (!plan.inScope && o.verbose) std::cout << "  (scope: " << plan.scopeReason << ")";
        std::cout << std::endl;

        if (result.verdict == corpus::Verdict::Skip) {
            ++skipped;
            continue;
        }
        Tally& tally = plan.inScope ? inScope : outOfScope;
        (result.verdict == corpus::Verdict::Pass ? tally.passed : tally.failed)++;
    }

    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", inScope.rate());
    std::cout << "in scope: " << inScope.passed << "/" << inScope.total() << " passed; "
              << "out of scope: " << outOfScope.passed << "/" << outOfScope.total() << " passed; "
              << skipped << " skipped\n"
              << "corpus rate: " << rate << "%\n";
    if (o.minRate >= 0 && inScope.rate() + 1e-9 < o.minRate) {
        std::cout << "below the minimum rate of " << o.minRate << "%\n";
        return 1;
    }
    return 0;
}
