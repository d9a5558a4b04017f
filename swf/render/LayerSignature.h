#pragma once
// A fingerprint of everything a cached layer's picture depends on: the
// object and all below it (characters, placements, colour transforms,
// ratios, filters, script drawings, text field states), under the part of
// its transform that a move by whole pixels leaves alone. Two equal
// signatures mean the same picture; a differing one means drawing it again.
#include <cstdint>

#include "../Color.h"
#include "../Geometry.h"
#include "../display/DisplayObject.h"

namespace swf {

class Movie;

// Mixes values into a 64-bit hash, field by field (never padding bytes).
class Signature {
public:
    template <typename... T>
    void add(const T&... values) {
        (mix(values), ...);
    }
    uint64_t value() const { return hash_; }

private:
    void mixBits(uint64_t v) {
        hash_ ^= v + 0x9E3779B97F4A7C15ull + (hash_ << 6) + (hash_ >> 2);
        hash_ *= 0xBF58476D1CE4E5B9ull;
    }
    void mix(bool v) { mixBits(v); }
    void mix(uint8_t v) { mixBits(v); }
    void mix(uint16_t v) { mixBits(v); }
    void mix(int v) { mixBits(uint64_t(int64_t(v))); }
    void mix(uint64_t v) { mixBits(v); }
    void mix(float v);
    void mix(double v);
    void mix(const void* p) { mixBits(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    void mix(Rgba c) { mixBits((uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (c.b << 8) | c.a); }
    void mix(const Transform& t) { add(t.a, t.b, t.c, t.d, t.tx, t.ty); }
    void mix(const ColorTransform& c) {
        add(c.rMul, c.gMul, c.bMul, c.aMul, c.rAdd, c.gAdd, c.bAdd, c.aAdd);
    }

    uint64_t hash_ = 0x84222325CBF29CE4ull;
};

// The signature of `obj` drawn under `local` (its transform less whole
// pixels of translation) with colour transform `cx`.
uint64_t layerSignature(DisplayObject& obj, const Movie& movie, const Transform& local,
                        const ColorTransform& cx);

}  // namespace swf
