#include "Video.h"

#include "../io/ByteReader.h"

namespace swf {

DefineVideoStreamTag readDefineVideoStream(std::span<const uint8_t> body) {
    ByteReader in(body);
    DefineVideoStreamTag v;
    v.id = in.u16();
    v.frameCount = in.u16();
    v.width = in.u16();
    v.height = in.u16();
    uint8_t flags = in.u8();
    v.deblocking = (flags >> 1) & 7;
    v.smoothing = flags & 0x01;
    v.codec = in.u8();
    return v;
}

VideoFrameTag readVideoFrame(std::span<const uint8_t> body) {
    ByteReader in(body);
    VideoFrameTag f;
    f.streamId = in.u16();
    f.frameNumber = in.u16();
    f.data = in.rest();
    return f;
}

}  // namespace swf
