#pragma once
// A conformance test's trace check: play the movie for the test's frames or
// ticks, feeding its input.json, and compare the traced lines with output.txt.
#include "TestRun.h"

namespace corpus {

TestResult checkTrace(const TestPlan& plan);

}  // namespace corpus
