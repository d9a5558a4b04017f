#include "common/RegionRuns.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace tss {

namespace {

constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max();

// Header fields, as byte offsets.
constexpr std::size_t kHeaderSizeField = 0, kTypeField = 4, kCountField = 8, kSizeField = 12,
                      kBoundLeft = 16, kBoundTop = 20, kBoundRight = 24, kBoundBottom = 28;
constexpr std::int32_t kRectanglesType = 1;

std::uint8_t Component(std::uint32_t value, int shift) {
    return static_cast<std::uint8_t>((value >> shift) & 0xFF);
}

std::uint8_t CappedSum(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::min(255, int(a) + int(b)));
}

}  // namespace

KeyRange KeyRange::FromColors(std::uint32_t key, std::uint32_t tolerance) {
    std::uint8_t r = Component(key, 0), g = Component(key, 8), b = Component(key, 16);
    return KeyRange{r, CappedSum(r, Component(tolerance, 0)),
                    g, CappedSum(g, Component(tolerance, 8)),
                    b, CappedSum(b, Component(tolerance, 16))};
}

bool KeyRange::Contains(std::uint32_t pixel) const {
    std::uint8_t r = Component(pixel, 16), g = Component(pixel, 8), b = Component(pixel, 0);
    return r >= redLow && r <= redHigh && g >= greenLow && g <= greenHigh && b >= blueLow &&
           b <= blueHigh;
}

RegionRunCollector::RegionRunCollector(int margin, Resize resize, Batch batch)
    : margin_(margin), resize_(std::move(resize)), batch_(std::move(batch)) {
    data_ = resize_(BufferSize());
    SetField(kHeaderSizeField, std::int32_t(kHeaderSize));
    SetField(kTypeField, kRectanglesType);
    SetField(kSizeField, 0);
    ResetHeader();
}

void RegionRunCollector::ResetHeader() {
    count_ = 0;
    SetField(kCountField, 0);
    SetField(kBoundLeft, kFar);
    SetField(kBoundTop, kFar);
    SetField(kBoundRight, 0);
    SetField(kBoundBottom, 0);
}

void RegionRunCollector::SetField(std::size_t offset, std::int32_t value) {
    std::memcpy(data_ + offset, &value, sizeof value);
}

std::int32_t RegionRunCollector::Field(std::size_t offset) const {
    std::int32_t value;
    std::memcpy(&value, data_ + offset, sizeof value);
    return value;
}

void RegionRunCollector::AddRun(int x0, int x, int y) {
    if (count_ >= room_) {
        room_ += kGrowth;
        data_ = resize_(BufferSize());
    }
    std::size_t at = kHeaderSize + count_ * kRectSize;
    SetField(at, x0 - margin_);
    SetField(at + 4, y - margin_);
    SetField(at + 8, x + margin_);
    SetField(at + 12, y + 1 + margin_);
    // The bounds take in the run itself, without the margin.
    SetField(kBoundLeft, std::min(Field(kBoundLeft), std::int32_t(x0)));
    SetField(kBoundTop, std::min(Field(kBoundTop), std::int32_t(y)));
    SetField(kBoundRight, std::max(Field(kBoundRight), std::int32_t(x)));
    SetField(kBoundBottom, std::max(Field(kBoundBottom), std::int32_t(y + 1)));
    SetField(kCountField, std::int32_t(++count_));
    if (count_ == kBatch) HandOut(false);
}

void RegionRunCollector::Finish() { HandOut(true); }

void RegionRunCollector::HandOut(bool last) {
    batch_(data_, BufferSize(), last);
    ResetHeader();
}

void CollectRuns(const PixelRows& rows, const KeyRange& key, RegionRunCollector& collector) {
    for (int y = 0; y < rows.height; ++y) {
        const std::uint32_t* row = rows.top + y * rows.stride;
        for (int x = 0; x < rows.width; ++x) {
            int x0 = x;
            while (x < rows.width && !key.Contains(row[x])) ++x;
            if (x > x0) collector.AddRun(x0, x, y);
        }
    }
}

}  // namespace tss
