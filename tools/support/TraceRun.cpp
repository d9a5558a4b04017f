#include "TraceRun.h"

#include "native/NativeHost.h"

namespace tools {

void runTrace(std::span<const uint8_t> movieBytes, const TraceSchedule& schedule,
              const InputScript* input, const TraceSink& sink, const TraceSink& diagnostics) {
    auto host = std::make_shared<native::NativeHost>([&](std::string_view line) { sink(line); },
                                                     diagnostics);
    if (schedule.wallClock) host->stopWallClock(*schedule.wallClock);
    std::shared_ptr<const swf::Movie> movie = swf::loadMovie(movieBytes, host);
    swf::Player player(movie, host);

    const bool ticks = schedule.unit == TraceSchedule::Unit::Ticks;
    const int steps = ticks ? schedule.count : schedule.count - 1;
    // A frame step moves the clock on by exactly one frame, which runs one frame.
    const int64_t stepLength = ticks
                                   ? schedule.tickMicroseconds.value_or(player.frameMicroseconds())
                                   : player.frameMicroseconds();
    // Input reaches the movie as it comes: batch 0 right after the first
    // frame, each later batch right after its step.
    auto feed = [&](int batch) {
        if (input && size_t(batch) < input->batches.size())
            for (const PlayerInput& event : input->batches[size_t(batch)]) feedInput(player, event);
    };
    feed(0);
    for (int step = 0; step < steps; ++step) {
        player.advance(stepLength);
        feed(step + 1);
    }
}

}  // namespace tools
