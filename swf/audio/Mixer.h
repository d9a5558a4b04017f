#pragma once
// The voices that sound at once, each resampled to 44.1 kHz stereo and
// summed into the host's buffer with its volume and pan.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "../format/Sound.h"
#include "../host/Host.h"

namespace swf::audio {

inline constexpr int kMixRate = 44100;
// The most sounds heard at once; a new one beyond it drops the oldest.
inline constexpr size_t kMaxVoices = 32;

// How a voice plays its sound: the part between in and out points (in
// 44.1 kHz samples, as the movie states them), how many times, and the
// volume envelope (levels 0..32768 per side at 44.1 kHz positions).
struct VoiceSettings {
    uint32_t inPoint44 = 0;
    std::optional<uint32_t> outPoint44;
    int loops = 1;
    std::vector<SoundEnvelopePoint> envelope;

    static VoiceSettings from(const SoundInfo& info);
};

// Who started a voice, so it can be stopped: an event sound's id, or a
// timeline's stream (a clip).
struct VoiceOwner {
    enum class Kind : uint8_t { Event, Stream } kind = Kind::Event;
    uint16_t soundId = 0;
    const void* clip = nullptr;
    bool operator==(const VoiceOwner&) const = default;
};

class Mixer {
public:
    // Starts `sound` from sound frame `startFrame` on top of the in point.
    void start(std::shared_ptr<const DecodedSound> sound, const VoiceSettings& settings,
               VoiceOwner owner, size_t startFrame = 0);
    void stop(const VoiceOwner& owner);
    void stopAll() { voices_.clear(); }
    bool playing(const VoiceOwner& owner) const;
    size_t voiceCount() const { return voices_.size(); }

    // Fills `out` (interleaved stereo) with the next samples of every voice;
    // voices that end are dropped.
    void mix(std::span<int16_t> out);

private:
    struct Voice {
        std::shared_ptr<const DecodedSound> sound;
        VoiceSettings settings;
        VoiceOwner owner;
        uint64_t position = 0;        // sound frames, 32.32 fixed point
        uint64_t step = 0;            // sound frames per output sample, 32.32
        uint64_t begin = 0, end = 0;  // sound frames of the part played
        int loopsLeft = 1;
        double to44 = 1;  // sound frames to 44.1 kHz samples
    };
    // Adds the voice's next samples to `acc`; false once it has ended.
    static bool render(Voice& v, std::span<int32_t> acc);
    static void gains(const Voice& v, uint64_t position, float& left, float& right);

    std::vector<Voice> voices_;  // oldest first
    std::vector<int32_t> acc_;
};

}  // namespace swf::audio
