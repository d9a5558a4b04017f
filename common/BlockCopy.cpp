#include "BlockCopy.h"

namespace tss {

std::uint64_t copyInBlocks(ByteSource& from, ByteSink& to) {
    unsigned char buffer[CopyBlockSize];
    std::uint64_t total = 0;
    for (;;) {
        std::size_t got = from.read(buffer, sizeof buffer);
        if (got == 0) break;
        if (got > sizeof buffer) got = sizeof buffer;  // a source that overstates
        to.write(buffer, got);
        total += got;
    }
    return total;
}

}  // namespace tss
