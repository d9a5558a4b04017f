#pragma once
// What the movie fuzz target does with each input, shared with the native
// test that replays every crash ever found (fuzz/regressions/): read it as a
// movie, play a few frames and draw each into a small surface.
#include <cstdint>
#include <span>
#include <vector>

#include "swf/Error.h"
#include "swf/Player.h"
#include "native/NativeImageDecoder.h"

namespace fuzzing {

inline constexpr int kFramesPlayed = 4;
inline constexpr int kSurfaceWidth = 64, kSurfaceHeight = 48;

// Returns false when the engine refused the movie with swf::Error, true when
// it played. Anything else (a crash, a hang, another exception) is a fault.
inline bool playBriefly(std::span<const uint8_t> bytes) {
    std::vector<uint32_t> pixels(size_t(kSurfaceWidth) * kSurfaceHeight);
    swf::Surface surface{pixels.data(), kSurfaceWidth, kSurfaceHeight, kSurfaceWidth};
    try {
        swf::Player player(swf::loadMovie(bytes, native::nativeImageDecoder()));
        for (int frame = 0; frame < kFramesPlayed; ++frame) {
            if (frame > 0) player.advance(player.frameMicroseconds());
            player.render(surface, frame % 2 ? swf::ScaleMode::NoBorder : swf::ScaleMode::ShowAll);
        }
    } catch (const swf::Error&) {
        return false;
    }
    return true;
}

}  // namespace fuzzing
