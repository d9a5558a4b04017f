#pragma once
// A movie's sound over simulated play, for swfrender --audio: the player's
// clock moves a frame at a time and the mix is pulled in step with it.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/Player.h"

namespace swfrender {

// Interleaved stereo samples at Player::kAudioRate for `seconds` of play
// from the movie's first frame.
std::vector<int16_t> playSound(swf::Player& player, double seconds);

// A 16-bit stereo WAV file of `samples` at Player::kAudioRate. Throws
// std::runtime_error when the file cannot be written.
void writeWavFile(const std::string& path, const std::vector<int16_t>& samples);

}  // namespace swfrender
