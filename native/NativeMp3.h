#pragma once
// MP3 (MPEG 1, 2 and 2.5 layer 3) to 16-bit samples through libmpg123, for
// the native host.
#include <cstdint>
#include <span>

#include "swf/host/Host.h"

namespace native {

// Decodes whole frames; the samples before a broken or truncated frame
// stand. The frames are decoded as they are, encoder delay included (the
// engine removes what the movie says to). False when no sound came out.
bool decodeMp3(std::span<const uint8_t> frames, swf::DecodedSound& out);

}  // namespace native
