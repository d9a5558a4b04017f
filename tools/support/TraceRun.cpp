#include "TraceRun.h"

#include "native/NativeHost.h"

namespace tools {

void runTrace(std::span<const uint8_t> movieBytes, const TraceSchedule& schedule,
              const InputScript* input, const TraceSink& sink) {
    auto host = std::make_shared<native::NativeHost>([&](std::string_view line) { sink(line); });
    std::shared_ptr<const swf::Movie> movie = swf::loadMovie(movieBytes, host);
    swf::Player player(movie, host);

    const bool ticks = schedule.unit == TraceSchedule::Unit::Ticks;
    const int steps = ticks ? schedule.count : schedule.count - 1;
    // A frame step moves the clock on by exactly one frame, which runs one frame.
    const int64_t stepLength = ticks
                                   ? schedule.tickMicroseconds.value_or(player.frameMicroseconds())
                                   : player.frameMicroseconds();
    for (int step = 0; step < steps; ++step) {
        if (input && size_t(step) < input->batches.size())
            for (const PlayerInput& event : input->batches[size_t(step)]) feedInput(player, event);
        player.advance(stepLength);
    }
}

}  // namespace tools
