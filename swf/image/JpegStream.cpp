#include "JpegStream.h"

namespace swf {
namespace {

constexpr uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA;

bool isStandalone(uint8_t marker) {
    // TEM, RSTn and the stuffed zero carry no length; outside a scan they mean nothing.
    return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

enum class Fragment { Headers, ReachedScan, Broken };

// Appends the marker segments of `in` to `out`, leaving out SOI and EOI.
// At the first SOS, `copyScan` decides: copy it and everything after it
// verbatim (image data), or stop there (tables should hold no scan).
Fragment appendSegments(std::span<const uint8_t> in, bool copyScan, std::vector<uint8_t>& out) {
    size_t pos = 0;
    while (pos < in.size()) {
        if (in[pos] != 0xFF) {  // stray bytes between segments: skip them, as decoders do
            ++pos;
            continue;
        }
        while (pos < in.size() && in[pos] == 0xFF) ++pos;  // fill bytes
        if (pos == in.size()) break;
        uint8_t marker = in[pos++];
        if (marker == kSoi || marker == kEoi || isStandalone(marker)) continue;
        if (in.size() - pos < 2) return Fragment::Broken;
        size_t length = size_t(in[pos]) << 8 | in[pos + 1];
        if (length < 2 || in.size() - pos < length) return Fragment::Broken;
        if (marker == kSos) {
            if (!copyScan) return Fragment::ReachedScan;
            out.push_back(0xFF);
            out.insert(out.end(), in.begin() + (pos - 1), in.end());
            return Fragment::ReachedScan;
        }
        out.push_back(0xFF);
        out.insert(out.end(), in.begin() + (pos - 1), in.begin() + (pos + length));
        pos += length;
    }
    return Fragment::Headers;
}

}  // namespace

std::vector<uint8_t> joinJpegStream(std::span<const uint8_t> tables,
                                    std::span<const uint8_t> data) {
    std::vector<uint8_t> out{0xFF, kSoi};
    out.reserve(tables.size() + data.size() + 4);
    // Broken tables still gave their whole segments; the codec judges whether they suffice.
    appendSegments(tables, false, out);
    if (appendSegments(data, true, out) != Fragment::ReachedScan) return {};
    size_t n = out.size();
    if (!(out[n - 2] == 0xFF && out[n - 1] == kEoi)) out.insert(out.end(), {0xFF, kEoi});
    return out;
}

}  // namespace swf
