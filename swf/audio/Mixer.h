#pragma once
// The voices that sound at once, each resampled to 44.1 kHz stereo and
// summed into the host's buffer with its volume and pan.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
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

// Who started a voice, so it can be stopped: an event sound's id, a
// timeline's stream (a clip), or a script's Sound object (`clip` is then
// the object's key; stop, playing and positionMs find its voices by the key
// alone, whatever sound they play).
struct VoiceOwner {
    enum class Kind : uint8_t { Event, Stream, Script } kind = Kind::Event;
    uint16_t soundId = 0;
    const void* clip = nullptr;
    bool operator==(const VoiceOwner&) const = default;
};

// How a voice reaches the two speakers: each output side as a share of the
// sound's left and right (a clip's sound transform and volume, with those of
// the clips around it). Identity by default.
struct ChannelGains {
    float leftFromLeft = 1, leftFromRight = 0, rightFromLeft = 0, rightFromRight = 1;
    bool operator==(const ChannelGains&) const = default;
};

class Mixer {
public:
    // Starts `sound` from sound frame `startFrame` on top of the in point.
    // `source` is the key of the clip whose sound transform applies (null: the
    // global transform only).
    void start(std::shared_ptr<const DecodedSound> sound, const VoiceSettings& settings,
               VoiceOwner owner, size_t startFrame = 0, const void* source = nullptr);
    void stop(const VoiceOwner& owner);
    // Every voice of one sound of the dictionary, however started.
    void stopSound(uint16_t soundId);
    // Every voice started for `source`.
    void stopSource(const void* source);
    void stopAll() { voices_.clear(); }
    bool playing(const VoiceOwner& owner) const;
    size_t voiceCount() const { return voices_.size(); }
    // Where the newest voice of `owner` is, in milliseconds of its sound.
    std::optional<double> positionMs(const VoiceOwner& owner) const;
    // The sound frame the newest voice of `owner` has reached.
    std::optional<uint64_t> soundFrame(const VoiceOwner& owner) const;
    // Sets each voice's gains from its source.
    template <typename GainsOf>
    void updateGains(GainsOf&& gainsOf) {
        for (Voice& v : voices_) v.gains = gainsOf(v.source);
    }
    // Script owners (Kind::Script) of the voices that ended in mixing since
    // the last call.
    std::vector<VoiceOwner> takeEnded() { return std::exchange(ended_, {}); }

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
        const void* source = nullptr;
        ChannelGains gains;
    };
    static bool matches(const VoiceOwner& voice, const VoiceOwner& wanted);
    // Adds the voice's next samples to `acc`; false once it has ended.
    static bool render(Voice& v, std::span<int32_t> acc);
    static void gains(const Voice& v, uint64_t position, float& left, float& right);

    std::vector<Voice> voices_;  // oldest first
    std::vector<int32_t> acc_;
    std::vector<VoiceOwner> ended_;
};

}  // namespace swf::audio
