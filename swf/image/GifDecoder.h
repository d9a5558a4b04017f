#pragma once
// A small GIF (87a/89a) decoder for the engine: the first frame only, which is
// what a bitmap tag shows.
#include <cstdint>
#include <optional>
#include <span>

#include "Image.h"

namespace swf {

bool looksLikeGif(std::span<const uint8_t> data);

// The first frame on the file's logical screen (grown to hold the frame when the
// file declares it too small). Pixels the frame does not cover, its transparent
// colour and indices without a colour are transparent. Image data that ends early
// leaves the rest of the frame transparent. Returns nothing when the header or
// the first frame's descriptor is broken, or the size is not decodable.
std::optional<Image> decodeGif(std::span<const uint8_t> data);

}  // namespace swf
