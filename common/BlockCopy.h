#pragma once
// The one way files are copied in the system: through a fixed buffer of 1024
// bytes, one read followed by one write of the bytes read, until a read
// returns no bytes.
#include <cstddef>
#include <cstdint>

namespace tss {

inline constexpr std::size_t CopyBlockSize = 1024;

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes; 0 means the end, or a read that failed.
    virtual std::size_t read(void* buffer, std::size_t size) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all `size` bytes or throws.
    virtual void write(const void* buffer, std::size_t size) = 0;
};

// Returns the number of bytes copied. Errors of the sink propagate.
std::uint64_t copyInBlocks(ByteSource& from, ByteSink& to);

}  // namespace tss
