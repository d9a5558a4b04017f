#pragma once
// The sound side of a running movie: starts a frame's event sounds when the
// frame is entered, plays each timeline's stream with its clip, and mixes
// what sounds for the host. Sounds are decoded once, on first use.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "../display/DisplayObject.h"
#include "../host/Host.h"
#include "../movie/Movie.h"
#include "Mixer.h"
#include "SoundDecoder.h"

namespace swf::audio {

// A clip's sound transform as scripts set it (Sound.setVolume, setPan,
// setTransform), in percent: the volume, and how much of each input side
// each speaker plays (ll: left input in the left speaker, lr: right input in
// the left speaker, rl: left input in the right speaker, rr: right input in
// the right speaker). Kept as the 32-bit integers scripts read back.
struct SoundTransform {
    int32_t volume = 100;
    int32_t ll = 100, lr = 0, rl = 0, rr = 100;
};
// The speaker gains of a transform on its own.
ChannelGains gainsOf(const SoundTransform& t);
// `outer` heard through `inner`: a sound of an inner clip through the clips around it.
ChannelGains combine(const ChannelGains& outer, const ChannelGains& inner);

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
    // How many frames the timelines are behind the streams they play: the
    // most any playing stream's sound has run past its clip's frame (0 when
    // none has). The player runs that many frames more, undrawn, so the
    // picture catches up with the sound.
    int streamLead() const;
    // Every sound stops (a script's stopAllSounds).
    void stopAll() {
        mixer_.stopAll();
        streams_.clear();
    }
    // Starts a sound of the dictionary as StartSound does, heard through the
    // sound transforms of `source` and the clips around it (null: only the
    // global one).
    void startSound(uint16_t soundId, const SoundInfo& info, const DisplayObject* source = nullptr);
    // A button's sound for a state change (its DefineButtonSound entry): an
    // event sound heard through the button's clips.
    void startButtonSound(uint16_t soundId, const SoundInfo& info, const DisplayObject& button) {
        startSound(soundId, info, &button);
    }

    // A script's Sound object, known by `key`: starts the sound `offsetSeconds`
    // in, `loops` times, through `target`'s transforms (null: global).
    void startScriptSound(uint16_t soundId, const void* key, const DisplayObject* target,
                          double offsetSeconds, int loops);
    // Sound.stop: voices of `soundId` (every one when unset) started for
    // `target` or, with no target, anywhere.
    void stopScriptSounds(const DisplayObject* target, std::optional<uint16_t> soundId);
    bool scriptSoundPlaying(const void* key) const;
    // Milliseconds into the newest sound `key` started, while it plays.
    std::optional<double> scriptSoundPositionMs(const void* key) const;
    // Keys of the script sounds that ended since the last call.
    std::vector<const void*> takeEndedScriptSounds();
    // The length of a dictionary sound in milliseconds, from its header.
    std::optional<double> durationMs(uint16_t soundId) const;

    // The sound transform of `clip` (null: the global one), made on first use.
    SoundTransform& transform(const DisplayObject* clip);
    // Without making one: null when nothing set it.
    const SoundTransform* findTransform(const DisplayObject* clip) const;

    void mix(std::span<int16_t> out);
    const Mixer& mixer() const { return mixer_; }

private:
    struct DecodedStream {
        std::shared_ptr<const DecodedSound> sound;
        std::vector<int64_t> frameStarts;  // as StreamSound has them
    };
    std::shared_ptr<const DecodedSound> eventSound(uint16_t id);
    const DecodedStream* stream(const Timeline& timeline);
    // Where a voice started for `source` is heard from.
    const void* remember(const DisplayObject* source);
    ChannelGains gainsFor(const void* source) const;

    struct ClipTransform {
        DisplayHandle clip;
        SoundTransform transform;
    };

    const Movie& movie_;
    const Host* host_;
    Mixer mixer_;
    std::map<uint16_t, std::shared_ptr<const DecodedSound>> events_;
    std::map<const Timeline*, DecodedStream> decodedStreams_;
    // A clip whose stream was started: the frame it showed last, and whether
    // its sound had already ended at the last tick.
    struct PlayingStream {
        DisplayHandle clip;
        int frame = 0;
        bool ended = false;
    };
    // Clips whose stream is playing, or ran to its end while the clip plays
    // on, by the clip's address.
    std::map<const void*, PlayingStream> streams_;
    // The clips voices are heard through, by address.
    std::map<const void*, DisplayHandle> sources_;
    std::map<const void*, ClipTransform> transforms_;
    SoundTransform global_;
};

}  // namespace swf::audio
