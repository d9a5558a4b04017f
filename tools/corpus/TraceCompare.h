#pragma once
// Comparing what a movie traced with a test's output.txt, line by line,
// allowing numbers to differ a little where the test says so.
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace corpus {

// A test's [approximations]: numbers may differ by up to `epsilon`. With
// `bareNumbers`, a line that is one number is compared as a number; each
// pattern (a regular expression) marks numbers inside lines: its capture
// groups, or its whole match when it has none. Everything else on a line
// must be equal.
struct Approximations {
    double epsilon = 0;
    bool bareNumbers = false;
    std::vector<std::string> numberPatterns;
};

class LineMatcher {
public:
    // Throws std::regex_error for a pattern that is not a regular expression.
    explicit LineMatcher(std::optional<Approximations> approximations = std::nullopt);
    bool matches(std::string_view expected, std::string_view actual) const;

private:
    bool matchesByPattern(const std::regex& pattern, const std::string& expected,
                          const std::string& actual) const;
    bool numbersClose(std::string_view expected, std::string_view actual) const;

    std::optional<Approximations> approximations_;
    std::vector<std::regex> patterns_;
};

// The lines of a text: split at line ends ("\n" or "\r\n"); a last line end
// starts no further line.
std::vector<std::string> splitLines(std::string_view text);

struct TraceComparison {
    bool passed = true;
    std::string detail;  // the first differing line, when not passed
};

TraceComparison compareTraces(const std::vector<std::string>& expected,
                              const std::vector<std::string>& actual, const LineMatcher& matcher);

}  // namespace corpus
