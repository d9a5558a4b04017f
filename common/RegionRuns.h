// The portable half of cutting a window to a picture: finding the runs of
// pixels that are not the key colour, row by row, and collecting them as
// rectangles in the system's region-data layout (a 32-byte header followed
// by left, top, right, bottom per rectangle). Making regions from the
// collected data is left to the caller, batch by batch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tss {

// The colours keyed out: each of red, green and blue from the key's value up
// to the key's value plus the tolerance's, capped at 255, bounds included.
struct KeyRange {
    std::uint8_t redLow, redHigh, greenLow, greenHigh, blueLow, blueHigh;

    // key and tolerance are colour values with red in the low byte (0x00BBGGRR).
    static KeyRange FromColors(std::uint32_t key, std::uint32_t tolerance);
    // pixel holds blue in bits 0 to 7, green in 8 to 15, red in 16 to 23.
    bool Contains(std::uint32_t pixel) const;
};

// Rows of 32-bit pixels: the top row first, the next row `stride` pixels on
// (negative for pictures stored bottom row first).
struct PixelRows {
    const std::uint32_t* top;
    std::ptrdiff_t stride;
    int width, height;
};

// Region data grown in steps of 100 rectangles and handed out in batches of
// at most 2000 rectangles.
class RegionRunCollector {
public:
    static constexpr std::size_t kHeaderSize = 32, kRectSize = 16;
    static constexpr std::size_t kGrowth = 100, kBatch = 2000;

    // Gives a buffer of `bytes`, keeping the bytes already written; it must
    // return a buffer or raise.
    using Resize = std::function<std::uint8_t*(std::size_t bytes)>;
    // Makes a region of a batch: the data and the size of the whole buffer;
    // `last` is set for the batch after the last row.
    using Batch = std::function<void(const std::uint8_t* data, std::size_t bytes, bool last)>;

    // Allocates room for the first 100 rectangles and writes the header.
    RegionRunCollector(int margin, Resize resize, Batch batch);

    // Adds the run [x0, x) of row y, widened by the margin on every side.
    void AddRun(int x0, int x, int y);
    // Hands out what remains as the last batch, also when it is empty.
    void Finish();

private:
    void ResetHeader();
    void SetField(std::size_t offset, std::int32_t value);
    std::int32_t Field(std::size_t offset) const;
    std::size_t BufferSize() const { return kHeaderSize + room_ * kRectSize; }
    void HandOut(bool last);

    int margin_;
    Resize resize_;
    Batch batch_;
    std::uint8_t* data_ = nullptr;
    std::size_t room_ = kGrowth;
    std::size_t count_ = 0;
};

// Scans every row from the top; each run of pixels outside `key` becomes a
// call of collector.AddRun. The pixel that ends a run is passed over.
void CollectRuns(const PixelRows& rows, const KeyRange& key, RegionRunCollector& collector);

}  // namespace tss
