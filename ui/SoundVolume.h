// The output volume levels of the CD audio (auxiliary), MIDI and wave devices,
// each 0 to 255, behind an interface that tests replace by a stand-in.
#pragma once

#include <cstdint>
#include <optional>

namespace ui {

enum class SoundDevice { Cd, Midi, Wave };

class SoundVolume {
public:
    virtual ~SoundVolume() = default;
    // The device's level, or nothing when the system cannot tell it.
    virtual std::optional<std::uint8_t> Volume(SoundDevice device) = 0;
    // Sets both channels; a device that refuses the call is left as it is.
    virtual void SetVolume(SoundDevice device, std::uint8_t level) = 0;
};

// The levels through the Windows multimedia functions.
class SystemSoundVolume : public SoundVolume {
public:
    std::optional<std::uint8_t> Volume(SoundDevice device) override;
    void SetVolume(SoundDevice device, std::uint8_t level) override;
};

}  // namespace ui
