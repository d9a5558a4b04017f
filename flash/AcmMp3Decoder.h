// MP3 (MPEG 1, 2 and 2.5 layer 3) to 16-bit samples through the Audio
// Compression Manager's MPEG Layer-3 codec, for the Windows host.
#pragma once

#include <cstdint>
#include <span>

#include "swf/host/Host.h"

namespace flash {

// Decodes the frames with the format of the first one; data before it that
// is no frame is skipped. The frames are decoded as they are, encoder delay
// included (the engine removes what the movie says to). False when no frame
// was found or the codec gave no sound.
bool decodeMp3WithAcm(std::span<const uint8_t> frames, swf::DecodedSound& out);

}  // namespace flash
