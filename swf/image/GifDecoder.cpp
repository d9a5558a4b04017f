#include "GifDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "Pixels.h"

namespace swf {
namespace {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
    bool has(size_t n) const { return data_.size() - pos_ >= n; }
    uint8_t u8() { return has(1) ? data_[pos_++] : 0; }
    uint16_t u16() {
        uint16_t lo = u8();
        return uint16_t(lo | u8() << 8);
    }
    std::span<const uint8_t> take(size_t n) {
        n = std::min(n, data_.size() - pos_);
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    bool atEnd() const { return pos_ >= data_.size(); }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

using Palette = std::array<uint32_t, 256>;  // unlisted entries stay transparent

// A colour table of 2^(size+1) RGB entries.
bool readPalette(ByteReader& in, int sizeBits, Palette& palette) {
    palette.fill(0);
    size_t count = size_t(1) << (sizeBits + 1);
    if (!in.has(count * 3)) return false;
    for (size_t i = 0; i < count; ++i) {
        uint8_t r = in.u8(), g = in.u8(), b = in.u8();
        palette[i] = opaquePixel(r, g, b);
    }
    return true;
}

// Concatenates a chain of data sub-blocks (each led by its length, ended by 0).
std::vector<uint8_t> readSubBlocks(ByteReader& in) {
    std::vector<uint8_t> out;
    while (!in.atEnd()) {
        uint8_t n = in.u8();
        if (n == 0) break;
        auto block = in.take(n);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

void skipSubBlocks(ByteReader& in) {
    while (!in.atEnd()) {
        uint8_t n = in.u8();
        if (n == 0) break;
        in.take(n);
    }
}

// Variable-length LZW as GIF uses it: codes read least significant bit first,
// 12 bits at most, a clear code and an end code above the literals. Writes up to
// out.size() indices; returns how many it wrote.
size_t decodeLzw(std::span<const uint8_t> bits, int minCodeSize, std::span<uint8_t> out) {
    constexpr int kMaxCodes = 4096;
    std::array<uint16_t, kMaxCodes> prefix{};
    std::array<uint8_t, kMaxCodes> suffix{};
    std::array<uint8_t, kMaxCodes> first{};
    std::array<uint16_t, kMaxCodes> length{};
    std::array<uint8_t, kMaxCodes> stack{};

    const int clear = 1 << minCodeSize, end = clear + 1;
    for (int i = 0; i < clear; ++i) {
        suffix[i] = first[i] = uint8_t(i);
        length[i] = 1;
    }
    int codeSize = minCodeSize + 1, next = clear + 2, previous = -1;
    uint32_t buffer = 0;
    int buffered = 0;
    size_t bytePos = 0, written = 0;

    while (written < out.size()) {
        while (buffered < codeSize && bytePos < bits.size()) {
            buffer |= uint32_t(bits[bytePos++]) << buffered;
            buffered += 8;
        }
        if (buffered < codeSize) break;  // data ran out
        int code = int(buffer & ((1u << codeSize) - 1));
        buffer >>= codeSize;
        buffered -= codeSize;

        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) break;
        if (previous < 0) {
            if (code >= clear) break;  // only a literal may follow a clear
            out[written++] = uint8_t(code);
            previous = code;
            continue;
        }
        int entry;  // the code whose string is emitted
        uint8_t head;
        if (code < next) {
            entry = code;
            head = first[code];
        } else if (code == next && next < kMaxCodes) {
            entry = -1;  // the new string: previous + its own first byte
            head = first[previous];
        } else {
            break;  // a code the table cannot hold yet: corrupt
        }
        if (next < kMaxCodes) {
            prefix[next] = uint16_t(previous);
            suffix[next] = head;
            first[next] = first[previous];
            length[next] = uint16_t(length[previous] + 1);
            if (entry < 0) entry = next;
            ++next;
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        // Strings are stored backwards (last byte, then its prefix's): unwind from the end.
        const size_t n = length[entry];
        uint8_t* target = out.data() + written;
        const bool fits = n <= out.size() - written;
        uint8_t* cursor = fits ? target + n : stack.data() + n;
        for (int c = entry, i = 0; size_t(i) < n; ++i, c = prefix[c]) *--cursor = suffix[c];
        if (fits) {
            written += n;
        } else {  // the frame is full: keep what fits
            std::memcpy(target, stack.data(), out.size() - written);
            written = out.size();
        }
        previous = code;
    }
    return written;
}

// The frame row that the n-th decoded row belongs to.
int frameRow(int n, int height, bool interlaced) {
    if (!interlaced) return n;
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        int rows =
            kStart[pass] < height ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (n < rows) return kStart[pass] + n * kStep[pass];
        n -= rows;
    }
    return -1;
}

}  // namespace

bool looksLikeGif(std::span<const uint8_t> data) {
    return data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 ||
                                std::memcmp(data.data(), "GIF89a", 6) == 0);
}

std::optional<Image> decodeGif(std::span<const uint8_t> data) {
    if (!looksLikeGif(data)) return std::nullopt;
    ByteReader in(data.subspan(6));
    if (!in.has(7)) return std::nullopt;
    int screenWidth = in.u16(), screenHeight = in.u16();
    uint8_t flags = in.u8();
    in.u8();  // background colour: shown as transparent, as browsers do
    in.u8();  // pixel aspect ratio
    Palette global{};
    bool hasGlobal = flags & 0x80;
    if (hasGlobal && !readPalette(in, flags & 7, global)) return std::nullopt;

    int transparent = -1;
    for (;;) {
        if (in.atEnd()) return std::nullopt;
        uint8_t introducer = in.u8();
        if (introducer == 0x21) {  // extension
            uint8_t label = in.u8();
            if (label == 0xF9) {
                auto block = readSubBlocks(in);
                if (block.size() >= 4) transparent = (block[0] & 1) ? block[3] : -1;
            } else {
                skipSubBlocks(in);
            }
            continue;
        }
        if (introducer != 0x2C) return std::nullopt;  // trailer or garbage before any frame
        break;
    }

    if (!in.has(9)) return std::nullopt;
    int left = in.u16(), top = in.u16(), width = in.u16(), height = in.u16();
    uint8_t frameFlags = in.u8();
    Palette local{};
    bool hasLocal = frameFlags & 0x80;
    if (hasLocal && !readPalette(in, frameFlags & 7, local)) return std::nullopt;
    Palette palette = hasLocal ? local : global;
    bool interlaced = frameFlags & 0x40;

    int canvasWidth = std::max(screenWidth, left + width);
    int canvasHeight = std::max(screenHeight, top + height);
    if (!isDecodableSize(width, height) || !isDecodableSize(canvasWidth, canvasHeight))
        return std::nullopt;
    int minCodeSize = in.u8();
    if (minCodeSize < 1 || minCodeSize > 8) return std::nullopt;
    auto bits = readSubBlocks(in);

    std::vector<uint8_t> indices(size_t(width) * size_t(height));
    size_t decoded = decodeLzw(bits, minCodeSize, indices);

    Image image;
    image.width = canvasWidth;
    image.height = canvasHeight;
    image.pixels.assign(size_t(canvasWidth) * size_t(canvasHeight), 0);
    if (transparent >= 0) palette[size_t(transparent)] = 0;
    for (int n = 0; size_t(n) * size_t(width) < decoded; ++n) {
        const size_t begin = size_t(n) * size_t(width);
        const size_t count = std::min(size_t(width), decoded - begin);
        const int y = frameRow(n, height, interlaced);
        uint32_t* out = &image.pixels[size_t(top + y) * size_t(canvasWidth) + size_t(left)];
        const uint8_t* in = &indices[begin];
        for (size_t x = 0; x < count; ++x) out[x] = palette[in[x]];
    }
    return image;
}

}  // namespace swf
