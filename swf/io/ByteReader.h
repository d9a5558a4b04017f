#pragma once
// Bounded reading of the movie's little-endian values and MSB-first bit
// fields. A reader sees one slice of bytes and never reads past it: reading
// beyond the end throws swf::Error, so a broken tag fails on its own without
// touching its neighbours. Byte reads first align to the next whole byte, as
// the format requires.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "../Error.h"

namespace swf {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    size_t position() const { return pos_; }
    size_t size() const { return data_.size(); }
    size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }

    uint8_t u8() {
        align();
        need(1);
        return data_[pos_++];
    }
    uint16_t u16() {
        align();
        need(2);
        uint16_t v = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | uint32_t(u16()) << 16;
    }
    int16_t s16() { return int16_t(u16()); }
    int32_t s32() { return int32_t(u32()); }
    float fixed8() { return float(s16()) / 256.0f; }      // signed 8.8
    double fixed16() { return double(s32()) / 65536.0; }  // signed 16.16
    // A variable-length unsigned value: 7 bits a byte, low bits first, at most 5 bytes.
    uint32_t encodedU32();
    float f32();
    double f64();  // stored as two 32-bit halves, high half first (action data)

    // The next `n` bytes as a sub-slice.
    std::span<const uint8_t> bytes(size_t n) {
        align();
        need(n);
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    std::span<const uint8_t> rest() { return bytes(remaining()); }
    void skip(size_t n) { bytes(n); }
    // A NUL-terminated string; an unterminated one ends at the slice's end.
    std::string string();

    // Bit fields (up to 32 bits).
    uint32_t ub(int bits);
    int32_t sb(int bits);
    double fb(int bits) { return double(sb(bits)) / 65536.0; }  // signed 16.16
    void align() { bitsLeft_ = 0; }

private:
    void need(size_t n) const {
        if (n > remaining()) throw Error("unexpected end of data");
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    uint8_t bitBuffer_ = 0;
    int bitsLeft_ = 0;  // unread bits of bitBuffer_
};

}  // namespace swf
