#pragma once
// Plays movies written by the tests on a stage of their own and records what
// they trace; the stage's script machine is reachable for direct checks.
#include <memory>
#include <string>
#include <vector>

#include "native/NativeHost.h"
#include "support/SwfWriter.h"
#include "swf/avm1/Machine.h"
#include "swf/display/Stage.h"

namespace avm1_tests {

class ScriptMovie {
public:
    // A movie of `version` whose root frames run `frames`' actions in turn.
    ScriptMovie(int version, const std::vector<testing_support::ActionBuilder>& frames);
    // A movie a test wrote in full (sprites, placed clips and scripts).
    explicit ScriptMovie(const testing_support::SwfWriter& movie);

    void tick(int count = 1);
    swf::avm1::Machine& machine() { return stage_->machine(); }
    swf::Stage& stage() { return *stage_; }
    const std::vector<std::string>& traced() const { return traced_; }
    void stopWallClock(native::StoppedClock clock) { host_.stopWallClock(clock); }

private:
    std::vector<std::string> traced_;
    native::NativeHost host_;
    std::unique_ptr<swf::Stage> stage_;
};

// The traces of a one-frame movie running `actions`.
std::vector<std::string> traceOf(int version, const testing_support::ActionBuilder& actions);

}  // namespace avm1_tests
