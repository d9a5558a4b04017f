#include "ui/SoundVolume.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

namespace ui {

namespace {

// The auxiliary device that plays CD audio, if there is one.
std::optional<UINT> CdAudioDevice() {
    UINT count = auxGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        AUXCAPSW caps{};
        if (auxGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR &&
            caps.wTechnology == AUXCAPS_CDAUDIO)
            return id;
    }
    return std::nullopt;
}

// The system packs the left channel in the low word and the right one in the
// high word, each 0 to 0xFFFF; a level of 0 to 255 is the high byte of the left one.
std::uint8_t LevelOf(DWORD packed) { return static_cast<std::uint8_t>(LOWORD(packed) >> 8); }
DWORD PackedOf(std::uint8_t level) {
    WORD channel = static_cast<WORD>(level * 257);
    return MAKELONG(channel, channel);
}

}  // namespace

std::optional<std::uint8_t> SystemSoundVolume::Volume(SoundDevice device) {
    DWORD packed = 0;
    MMRESULT result = MMSYSERR_NODRIVER;
    switch (device) {
        case SoundDevice::Cd:
            if (auto id = CdAudioDevice()) result = auxGetVolume(*id, &packed);
            break;
        case SoundDevice::Midi:
            if (midiOutGetNumDevs() > 0)
                result = midiOutGetVolume(reinterpret_cast<HMIDIOUT>(0), &packed);
            break;
        case SoundDevice::Wave:
            if (waveOutGetNumDevs() > 0)
                result = waveOutGetVolume(reinterpret_cast<HWAVEOUT>(0), &packed);
            break;
    }
    if (result != MMSYSERR_NOERROR) return std::nullopt;
    return LevelOf(packed);
}

void SystemSoundVolume::SetVolume(SoundDevice device, std::uint8_t level) {
    DWORD packed = PackedOf(level);
    switch (device) {
        case SoundDevice::Cd:
            if (auto id = CdAudioDevice()) auxSetVolume(*id, packed);
            break;
        case SoundDevice::Midi:
            if (midiOutGetNumDevs() > 0) midiOutSetVolume(reinterpret_cast<HMIDIOUT>(0), packed);
            break;
        case SoundDevice::Wave:
            if (waveOutGetNumDevs() > 0) waveOutSetVolume(reinterpret_cast<HWAVEOUT>(0), packed);
            break;
    }
}

}  // namespace ui
