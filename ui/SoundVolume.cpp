#include "ui/SoundVolume.h"

#include <algorithm>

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

// The volume control of the first wave output's mixer line. Some systems
// (Wine among them) take a wave level only for an open handle, not by device
// number; their mixer still sets the level of everything this process plays
// on that device, so the lock reaches the sound either way.
class WaveMixerVolume {
public:
    WaveMixerVolume() {
        if (waveOutGetNumDevs() == 0 || mixerGetNumDevs() == 0) return;
        HMIXER mixer = nullptr;
        if (mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_WAVEOUT) != MMSYSERR_NOERROR) return;
        mixer_ = mixer;
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwDestination = 0;
        if (mixerGetLineInfoW(Object(), &line,
                              MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) !=
            MMSYSERR_NOERROR)
            return;
        MIXERCONTROLW control{};
        control.cbStruct = sizeof control;
        MIXERLINECONTROLSW controls{};
        controls.cbStruct = sizeof controls;
        controls.dwLineID = line.dwLineID;
        controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof control;
        controls.pamxctrl = &control;
        if (mixerGetLineControlsW(Object(), &controls,
                                  MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
                MMSYSERR_NOERROR ||
            control.Bounds.dwMaximum <= control.Bounds.dwMinimum)
            return;
        controlId_ = control.dwControlID;
        minimum_ = control.Bounds.dwMinimum;
        maximum_ = control.Bounds.dwMaximum;
        usable_ = true;
    }
    ~WaveMixerVolume() {
        if (mixer_) mixerClose(mixer_);
    }
    WaveMixerVolume(const WaveMixerVolume&) = delete;
    WaveMixerVolume& operator=(const WaveMixerVolume&) = delete;

    std::optional<std::uint8_t> Level() {
        MIXERCONTROLDETAILS_UNSIGNED value{};
        if (!Details(value, false) || value.dwValue < minimum_) return std::nullopt;
        DWORD span = maximum_ - minimum_;
        DWORD above = std::min(value.dwValue, maximum_) - minimum_;
        return static_cast<std::uint8_t>((static_cast<unsigned long long>(above) * 255 +
                                          span / 2) / span);
    }
    void SetLevel(std::uint8_t level) {
        DWORD span = maximum_ - minimum_;
        MIXERCONTROLDETAILS_UNSIGNED value{};
        value.dwValue = minimum_ + static_cast<DWORD>(
                                       (static_cast<unsigned long long>(span) * level + 127) / 255);
        Details(value, true);
    }

private:
    HMIXEROBJ Object() const { return reinterpret_cast<HMIXEROBJ>(mixer_); }
    bool Details(MIXERCONTROLDETAILS_UNSIGNED& value, bool set) {
        if (!usable_) return false;
        MIXERCONTROLDETAILS details{};
        details.cbStruct = sizeof details;
        details.dwControlID = controlId_;
        details.cChannels = 1;  // one value for every channel
        details.cbDetails = sizeof value;
        details.paDetails = &value;
        DWORD flags = MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE;
        MMRESULT result = set ? mixerSetControlDetails(Object(), &details, flags)
                              : mixerGetControlDetailsW(Object(), &details, flags);
        return result == MMSYSERR_NOERROR;
    }

    HMIXER mixer_ = nullptr;
    bool usable_ = false;
    DWORD controlId_ = 0;
    DWORD minimum_ = 0;
    DWORD maximum_ = 0;
};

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
            if (result != MMSYSERR_NOERROR) return WaveMixerVolume().Level();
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
            if (waveOutGetNumDevs() > 0 &&
                waveOutSetVolume(reinterpret_cast<HWAVEOUT>(0), packed) != MMSYSERR_NOERROR)
                WaveMixerVolume().SetLevel(level);
            break;
    }
}

}  // namespace ui
