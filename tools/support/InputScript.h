#pragma once
// A test's input events (input.json) as calls on the player. The file lists
// events in order; each "Wait" entry ends the events fed before one tick, so
// batch i goes in before the player's i-th step.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "swf/Player.h"

namespace tools {

struct PlayerInput {
    enum class Kind : uint8_t {
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        KeyDown,
        KeyUp,
        Text,
        FocusLost,  // the player's window lost the keyboard
    };
    Kind kind = Kind::MouseMove;
    double x = 0, y = 0;  // pixels
    swf::MouseButton button = swf::MouseButton::Left;
    int lines = 0;           // MouseWheel
    int keyCode = 0;         // KeyDown, KeyUp: the movie's key code
    char32_t character = 0;  // KeyDown, KeyUp (0 when the key types none), Text
};

struct InputScript {
    std::vector<std::vector<PlayerInput>> batches;
    // Kinds of events the player has no call for (TextControl, FocusGained,
    // ...) and keys it has no code for, each named once, in order of appearance.
    std::vector<std::string> skipped;
};

// Throws std::runtime_error (JsonError included) for text that is not a
// list of events, or an event missing what its kind needs.
InputScript readInputScript(std::string_view json);

void feedInput(swf::Player& player, const PlayerInput& input);

}  // namespace tools
