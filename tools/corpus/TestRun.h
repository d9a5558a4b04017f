#pragma once
// Running one conformance test folder: read its test.toml, decide whether the
// engine's current tier covers it, play the movie and compare its pictures.
// (Its trace is checked in TraceCheck.h.)
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TestDescription.h"

namespace corpus {

enum class Verdict { Pass, Fail, Skip };

// What is known about a test before the engine plays it.
struct TestPlan {
    std::filesystem::path folder;
    std::string name;  // the folder relative to the corpus root
    bool imageTest = false;
    bool inScope = false;
    std::string scopeReason;   // why not in scope
    std::string skipReason;    // set when the test cannot be run here
    bool traceTest = false;    // it has an output.txt
    std::string traceProblem;  // set when its trace cannot be checked (unreadable files)
    TestDescription test;
    std::vector<uint8_t> movie;
};

TestPlan planTest(const std::filesystem::path& folder, const std::string& name);

struct TestResult {
    Verdict verdict = Verdict::Fail;
    std::string detail;  // outliers per comparison, or why it failed

    // One line of text, so a result can cross a process boundary.
    std::string serialize() const;
    static TestResult deserialize(const std::string& text);
};

struct RunSettings {
    std::filesystem::path outDir;  // when set, failing pictures are written here
};

// Plays the movie and compares every picture the test names.
TestResult playTest(const TestPlan& plan, const RunSettings& settings);

}  // namespace corpus
