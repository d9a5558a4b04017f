#pragma once
// Runs the simple timeline actions of a DoAction block: play, stop, the goto
// family, frame waits, frame calls, SetTarget, and the few stack actions they
// need. Other
// actions are stepped over by their length. Nothing here opens a file or
// reaches the network: GetURL and GetURL2 do nothing.
#include <cstddef>
#include <cstdint>
#include <span>

namespace swf {

class Stage;
class MovieClip;

// Runs `actions` with `clip` as the current timeline. `budget` counts the
// actions run in this tick; the block stops when it reaches the limit.
void runActionBlock(Stage& stage, MovieClip& clip, std::span<const uint8_t> actions,
                    size_t& budget);

}  // namespace swf
