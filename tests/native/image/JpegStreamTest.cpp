// Joining the shared JPEG tables with an image's JPEG data, at the byte level.
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "swf/image/JpegStream.h"

namespace {

using image_fixtures::Bytes;
using image_fixtures::concat;

const Bytes kSoi{0xFF, 0xD8}, kEoi{0xFF, 0xD9};
const Bytes kDqt{0xFF, 0xDB, 0x00, 0x04, 0x00, 0x11};  // lengths count themselves
const Bytes kDht{0xFF, 0xC4, 0x00, 0x03, 0x22};
const Bytes kSof{0xFF, 0xC0, 0x00, 0x05, 0x08, 0x01, 0x02};
// A scan header, then entropy-coded bytes with a stuffed 0xFF and a restart marker.
const Bytes kScan{0xFF, 0xDA, 0x00, 0x03, 0x01, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56};

struct JoinCase {
    const char* name;
    Bytes tables, data, expected;
};

class JoinJpegStream : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinJpegStream, GivesOneCleanStream) {
    const JoinCase& c = GetParam();
    EXPECT_EQ(swf::joinJpegStream(c.tables, c.data), c.expected);
}

const Bytes kClean = concat({kSoi, kDqt, kDht, kSof, kScan, kEoi});

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinJpegStream,
    testing::Values(
        JoinCase{"TablesThenData", concat({kSoi, kDqt, kDht, kEoi}),
                 concat({kSoi, kSof, kScan, kEoi}), kClean},
        JoinCase{"EmptyTables", {}, concat({kSoi, kDqt, kDht, kSof, kScan, kEoi}), kClean},
        JoinCase{"StrayEoiSoiBeforeData", concat({kSoi, kDqt, kDht, kEoi}),
                 concat({kEoi, kSoi, kSoi, kSof, kScan, kEoi}), kClean},
        JoinCase{"StrayPairInTables", concat({kEoi, kSoi, kSoi, kDqt, kDht, kEoi}),
                 concat({kSoi, kSof, kScan, kEoi}), kClean},
        // A JPEG2 image that carries its tables as a separate SOI..EOI block.
        JoinCase{"TablesBlockInsideData",
                 {},
                 concat({kSoi, kDqt, kDht, kEoi, kSoi, kSof, kScan, kEoi}),
                 kClean},
        JoinCase{"MissingEoiIsAdded", {}, concat({kSoi, kDqt, kDht, kSof, kScan}), kClean},
        JoinCase{"FillBytesBeforeMarkers",
                 {},
                 concat({kSoi, Bytes{0xFF, 0xFF}, kDqt, kDht, kSof, kScan, kEoi}),
                 kClean},
        JoinCase{"ScanInTablesIsNotCopied", concat({kSoi, kDqt, kScan, kEoi}),
                 concat({kSoi, kDht, kSof, kScan, kEoi}), kClean},
        JoinCase{"NoScan", concat({kSoi, kDqt, kEoi}), concat({kSoi, kSof, kEoi}), {}},
        JoinCase{
            "SegmentPastTheEnd", {}, concat({kSoi, kDqt, Bytes{0xFF, 0xC0, 0x00, 0x40, 0x08}}), {}},
        JoinCase{"LengthBelowTwo", {}, concat({kSoi, Bytes{0xFF, 0xC0, 0x00, 0x01}, kScan}), {}},
        JoinCase{"Empty", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
