#pragma once
// Runs one test in a child process, so an engine crash or hang costs that
// test only and the run goes on.
#include <functional>
#include <string>

namespace corpus {

struct IsolatedResult {
    bool finished = false;  // the child returned normally
    std::string output;     // what the child's function returned
    std::string failure;    // otherwise: "crashed (signal 11)", "timed out after 60 s", ...
};

IsolatedResult runIsolated(const std::function<std::string()>& work, int timeoutSeconds);

}  // namespace corpus
