#pragma once
// The sound side of a running movie: starts a frame's event sounds when the
// frame is entered, plays each timeline's stream with its clip, and mixes
// what sounds for the host. Sounds are decoded once, on first use.
#include <cstdint>
#include <map>
#include <memory>
#include <span>

#include "../display/DisplayObject.h"
#include "../host/Host.h"
#include "../movie/Movie.h"
#include "Mixer.h"
#include "SoundDecoder.h"

namespace swf::audio {

class SoundPlayer {
public:
    // `host` (may be null) decodes MP3.
    SoundPlayer(const Movie& movie, const Host* host) : movie_(movie), host_(host) {}

    // `clip` shows `frame`: its event sounds start, and its stream starts
    // there when it is not already playing or when `jumped` (the frame was
    // reached by a jump rather than by playing on).
    void frameEntered(const MovieClip& clip, int frame, bool jumped);
    // After a tick: streams whose clip stopped or left the display list stop.
    void afterTick();
    // Every sound stops (a script's stopAllSounds).
    void stopAll() {
        mixer_.stopAll();
        streams_.clear();
    }
    // Starts a sound of the dictionary as StartSound does.
    void startSound(uint16_t soundId, const SoundInfo& info);

    void mix(std::span<int16_t> out) { mixer_.mix(out); }
    const Mixer& mixer() const { return mixer_; }

private:
    struct DecodedStream {
        std::shared_ptr<const DecodedSound> sound;
        std::vector<int64_t> frameStarts;  // as StreamSound has them
    };
    std::shared_ptr<const DecodedSound> eventSound(uint16_t id);
    const DecodedStream* stream(const Timeline& timeline);

    const Movie& movie_;
    const Host* host_;
    Mixer mixer_;
    std::map<uint16_t, std::shared_ptr<const DecodedSound>> events_;
    std::map<const Timeline*, DecodedStream> decodedStreams_;
    // Clips whose stream is playing, by the clip's address.
    std::map<const void*, DisplayHandle> streams_;
};

}  // namespace swf::audio
