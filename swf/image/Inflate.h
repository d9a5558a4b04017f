#pragma once
// zlib inflation bounded by what the caller expects, so a hostile stream cannot
// make a decoder hold more than the image needs.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace swf {

// Inflates the zlib stream `compressed` until `limit` bytes came out, the stream
// ended or it turned out broken. Returns what came out (at most `limit` bytes);
// the caller decides whether that is enough. Memory grows with the output, not
// with `limit`.
std::vector<uint8_t> inflateBounded(std::span<const uint8_t> compressed, size_t limit);

}  // namespace swf
