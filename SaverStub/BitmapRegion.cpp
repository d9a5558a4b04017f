#include "SaverStub/BitmapRegion.h"

#include <cstdint>

#include "common/RegionRuns.h"
#include "ui/Exception.h"

namespace {

// The failures are reported with the source position the design gives them,
// whatever the line in this file.
constexpr int kGrowFailedLine = 207, kBatchFailedLine = 232, kLastBatchFailedLine = 253;

[[noreturn]] void Fail(int line) {
    throw ui::AssertionError(L"Assertion failure", L"SaverStub\\frmMain", line);
}

// Movable global memory, locked while it is written.
class GlobalBuffer {
public:
    ~GlobalBuffer() {
        if (memory_ == nullptr) return;
        if (data_ != nullptr) GlobalUnlock(memory_);
        GlobalFree(memory_);
    }
    // The first call allocates; later ones unlock, re-allocate and lock again.
    std::uint8_t* Resize(std::size_t bytes) {
        if (memory_ == nullptr) {
            memory_ = GlobalAlloc(GMEM_MOVEABLE, bytes);
        } else {
            GlobalUnlock(memory_);
            data_ = nullptr;
            if (HGLOBAL grown = GlobalReAlloc(memory_, bytes, GMEM_MOVEABLE))
                memory_ = grown;
            else
                Fail(kGrowFailedLine);
        }
        if (memory_ != nullptr) data_ = static_cast<std::uint8_t*>(GlobalLock(memory_));
        if (data_ == nullptr) Fail(kGrowFailedLine);
        return data_;
    }

private:
    HGLOBAL memory_ = nullptr;
    std::uint8_t* data_ = nullptr;
};

}  // namespace

ui::RegionHandle BuildBitmapRegion(HBITMAP bitmap, ui::Color key, ui::Color tolerance, int margin) {
    ui::RegionHandle result;
    if (bitmap == nullptr) return result;
    BITMAP source{};
    if (GetObjectW(bitmap, sizeof source, &source) == 0) return result;

    ui::MemoryDc memory(CreateCompatibleDC(nullptr));
    if (!memory) return result;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = source.bmWidth;
    info.bmiHeader.biHeight = source.bmHeight;  // positive: bottom row stored first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ui::BitmapHandle section(
        CreateDIBSection(memory.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section) return result;
    {
        ui::SelectGuard sectionInMemory(memory.Get(), section.Get());
        DIBSECTION copy{};
        GetObjectW(section.Get(), sizeof copy, &copy);
        int height = copy.dsBm.bmHeight;
        int rowBytes = (copy.dsBm.bmWidthBytes + 3) / 4 * 4;

        {
            ui::MemoryDc pictureDc(CreateCompatibleDC(memory.Get()));
            ui::SelectGuard pictureSelected(pictureDc.Get(), bitmap);
            BitBlt(memory.Get(), 0, 0, source.bmWidth, source.bmHeight, pictureDc.Get(), 0, 0,
                   SRCCOPY);
        }
        GdiFlush();

        GlobalBuffer buffer;
        auto addBatch = [&](const std::uint8_t* data, std::size_t bytes, bool last) {
            HRGN made = ExtCreateRegion(nullptr, static_cast<DWORD>(bytes),
                                        reinterpret_cast<const RGNDATA*>(data));
            if (made == nullptr) Fail(last ? kLastBatchFailedLine : kBatchFailedLine);
            if (result) {
                CombineRgn(result.Get(), result.Get(), made, RGN_OR);
                DeleteObject(made);
            } else {
                result.Reset(made);
            }
        };
        tss::RegionRunCollector collector(
            margin, [&](std::size_t bytes) { return buffer.Resize(bytes); }, addBatch);
        // The top row is the last one stored.
        auto* firstStored = static_cast<const std::uint8_t*>(copy.dsBm.bmBits);
        tss::PixelRows rows{reinterpret_cast<const std::uint32_t*>(
                                firstStored + std::ptrdiff_t(height - 1) * rowBytes),
                            -std::ptrdiff_t(rowBytes / 4), source.bmWidth, height};
        tss::CollectRuns(rows,
                         tss::KeyRange::FromColors(ui::ColorToRgb(key), ui::ColorToRgb(tolerance)),
                         collector);
        collector.Finish();
    }
    return result;
}
