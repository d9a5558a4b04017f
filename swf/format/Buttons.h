#pragma once
// DefineButton 1 and 2 with their parts and actions, DefineButtonCxform and
// DefineButtonSound. Action bytes stay spans into the movie's data.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "../Color.h"
#include "../Geometry.h"
#include "Filters.h"
#include "Sound.h"

namespace swf {

struct ButtonPartRecord {
    bool up = false, over = false, down = false, hitTest = false;
    uint16_t character = 0;
    uint16_t depth = 0;
    Transform matrix;
    ColorTransform cxform;        // DefineButton2; identity for DefineButton
    std::vector<Filter> filters;  // DefineButton2 parts from version 8
    std::optional<BlendMode> blendMode;
};

// The state changes a DefineButton2 action block runs on.
namespace buttonConditions {
enum : uint16_t {
    IdleToOverUp = 0x01,
    OverUpToIdle = 0x02,
    OverUpToOverDown = 0x04,
    OverDownToOverUp = 0x08,
    OverDownToOutDown = 0x10,
    OutDownToOverDown = 0x20,
    OutDownToIdle = 0x40,
    IdleToOverDown = 0x80,
    OverDownToIdle = 0x100,
};
}  // namespace buttonConditions

struct ButtonCondAction {
    uint16_t conditions = 0;  // buttonConditions flags
    uint8_t keyCode = 0;      // 0 = none
    std::span<const uint8_t> actions;
};

struct DefineButtonTag {
    int version = 1;
    uint16_t id = 0;
    bool trackAsMenu = false;  // DefineButton2
    std::vector<ButtonPartRecord> parts;
    std::span<const uint8_t> actions;           // DefineButton: its one action block
    std::vector<ButtonCondAction> condActions;  // DefineButton2
    bool actionsBroken = false;                 // unreadable actions: left out, the parts kept
};
DefineButtonTag readDefineButton(std::span<const uint8_t> body, int version);

struct ButtonCxformTag {
    uint16_t buttonId = 0;
    ColorTransform cxform;
};
ButtonCxformTag readButtonCxform(std::span<const uint8_t> body);

struct ButtonSound {
    uint16_t soundId = 0;  // 0 = none
    SoundInfo info;
};
struct ButtonSoundTag {
    uint16_t buttonId = 0;
    // In file order: OverUp to Idle, Idle to OverUp, OverUp to OverDown, OverDown to OverUp.
    std::array<ButtonSound, 4> sounds;
};
ButtonSoundTag readButtonSound(std::span<const uint8_t> body);

}  // namespace swf
