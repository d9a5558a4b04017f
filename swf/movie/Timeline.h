#pragma once
// A timeline as stored: frames of display-list changes, actions and labels.
// The movie's main timeline and every sprite have one.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../Color.h"
#include "../Geometry.h"
#include "../format/MovieTags.h"
#include "../format/Placement.h"
#include "../format/Sound.h"
#include "../format/Video.h"

namespace swf {

// PlaceObject 1-3 and RemoveObject 1-2 as one list of display-list changes:
// a placement with every field of its tag, or a removal of a depth.
struct PlaceCommand : PlaceObjectTag {
    enum class Kind : uint8_t { Place, Remove };
    Kind kind = Kind::Place;
};

// A frame's action blocks in file order, DoAction and DoInitAction told apart.
struct FrameScript {
    enum class Kind : uint8_t { DoAction, DoInitAction };
    Kind kind = Kind::DoAction;
    uint16_t spriteId = 0;  // DoInitAction: the sprite it initialises
    std::span<const uint8_t> actions;
};

// Every FrameLabel as written, with the frame it names.
struct FrameLabelEntry {
    std::string name;  // as written, case kept
    int frame = 0;
    bool namedAnchor = false;
};

struct Frame {
    std::vector<PlaceCommand> commands;
    std::vector<FrameScript> scripts;                    // DoAction and DoInitAction, in file order
    std::vector<StartSoundTag> sounds;                   // StartSound and StartSound2
    std::vector<std::span<const uint8_t>> streamBlocks;  // SoundStreamBlock bodies
    std::vector<VideoFrameTag> videoFrames;
    std::vector<SetTabIndexTag> tabIndices;
};

struct Timeline {
    std::vector<Frame> frames;          // one per ShowFrame; never empty once read
    int declaredFrames = 0;             // the header's count; frames past `frames` change nothing
    // False when the file ended before the End tag: the frames after the
    // last loaded one never arrive.
    bool complete = true;
    std::map<std::string, int> labels;  // label -> 0-based frame; first one wins
    std::vector<FrameLabelEntry> frameLabels;
    std::optional<SoundStreamHeadTag> soundStream;  // the first SoundStreamHead 1 or 2

    int frameCount() const { return std::max(int(frames.size()), declaredFrames); }
    // The frame's changes and actions (empty past the last ShowFrame).
    const Frame& frame(int i) const {
        static const Frame empty;
        return i >= 0 && size_t(i) < frames.size() ? frames[size_t(i)] : empty;
    }
    // Labels match without regard to ASCII case, as the player does.
    std::optional<int> findLabel(const std::string& label) const;
};

// The most frames a timeline may have.
inline constexpr int kMaxFrames = 65535;

}  // namespace swf
