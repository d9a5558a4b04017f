#include "ByteReader.h"

#include <cstring>

namespace swf {

uint32_t ByteReader::encodedU32() {
    uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b = u8();
        v |= uint32_t(b & 0x7f) << shift;
        if (!(b & 0x80)) break;
    }
    return v;
}

float ByteReader::f32() {
    uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double ByteReader::f64() {
    uint64_t hi = u32();
    uint64_t bits = hi << 32 | u32();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

std::string ByteReader::string() {
    align();
    std::string s;
    while (pos_ < data_.size()) {
        char c = char(data_[pos_++]);
        if (c == 0) break;
        s.push_back(c);
    }
    return s;
}

uint32_t ByteReader::ub(int bits) {
    if (bits < 0 || bits > 32) throw Error("bad bit field width");
    uint32_t v = 0;
    while (bits > 0) {
        if (bitsLeft_ == 0) {
            need(1);
            bitBuffer_ = data_[pos_++];
            bitsLeft_ = 8;
        }
        int take = bits < bitsLeft_ ? bits : bitsLeft_;
        uint32_t chunk = uint32_t(bitBuffer_ >> (bitsLeft_ - take)) & ((1u << take) - 1);
        // Shifting by 32 is undefined; `take` is at most 8, so v fits.
        v = uint32_t((uint64_t(v) << take) | chunk);
        bitsLeft_ -= take;
        bits -= take;
    }
    return v;
}

int32_t ByteReader::sb(int bits) {
    if (bits == 0) return 0;
    uint32_t v = ub(bits);
    if (bits < 32 && (v & (1u << (bits - 1)))) v |= ~0u << bits;
    return int32_t(v);
}

}  // namespace swf
