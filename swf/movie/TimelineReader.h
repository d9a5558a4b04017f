#pragma once
// Reads the control tags of a timeline (the movie's or a sprite's) into
// frames: placements, removals, actions, labels, sounds, video frames, tab
// order, frame ends.
#include <functional>

#include "../MovieFile.h"
#include "Timeline.h"

namespace swf {

class TimelineReader {
public:
    // `swfVersion` decides how clip actions are read.
    TimelineReader(Timeline& timeline, int swfVersion)
        : timeline_(timeline), swfVersion_(swfVersion) {}

    // Handles `tag` when it is a control tag; returns false for other tags.
    // A broken control tag is dropped (and counts as handled).
    bool read(const Tag& tag);
    // Closes the timeline after the last tag: it always has one frame at least.
    void finish();

private:
    Frame& current();

    Timeline& timeline_;
    int swfVersion_;
    Frame pending_;
    bool pendingUsed_ = false;
};

}  // namespace swf
