#pragma once
// Embedded video: the stream definition and its frames, kept undecoded.
#include <cstdint>
#include <span>

namespace swf {

struct DefineVideoStreamTag {
    uint16_t id = 0;
    uint16_t frameCount = 0;
    uint16_t width = 0, height = 0;  // pixels
    uint8_t deblocking = 0;
    bool smoothing = false;
    uint8_t codec =
        0;  // 2 Sorenson H.263, 3 screen video, 4 VP6, 5 VP6 with alpha, 6 screen video 2
};
DefineVideoStreamTag readDefineVideoStream(std::span<const uint8_t> body);

struct VideoFrameTag {
    uint16_t streamId = 0;
    uint16_t frameNumber = 0;
    std::span<const uint8_t> data;
};
VideoFrameTag readVideoFrame(std::span<const uint8_t> body);

}  // namespace swf
