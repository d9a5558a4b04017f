#include "SoundPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace swf::audio {

ChannelGains gainsOf(const SoundTransform& t) {
    float v = float(t.volume) / 100.0f;
    return {v * float(t.ll) / 100.0f, v * float(t.lr) / 100.0f, v * float(t.rl) / 100.0f,
            v * float(t.rr) / 100.0f};
}

ChannelGains combine(const ChannelGains& o, const ChannelGains& i) {
    return {o.leftFromLeft * i.leftFromLeft + o.leftFromRight * i.rightFromLeft,
            o.leftFromLeft * i.leftFromRight + o.leftFromRight * i.rightFromRight,
            o.rightFromLeft * i.leftFromLeft + o.rightFromRight * i.rightFromLeft,
            o.rightFromLeft * i.leftFromRight + o.rightFromRight * i.rightFromRight};
}

std::shared_ptr<const DecodedSound> SoundPlayer::eventSound(uint16_t id) {
    auto it = events_.find(id);
    if (it != events_.end()) return it->second;
    std::shared_ptr<const DecodedSound> sound;
    const Character* ch = movie_.character(id);
    if (ch && ch->kind == CharacterKind::Sound) {
        sound = std::make_shared<const DecodedSound>(
            decodeEventSound(static_cast<const SoundCharacter*>(ch)->sound, host_));
    }
    events_[id] = sound;
    return sound;
}

void SoundPlayer::startSound(uint16_t soundId, const SoundInfo& info, const DisplayObject* source) {
    VoiceOwner owner{VoiceOwner::Kind::Event, soundId, nullptr};
    if (info.syncStop) {
        mixer_.stop(owner);
        return;
    }
    if (info.syncNoMultiple && mixer_.playing(owner)) return;
    if (auto sound = eventSound(soundId))
        mixer_.start(sound, VoiceSettings::from(info), owner, 0, remember(source));
}

void SoundPlayer::startScriptSound(uint16_t soundId, const void* key, const DisplayObject* target,
                                   double offsetSeconds, int loops) {
    auto sound = eventSound(soundId);
    if (!sound || sound->sampleRate < 1) return;
    VoiceSettings settings;
    settings.loops = std::max(1, loops);
    double offset = std::isfinite(offsetSeconds) ? std::max(0.0, offsetSeconds) : 0.0;
    size_t startFrame = size_t(std::min(offset * sound->sampleRate, double(kMaxSoundFrames)));
    mixer_.start(sound, settings, {VoiceOwner::Kind::Script, soundId, key}, startFrame,
                 remember(target));
}

void SoundPlayer::stopScriptSounds(const DisplayObject* target, std::optional<uint16_t> soundId) {
    if (!target) {
        if (soundId)
            mixer_.stopSound(*soundId);
        else
            stopAll();
        return;
    }
    if (!soundId) {
        mixer_.stopSource(target);
        return;
    }
    // A named sound stops wherever it plays, as the global one does.
    mixer_.stopSound(*soundId);
}

bool SoundPlayer::scriptSoundPlaying(const void* key) const {
    return mixer_.playing({VoiceOwner::Kind::Script, 0, key});
}

std::optional<double> SoundPlayer::scriptSoundPositionMs(const void* key) const {
    return mixer_.positionMs({VoiceOwner::Kind::Script, 0, key});
}

std::vector<const void*> SoundPlayer::takeEndedScriptSounds() {
    std::vector<const void*> keys;
    for (const VoiceOwner& owner : mixer_.takeEnded()) {
        if (!mixer_.playing(owner)) keys.push_back(owner.clip);
    }
    return keys;
}

std::optional<double> SoundPlayer::durationMs(uint16_t soundId) const {
    const Character* ch = movie_.character(soundId);
    if (!ch || ch->kind != CharacterKind::Sound) return std::nullopt;
    const DefineSoundTag& tag = static_cast<const SoundCharacter*>(ch)->sound;
    // MP3 data holds frames at its own rate; the header's rate code says which.
    return double(tag.sampleCount) * 1000.0 / sampleRateOf(tag.rate);
}

SoundTransform& SoundPlayer::transform(const DisplayObject* clip) {
    if (!clip) return global_;
    ClipTransform& entry = transforms_[clip];
    if (entry.clip.get() != clip) entry = ClipTransform{clip->handle(), SoundTransform{}};
    return entry.transform;
}

const SoundTransform* SoundPlayer::findTransform(const DisplayObject* clip) const {
    if (!clip) return &global_;
    auto it = transforms_.find(clip);
    if (it == transforms_.end() || it->second.clip.get() != clip) return nullptr;
    return &it->second.transform;
}

const void* SoundPlayer::remember(const DisplayObject* source) {
    if (!source) return nullptr;
    sources_[source] = source->handle();
    return source;
}

ChannelGains SoundPlayer::gainsFor(const void* source) const {
    ChannelGains gains;
    auto known = source ? sources_.find(source) : sources_.end();
    const DisplayObject* obj = known != sources_.end() ? known->second.get() : nullptr;
    // Inner clips first: each clip around hears what is inside it.
    for (; obj; obj = obj->parent) {
        if (const SoundTransform* t = findTransform(obj)) gains = combine(gainsOf(*t), gains);
    }
    return combine(gainsOf(global_), gains);
}

void SoundPlayer::mix(std::span<int16_t> out) {
    mixer_.updateGains([this](const void* source) { return gainsFor(source); });
    mixer_.mix(out);
}

const SoundPlayer::DecodedStream* SoundPlayer::stream(const Timeline& timeline) {
    if (!timeline.soundStream) return nullptr;
    auto it = decodedStreams_.find(&timeline);
    if (it == decodedStreams_.end()) {
        StreamSound s = decodeStream(*timeline.soundStream, timeline, host_);
        it = decodedStreams_
                 .emplace(&timeline,
                          DecodedStream{std::make_shared<const DecodedSound>(std::move(s.sound)),
                                        std::move(s.frameStarts)})
                 .first;
    }
    return &it->second;
}

void SoundPlayer::frameEntered(const MovieClip& clip, int frame, bool jumped) {
    const Timeline& timeline = *clip.timeline;
    for (const StartSoundTag& start : timeline.frame(frame).sounds) {
        std::optional<uint16_t> id = start.soundId;
        if (!id && start.className) {
            auto exported = movie_.tables.exports.find(*start.className);
            if (exported != movie_.tables.exports.end()) id = exported->second;
        }
        if (id) startSound(*id, start.info, &clip);
    }
    if (!timeline.soundStream) return;
    VoiceOwner owner{VoiceOwner::Kind::Stream, 0, &clip};
    // A clip made where a gone one lived is not the one playing.
    auto known = streams_.find(&clip);
    if (!jumped && known != streams_.end() && known->second.clip.get() == &clip) {
        PlayingStream& entry = known->second;
        bool forward = frame > entry.frame;
        entry.frame = frame;
        // Playing on, a sounding stream goes on; one that ran to its end stays
        // quiet through the frames it already sounded (stream sync runs them
        // after the sound). Coming round to an earlier frame starts it again.
        if (mixer_.playing(owner) || forward) return;
    }
    const DecodedStream* s = stream(timeline);
    if (!s || size_t(frame) >= s->frameStarts.size() || s->frameStarts[size_t(frame)] < 0) {
        // A jump to a frame without blocks silences the stream until one has.
        if (jumped || !mixer_.playing(owner)) {
            mixer_.stop(owner);
            streams_.erase(&clip);
        }
        return;
    }
    mixer_.stop(owner);
    mixer_.start(s->sound, VoiceSettings{}, owner, size_t(s->frameStarts[size_t(frame)]),
                 remember(&clip));
    streams_[&clip] = PlayingStream{clip.handle(), frame, false};
}

int SoundPlayer::streamLead() const {
    int lead = 0;
    for (const auto& [key, entry] : streams_) {
        // One that ended before the last tick has had its frames run.
        if (entry.ended) continue;
        DisplayObject* obj = entry.clip.get();
        MovieClip* clip = obj ? obj->asClip() : nullptr;
        if (!clip || obj != key) continue;
        auto decoded = decodedStreams_.find(clip->timeline);
        if (decoded == decodedStreams_.end()) continue;
        // A voice that ended in the mix since the last frame is at the end.
        uint64_t at = mixer_.soundFrame({VoiceOwner::Kind::Stream, 0, key})
                          .value_or(std::numeric_limits<uint64_t>::max());
        // The last frame whose blocks begin at or before where the sound is.
        const std::vector<int64_t>& starts = decoded->second.frameStarts;
        int soundFrame = -1;
        for (size_t f = 0; f < starts.size(); ++f)
            if (starts[f] >= 0 && uint64_t(starts[f]) <= at) soundFrame = int(f);
        lead = std::max(lead, soundFrame - clip->frame);
    }
    return lead;
}

void SoundPlayer::afterTick() {
    for (auto it = streams_.begin(); it != streams_.end();) {
        DisplayObject* obj = it->second.clip.get();
        const MovieClip* clip = obj ? obj->asClip() : nullptr;
        VoiceOwner owner{VoiceOwner::Kind::Stream, 0, it->first};
        if (!clip || !clip->playing) {
            mixer_.stop(owner);
            it = streams_.erase(it);
        } else {
            it->second.ended = !mixer_.playing(owner);
            ++it;
        }
    }
    std::erase_if(sources_, [](const auto& entry) { return entry.second.get() != entry.first; });
    std::erase_if(transforms_,
                  [](const auto& entry) { return entry.second.clip.get() != entry.first; });
}

}  // namespace swf::audio
