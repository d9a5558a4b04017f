#include "SoundPlayer.h"

namespace swf::audio {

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

void SoundPlayer::startSound(uint16_t soundId, const SoundInfo& info) {
    VoiceOwner owner{VoiceOwner::Kind::Event, soundId, nullptr};
    if (info.syncStop) {
        mixer_.stop(owner);
        return;
    }
    if (info.syncNoMultiple && mixer_.playing(owner)) return;
    if (auto sound = eventSound(soundId)) mixer_.start(sound, VoiceSettings::from(info), owner);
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
        if (id) startSound(*id, start.info);
    }
    if (!timeline.soundStream) return;
    VoiceOwner owner{VoiceOwner::Kind::Stream, 0, &clip};
    // A clip made where a gone one lived is not the one playing.
    auto known = streams_.find(&clip);
    bool playing = known != streams_.end() && known->second.get() == &clip && mixer_.playing(owner);
    if (playing && !jumped) return;
    const DecodedStream* s = stream(timeline);
    if (!s || size_t(frame) >= s->frameStarts.size() || s->frameStarts[size_t(frame)] < 0) {
        // A jump to a frame without blocks silences the stream until one has.
        if (jumped) {
            mixer_.stop(owner);
            streams_.erase(&clip);
        }
        return;
    }
    mixer_.stop(owner);
    mixer_.start(s->sound, VoiceSettings{}, owner, size_t(s->frameStarts[size_t(frame)]));
    streams_[&clip] = clip.handle();
}

void SoundPlayer::afterTick() {
    for (auto it = streams_.begin(); it != streams_.end();) {
        DisplayObject* obj = it->second.get();
        const MovieClip* clip = obj ? obj->asClip() : nullptr;
        if (!clip || !clip->playing || !mixer_.playing({VoiceOwner::Kind::Stream, 0, it->first})) {
            mixer_.stop({VoiceOwner::Kind::Stream, 0, it->first});
            it = streams_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace swf::audio
