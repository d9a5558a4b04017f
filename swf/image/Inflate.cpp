#include "Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace swf {

std::vector<uint8_t> inflateBounded(std::span<const uint8_t> compressed, size_t limit) {
    std::vector<uint8_t> out;
    if (limit == 0 || compressed.empty()) return out;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return out;
    const uint8_t* next = compressed.data();
    size_t remaining = compressed.size();
    size_t produced = 0;
    for (;;) {
        if (zs.avail_in == 0 && remaining > 0) {
            zs.next_in = const_cast<Bytef*>(next);
            zs.avail_in = uInt(std::min<size_t>(remaining, UINT_MAX));
            next += zs.avail_in;
            remaining -= zs.avail_in;
        }
        if (produced == out.size()) {
            if (out.size() == limit) break;
            size_t grown = std::max<size_t>(out.size() * 2, 64 * 1024);
            out.resize(std::min(grown, limit));
        }
        zs.next_out = out.data() + produced;
        zs.avail_out = uInt(std::min<size_t>(out.size() - produced, UINT_MAX));
        uInt before = zs.avail_out;
        int rc = inflate(&zs, Z_NO_FLUSH);
        produced += before - zs.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;  // broken data
        // No progress with all input given: the stream is cut short.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && remaining == 0) break;
    }
    inflateEnd(&zs);
    out.resize(produced);
    return out;
}

}  // namespace swf
