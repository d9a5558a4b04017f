// Running a test in a child process: its output comes back, and a crash, a
// hang or an escaping exception becomes a failure instead of ending the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "Isolation.h"

namespace corpus {
namespace {

TEST(RunIsolated, ReturnsWhatTheChildProduced) {
    std::string big(100000, 'x');  // more than a pipe holds at once
    IsolatedResult r = runIsolated([&] { return big; }, 30);
    EXPECT_TRUE(r.finished) << r.failure;
    EXPECT_EQ(r.output, big);
}

TEST(RunIsolated, TurnsCrashesHangsAndExceptionsIntoFailures) {
    struct Case {
        const char* title;
        std::function<std::string()> work;
        const char* failure;
    } cases[] = {
        {"crash",
         [] {
             std::abort();
             return std::string();
         },
         "crashed (signal 6)"},
        {"hang",
         [] {
             for (;;) pause();
             return std::string();
         },
         "timed out after 1 s"},
        {"exception", []() -> std::string { throw std::runtime_error("bad movie"); },
         "uncaught exception: bad movie"},
    };
    for (const Case& c : cases) {
        IsolatedResult r = runIsolated(c.work, 1);
        EXPECT_FALSE(r.finished) << c.title;
        EXPECT_EQ(r.failure, c.failure) << c.title;
    }
}

}  // namespace
}  // namespace corpus
