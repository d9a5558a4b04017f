#pragma once
// What the movie fuzz target does with each input, shared with the native
// test that replays every crash ever found (fuzz/regressions/): read it as a
// movie, play two seconds of it (its scripts, timelines and sounds) and draw
// it into a small surface as it goes.
#include <cstdint>
#include <span>
#include <vector>

#include "native/NativeImageDecoder.h"
#include "swf/Error.h"
#include "swf/Player.h"

namespace fuzzing {

// Twenty steps of a tenth of a second: each runs the frames that came due,
// at most eight (the player drops the rest of a backlog), so a fast movie
// plays up to 160 frames.
inline constexpr int kSteps = 20;
inline constexpr int64_t kStepMicroseconds = 100'000;
inline constexpr int kSurfaceWidth = 64, kSurfaceHeight = 48;

// Returns false when the engine refused the movie with swf::Error, true when
// it played. Anything else (a crash, a hang, another exception) is a fault.
inline bool playBriefly(std::span<const uint8_t> bytes) {
    std::vector<uint32_t> pixels(size_t(kSurfaceWidth) * kSurfaceHeight);
    // A step's sound at 44,100 Hz stereo, pulled as a host pulls it.
    std::vector<int16_t> sound(size_t(44100 * kStepMicroseconds / 1'000'000) * 2);
    swf::Surface surface{pixels.data(), kSurfaceWidth, kSurfaceHeight, kSurfaceWidth};
    try {
        swf::Player player(swf::loadMovie(bytes, native::nativeImageDecoder()));
        for (int step = 0; step < kSteps; ++step) {
            if (step > 0) player.advance(kStepMicroseconds);
            player.render(surface, step % 2 ? swf::ScaleMode::NoBorder : swf::ScaleMode::ShowAll);
            player.mixAudio(sound);
        }
    } catch (const swf::Error&) {
        return false;
    }
    return true;
}

}  // namespace fuzzing
