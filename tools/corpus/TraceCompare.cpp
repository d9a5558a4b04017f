#include "TraceCompare.h"

#include <charconv>
#include <cmath>

namespace corpus {
namespace {

// A decimal number as traces print it ("-1.5", "2e-7"); not NaN or
// Infinity, which only equal themselves.
std::optional<double> readNumber(std::string_view text) {
    if (text.empty() || text.find_first_of("0123456789") == std::string_view::npos) return {};
    if (text.find_first_not_of("+-.eE0123456789") != std::string_view::npos) return {};
    if (text[0] == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return {};
    return value;
}

// Long lines are cut in the detail so a failure stays one readable line.
std::string quoted(std::string_view line) {
    constexpr size_t kMax = 100;
    std::string out = "\"";
    out += line.substr(0, kMax);
    if (line.size() > kMax) out += "...";
    out += '"';
    return out;
}

}  // namespace

LineMatcher::LineMatcher(std::optional<Approximations> approximations)
    : approximations_(std::move(approximations)) {
    if (approximations_)
        for (const std::string& p : approximations_->numberPatterns) patterns_.emplace_back(p);
}

bool LineMatcher::numbersClose(std::string_view expected, std::string_view actual) const {
    if (expected == actual) return true;
    auto e = readNumber(expected), a = readNumber(actual);
    return e && a && std::fabs(*e - *a) <= approximations_->epsilon;
}

bool LineMatcher::matches(std::string_view expected, std::string_view actual) const {
    if (expected == actual) return true;
    if (!approximations_) return false;
    if (approximations_->bareNumbers && readNumber(expected) && readNumber(actual) &&
        numbersClose(expected, actual))
        return true;
    std::string e(expected), a(actual);
    for (const std::regex& pattern : patterns_)
        if (matchesByPattern(pattern, e, a)) return true;
    return false;
}

// Both lines hold the same number of matches; the text around and between
// them is equal, and so is each match but for the numbers its groups mark.
bool LineMatcher::matchesByPattern(const std::regex& pattern, const std::string& expected,
                                   const std::string& actual) const {
    std::sregex_iterator e(expected.begin(), expected.end(), pattern);
    std::sregex_iterator a(actual.begin(), actual.end(), pattern);
    const std::sregex_iterator end;
    auto eRest = expected.cbegin(), aRest = actual.cbegin();
    bool any = false;
    for (; e != end && a != end; ++e, ++a) {
        const std::smatch &em = *e, &am = *a;
        if (em.size() != am.size()) return false;
        if (std::string(eRest, em[0].first) != std::string(aRest, am[0].first)) return false;
        auto ePos = em[0].first, aPos = am[0].first;
        // The numbers: the groups in order (a group inside an earlier one is
        // part of it), or the whole match.
        bool grouped = false;
        for (size_t g = 1; g < em.size(); ++g) {
            if (!em[g].matched || !am[g].matched) {
                if (em[g].matched != am[g].matched) return false;
                continue;
            }
            if (em[g].first < ePos || am[g].first < aPos) continue;
            if (std::string(ePos, em[g].first) != std::string(aPos, am[g].first)) return false;
            if (!numbersClose(em[g].str(), am[g].str())) return false;
            ePos = em[g].second;
            aPos = am[g].second;
            grouped = true;
        }
        if (!grouped) {
            if (!numbersClose(em[0].str(), am[0].str())) return false;
        } else if (std::string(ePos, em[0].second) != std::string(aPos, am[0].second)) {
            return false;
        }
        eRest = em[0].second;
        aRest = am[0].second;
        any = true;
    }
    if (e != end || a != end || !any) return false;
    return std::string(eRest, expected.cend()) == std::string(aRest, actual.cend());
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

TraceComparison compareTraces(const std::vector<std::string>& expected,
                              const std::vector<std::string>& actual, const LineMatcher& matcher) {
    const size_t common = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < common; ++i) {
        if (matcher.matches(expected[i], actual[i])) continue;
        return {false, "line " + std::to_string(i + 1) + ": expected " + quoted(expected[i]) +
                           ", traced " + quoted(actual[i])};
    }
    if (expected.size() == actual.size()) return {};
    const size_t line = common + 1;
    if (expected.size() > actual.size())
        return {false, "line " + std::to_string(line) + ": expected " + quoted(expected[common]) +
                           ", traced nothing more (" + std::to_string(actual.size()) + " of " +
                           std::to_string(expected.size()) + " lines)"};
    return {false, "line " + std::to_string(line) + ": expected no more lines, traced " +
                       quoted(actual[common]) + " (" + std::to_string(actual.size()) + " lines, " +
                       std::to_string(expected.size()) + " expected)"};
}

}  // namespace corpus
