/*
 * Sorts a timeline's control tags into frames. Tags must come in file order: their contents
 * collect in a pending frame, which ShowFrame moves to the end of the timeline, while labels and
 * the sound stream head go to the timeline directly. finish must follow the last tag. Action and
 * stream blocks are kept as spans into the tag bodies, so those bytes must outlive the timeline.
 */
#include "TimelineReader.h"

#include <algorithm>
#include <cctype>

namespace swf {

namespace {

// The cast matters: tolower is undefined for negative values, which bytes above 127 can be where
// char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Fills only the base part, so `kind` keeps its default, Place.
PlaceCommand placeCommand(PlaceObjectTag&& t) {
    PlaceCommand p;
    static_cast<PlaceObjectTag&>(p) = std::move(t);
    return p;
}

// Only `kind` and `depth` carry meaning in a removal; the other fields keep their defaults.
PlaceCommand removeCommand(const RemoveObjectTag& t) {
    PlaceCommand r;
    r.kind = PlaceCommand::Kind::Remove;
    r.depth = t.depth;
    return r;
}

}  // namespace

// Keys are stored through the same lower(), so both sides must keep using it to match.
std::optional<int> Timeline::findLabel(const std::string& label) const {
    auto it = labels.find(lower(label));
    if (it == labels.end()) return std::nullopt;
    return it->second;
}

Frame& TimelineReader::current() {
    pendingUsed_ = true;
    return pending_;
}

bool TimelineReader::read(const Tag& tag) {
    // Each tag is parsed before its result is added, so one that throws leaves no half-read entry
    // in the frame.
    try {
        switch (tag.code) {
            case tags::ShowFrame:
                // Beyond the limit the frame is dropped, but the pending one is still cleared so
                // its changes do not run into the next.
                if (int(timeline_.frames.size()) < kMaxFrames)
                    timeline_.frames.push_back(std::move(pending_));
                pending_ = Frame{};
                pendingUsed_ = false;
                return true;
            case tags::PlaceObject:
                current().commands.push_back(
                    placeCommand(readPlaceObject(tag.body, 1, swfVersion_)));
                return true;
            case tags::PlaceObject2:
                current().commands.push_back(
                    placeCommand(readPlaceObject(tag.body, 2, swfVersion_)));
                return true;
            case tags::PlaceObject3:
                current().commands.push_back(
                    placeCommand(readPlaceObject(tag.body, 3, swfVersion_)));
                return true;
            case tags::RemoveObject:
                current().commands.push_back(removeCommand(readRemoveObject(tag.body, 1)));
                return true;
            case tags::RemoveObject2:
                current().commands.push_back(removeCommand(readRemoveObject(tag.body, 2)));
                return true;
            case tags::DoAction:
                current().scripts.push_back({FrameScript::Kind::DoAction, 0, tag.body});
                return true;
            case tags::DoInitAction: {
                DoInitActionTag init = readDoInitAction(tag.body);
                current().scripts.push_back(
                    {FrameScript::Kind::DoInitAction, init.spriteId, init.actions});
                return true;
            }
            case tags::FrameLabel: {
                FrameLabelTag label = readFrameLabel(tag.body);
                // The label belongs to the frame still being built, whose index is the number of
                // frames closed so far: after two ShowFrames it gets 2.
                int frame = std::min(int(timeline_.frames.size()), kMaxFrames - 1);
                // emplace does not replace an existing key, which makes the first of two equal
                // labels win; frameLabels keeps both.
                timeline_.labels.emplace(lower(label.name), frame);
                timeline_.frameLabels.push_back({label.name, frame, label.namedAnchor});
                return true;
            }
            case tags::StartSound:
                current().sounds.push_back(readStartSound(tag.body));
                return true;
            case tags::StartSound2:
                current().sounds.push_back(readStartSound2(tag.body));
                return true;
            case tags::SoundStreamHead:
            case tags::SoundStreamHead2:
                // A head that fails to parse leaves this empty, so a later one can still fill it.
                if (!timeline_.soundStream)
                    timeline_.soundStream =
                        readSoundStreamHead(tag.body, tag.code == tags::SoundStreamHead2 ? 2 : 1);
                return true;
            case tags::SoundStreamBlock:
                current().streamBlocks.push_back(tag.body);
                return true;
            case tags::VideoFrame:
                current().videoFrames.push_back(readVideoFrame(tag.body));
                return true;
            case tags::SetTabIndex:
                current().tabIndices.push_back(readSetTabIndex(tag.body));
                return true;
            default:
                return false;
        }
    } catch (const Error&) {
        return true;  // a broken control tag is dropped; the rest plays
    }
}

void TimelineReader::finish() {
    // Changes after the last ShowFrame never show, unless there is no frame at all.
    if (timeline_.frames.empty()) timeline_.frames.push_back(std::move(pending_));
    pending_ = Frame{};
}

}  // namespace swf
