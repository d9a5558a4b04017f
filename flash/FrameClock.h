// How many movie frames are due since the last look, at the movie's frame
// rate; the system timer that drives the control is coarser than a frame.
#pragma once

#include <algorithm>
#include <cstdint>

namespace flash {

class FrameClock {
public:
    // Frames a second, kept within what a timer message can carry.
    void Start(double frameRate, std::int64_t nowMicroseconds) {
        frameRate = std::clamp(frameRate, 1.0, 120.0);
        frameMicroseconds_ = static_cast<std::int64_t>(1'000'000.0 / frameRate);
        next_ = nowMicroseconds + frameMicroseconds_;
    }
    std::int64_t FrameMicroseconds() const { return frameMicroseconds_; }
    // Frames due by `now`, at most `limit`: a late clock skips ahead rather than racing.
    int Due(std::int64_t nowMicroseconds, int limit) {
        int due = 0;
        while (nowMicroseconds >= next_ && due < limit) {
            next_ += frameMicroseconds_;
            ++due;
        }
        if (nowMicroseconds >= next_) next_ = nowMicroseconds + frameMicroseconds_;
        return due;
    }

private:
    std::int64_t frameMicroseconds_ = 1'000'000 / 12;
    std::int64_t next_ = 0;
};

}  // namespace flash
