#pragma once
// Playing a movie on simulated time for its trace output: a number of
// frames, or a number of clock ticks, with input fed before each step.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "InputScript.h"
#include "native/NativeHost.h"
#include "swf/Player.h"

namespace tools {

struct TraceSchedule {
    enum class Unit : uint8_t { Frames, Ticks };
    Unit unit = Unit::Frames;
    // Frames: run until this many frames have run, the first included.
    // Ticks: move the clock on this many times.
    int count = 1;
    // The length of a tick; one frame at the movie's rate when not set.
    std::optional<int64_t> tickMicroseconds;
    // Date's clock and zone; the system's when not set.
    std::optional<native::StoppedClock> wallClock;
};

using TraceSink = std::function<void(std::string_view line)>;

// Plays `movieBytes` and hands every traced line to `sink`. The first frame
// runs at the start and input batch 0 is fed right after it; each later step
// (a frame, or a tick) is followed by the next batch. Batches beyond the last
// step are not fed. Throws swf::Error for a movie the
// engine cannot read.
// The engine's diagnostics (scripts cut off, loads refused) go to
// `diagnostics`, or nowhere without one.
void runTrace(std::span<const uint8_t> movieBytes, const TraceSchedule& schedule,
              const InputScript* input, const TraceSink& sink,
              const TraceSink& diagnostics = nullptr);

}  // namespace tools
