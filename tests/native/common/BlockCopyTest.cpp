/*
 * Checks the block copy routine by running it between a scripted byte source and a sink that keeps
 * a log. A test loads the source, makes one copyInBlocks call, then compares the sink's data and
 * write sizes and the source's request sizes with what the case expects. The error test makes the
 * sink throw and counts how far the copy got.
 */
#include "common/BlockCopy.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Hands out its bytes in reads of at most `chunk` bytes and records each
// request size.
class ScriptedSource : public tss::ByteSource {
public:
    ScriptedSource(std::vector<unsigned char> bytes, std::size_t chunk)
        : bytes_(std::move(bytes)), chunk_(chunk) {}
    std::size_t read(void* buffer, std::size_t size) override {
        requests.push_back(size);
        // With 700 bytes and a chunk of 300 this yields 300, 300, 100 and then 0, the empty read
        // that tells the copier the data has ended.
        std::size_t n = std::min({size, chunk_, bytes_.size() - pos_});
        std::copy_n(bytes_.begin() + pos_, n, static_cast<unsigned char*>(buffer));
        pos_ += n;
        return n;
    }
    std::vector<std::size_t> requests;

private:
    std::vector<unsigned char> bytes_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
};

class RecordingSink : public tss::ByteSink {
public:
    void write(const void* buffer, std::size_t size) override {
        writes.push_back(size);
        auto* p = static_cast<const unsigned char*>(buffer);
        data.insert(data.end(), p, p + size);
        // The check comes after the logging, so the failing write is still counted. Zero turns
        // failure off.
        if (failAfter && data.size() >= failAfter) throw std::runtime_error("disk full");
    }
    std::vector<std::size_t> writes;
    std::vector<unsigned char> data;
    std::size_t failAfter = 0;
};

std::vector<unsigned char> pattern(std::size_t n) {
    std::vector<unsigned char> v(n);
    // Neighbouring bytes differ by 7 modulo 256, so dropped or shifted bytes show in the
    // comparison.
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + 3);
    return v;
}

struct CopyCase {
    std::size_t size;
    std::size_t chunk;
    std::vector<std::size_t> expectedWrites;
};

class BlockCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(BlockCopy, OneWritePerReadOfTheBytesRead) {
    const CopyCase& c = GetParam();
    ScriptedSource source(pattern(c.size), c.chunk);
    RecordingSink sink;
    EXPECT_EQ(tss::copyInBlocks(source, sink), c.size);
    EXPECT_EQ(sink.data, pattern(c.size));
    EXPECT_EQ(sink.writes, c.expectedWrites);
    // Every read asks for a whole buffer, and the last one is the empty read.
    for (std::size_t r : source.requests) EXPECT_EQ(r, 1024u);
    EXPECT_EQ(source.requests.size(), c.expectedWrites.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BlockCopy,
    ::testing::Values(CopyCase{0, 1024, {}}, CopyCase{1, 1024, {1}},
                      CopyCase{1024, 1024, {1024}}, CopyCase{1025, 1024, {1024, 1}},
                      CopyCase{3000, 1024, {1024, 1024, 952}},
                      // A source that returns short reads: each write matches its read.
                      CopyCase{700, 300, {300, 300, 100}}));

TEST(BlockCopyErrors, SinkFailureStopsTheCopyAndPropagates) {
    ScriptedSource source(pattern(5000), 1024);
    RecordingSink sink;
    // The second block of 1024 brings the total to 2048 and throws. Data is still left in the
    // source, so a third request would mean the copy went on after the error.
    sink.failAfter = 2048;
    EXPECT_THROW(tss::copyInBlocks(source, sink), std::runtime_error);
    EXPECT_EQ(sink.writes.size(), 2u);
    EXPECT_EQ(source.requests.size(), 2u);
}

}  // namespace
