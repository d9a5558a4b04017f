#pragma once
// Input as the host hands it to the player: the mouse in the pixels of the
// surface the player last drew into, keys by the movie's key codes (those of
// the scripts' Key object: 8 backspace, 9 tab, 13 enter, 37 to 40 the arrows,
// 65 to 90 the letters, ...).
#include <array>
#include <cstdint>

namespace swf {

enum class MouseButton : uint8_t { Left, Right, Middle };

struct InputEvent {
    enum class Kind : uint8_t { MouseMove, MouseDown, MouseUp, MouseWheel, KeyDown, KeyUp, Text };
    Kind kind = Kind::MouseMove;
    double x = 0, y = 0;  // stage twips, for mouse events
    MouseButton button = MouseButton::Left;
    int wheelDelta = 0;      // MouseWheel: lines, positive away from the user
    int keyCode = 0;         // KeyDown, KeyUp
    char32_t character = 0;  // KeyDown, KeyUp (0 when the key types none), Text
};

// What the input has left pressed and where the mouse is.
struct InputState {
    double mouseX = 0, mouseY = 0;  // stage twips
    std::array<bool, 3> buttons{};  // by MouseButton
    std::array<bool, 256> keys{};   // by key code
    int lastKey = 0;
    char32_t lastCharacter = 0;       // what the last key pressed typed (Key.getAscii)
    std::array<bool, 256> toggled{};  // Caps Lock and the like: flips on each press
};

}  // namespace swf
