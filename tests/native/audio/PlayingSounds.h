#pragma once
// Test movies with sounds played through the whole engine, and the mix they
// make pulled in step with the player's clock.
#include <cstdint>
#include <memory>
#include <vector>

#include "native/NativeHost.h"
#include "swf/Player.h"

namespace audio_tests {

// A player of `bytes` with the native host (MP3 decoding).
inline std::unique_ptr<swf::Player> playerOf(const std::vector<uint8_t>& bytes) {
    auto host = std::make_shared<native::NativeHost>();
    return std::make_unique<swf::Player>(swf::loadMovie(bytes, host), host);
}

// The mix of `frames` sound frames (interleaved stereo), pulled in one go.
inline std::vector<int16_t> pull(swf::Player& player, size_t frames) {
    std::vector<int16_t> out(frames * 2);
    player.mixAudio(out);
    return out;
}

// Plays `ticks` frames: each frame's share of the mix is pulled, then the
// clock moves on a frame; the whole mix comes back.
inline std::vector<int16_t> playFrames(swf::Player& player, int ticks) {
    const size_t perFrame = size_t(swf::Player::kAudioRate * player.frameMicroseconds() / 1000000);
    std::vector<int16_t> all;
    for (int i = 0; i < ticks; ++i) {
        std::vector<int16_t> part = pull(player, perFrame);
        all.insert(all.end(), part.begin(), part.end());
        player.advance(player.frameMicroseconds());
    }
    return all;
}

}  // namespace audio_tests
