// Low-level reading: the byte and bit reader, file headers, tag and action walking.
#include <gtest/gtest.h>

#include "EngineFixtures.h"
#include "swf/Error.h"
#include "swf/MovieFile.h"
#include "swf/io/ByteReader.h"

using namespace engine_tests;
using testing_support::SwfWriter;

namespace {

TEST(ByteReader, ReadsLittleEndianAndBitFields) {
    const uint8_t data[] = {0x34, 0x12, 0b1011'0011, 0b1100'0000, 0xFF};
    swf::ByteReader in(data);
    EXPECT_EQ(in.u16(), 0x1234);
    EXPECT_EQ(in.ub(3), 0b101u);
    EXPECT_EQ(in.sb(4), -7);  // 1001 as a signed nibble
    // This field crosses a byte boundary: the last bit of 0xB3, then the top two bits of 0xC0.
    EXPECT_EQ(in.ub(3), 0b111u);
    EXPECT_EQ(in.u8(), 0xFF);  // aligned to the next byte first
    EXPECT_TRUE(in.atEnd());
}

TEST(ByteReader, NeverReadsPastItsSlice) {
    const uint8_t data[] = {1, 2, 3, 4, 5, 6};
    // The array goes on past the slice, so after two bytes are read the second u16 would find real
    // memory. The slice's own end has to stop it.
    swf::ByteReader in(std::span<const uint8_t>(data, 3));
    in.u16();
    EXPECT_THROW(in.u16(), swf::Error);
    swf::ByteReader bits(std::span<const uint8_t>(data, 1));
    EXPECT_THROW(bits.ub(9), swf::Error);
    swf::ByteReader wide(data);
    // Six bytes hold 48 bits, so running out of data is not the reason for this error: 33 bits
    // exceed what a 32-bit result can hold.
    EXPECT_THROW(wide.ub(33), swf::Error);
    const uint8_t text[] = {'a', 'b'};
    // A string without its terminating zero ends with the slice and is not an error.
    swf::ByteReader unterminated(text);
    EXPECT_EQ(unterminated.string(), "ab");
}

TEST(ByteReader, ActionDoublesHaveTheHighWordFirst) {
    testing_support::ActionBuilder a;
    // 2.5 is 0x40040000 in its high word and zero in its low word, so mixing up the two words
    // cannot give 2.5 by chance.
    a.pushDouble(2.5);
    const auto& body = a.body();
    swf::ByteReader in(std::span<const uint8_t>(body).subspan(4));  // code, length, type
    EXPECT_EQ(in.f64(), 2.5);
}

std::vector<uint8_t> smallMovie(bool compressed) {
    SwfWriter w(6, 5500, 4000, 24.5);
    w.backgroundColor({10, 20, 30, 255});
    w.showFrame();
    w.showFrame();
    return w.bytes(compressed);
}

TEST(MovieFile, ReadsPlainAndCompressedHeadersAlike) {
    for (bool compressed : {false, true}) {
        swf::MovieFile f = swf::readMovieFile(smallMovie(compressed));
        EXPECT_EQ(f.header.version, 6);
        EXPECT_EQ(f.header.compressed, compressed);
        EXPECT_EQ(f.header.frameSize.xMax, 5500);
        EXPECT_EQ(f.header.frameSize.yMax, 4000);
        EXPECT_DOUBLE_EQ(f.header.frameRate, 24.5);
        EXPECT_EQ(f.header.frameCount, 2);
        EXPECT_EQ(f.data.size(), f.header.declaredLength);
        std::vector<uint8_t> plain = smallMovie(false);
        // Has to stop the test on a mismatch: std::equal below takes its length from the plain
        // movie and would run past the end of shorter data.
        ASSERT_EQ(f.data.size(), plain.size());
        EXPECT_TRUE(std::equal(plain.begin() + 1, plain.end(), f.data.begin() + 1))
            << "inflated bytes match the plain movie but the signature";
    }
}

TEST(MovieFile, RefusesWhatIsNotAReadableMovie) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Each broken input changes one thing in a sound movie. The first letter of the signature
    // selects the compression, so 'Z' has to be reported as LZMA, not as a bad signature.
    std::vector<uint8_t> lzma = smallMovie(false);
    lzma[0] = 'Z';
    std::vector<uint8_t> badSignature = smallMovie(false);
    badSignature[1] = 'X';
    std::vector<uint8_t> truncated = smallMovie(false);
    truncated.resize(10);  // the frame rectangle is cut
    std::vector<uint8_t> cutCompressed = smallMovie(true);
    // Eight bytes of uncompressed file header and one byte of the zlib stream, too little to
    // inflate anything.
    cutCompressed.resize(9);
    const Case cases[] = {
        {"lzma", lzma, "LZMA"},
        {"bad signature", badSignature, "signature"},
        {"truncated header", truncated, "truncated"},
        {"compressed stream cut before the header", cutCompressed, "truncated"},
        {"shorter than a file header", {'F', 'W', 'S'}, "short"},
        {"empty", {}, "short"},
    };
    // The message is checked as well as the type, so a movie refused for the wrong reason also
    // fails.
    for (const Case& c : cases) {
        try {
            swf::readMovieFile(c.bytes);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const swf::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

TEST(MovieFile, HugeDeclaredLengthDoesNotAllocateIt) {
    std::vector<uint8_t> movie = smallMovie(true);
    // Bytes 4 to 7 hold the declared length, which stays uncompressed in the file header.
    for (int i = 4; i < 8; ++i) movie[size_t(i)] = 0xFF;  // claims 4 GB inflated
    swf::MovieFile f = swf::readMovieFile(movie);
    EXPECT_EQ(f.data.size(), smallMovie(false).size());
    // The size alone would not show a large reservation made up front from the declared length;
    // the capacity does.
    EXPECT_LT(f.data.capacity(), size_t(1) << 20);
}

TEST(MovieFile, BrokenCompressedStreamKeepsWhatInflated) {
    SwfWriter w(8, 2000, 2000);
    for (int i = 0; i < 200; ++i) w.frameLabel("frame" + std::to_string(i)).showFrame();
    std::vector<uint8_t> movie = w.bytes(true);
    // Unlike the nine-byte cut above, half the stream still inflates past the movie header, so the
    // result is shorter data and not an error.
    movie.resize(movie.size() / 2);
    swf::MovieFile f = swf::readMovieFile(movie);
    EXPECT_GT(f.data.size(), 100u);
    EXPECT_LT(f.data.size(), w.bytes(false).size());
}

// Collects tags until the reader reports no more. The same Tag is refilled on each pass, so it is
// copied out first.
std::vector<swf::Tag> allTags(std::span<const uint8_t> data) {
    std::vector<swf::Tag> out;
    swf::TagReader r(data);
    swf::Tag t;
    while (r.next(t)) out.push_back(t);
    return out;
}

TEST(TagReader, GivesEachTagExactlyItsBody) {
    testing_support::TagList t;
    t.rawTag(9, {1, 2, 3});
    // A short tag header has six bits for the length, with 63 meaning that a 32-bit length
    // follows, so 100 bytes need the long form.
    t.rawTag(700, std::vector<uint8_t>(100, 7));  // unknown code, long form
    t.rawTag(1, {}, true);                        // long form with no body
    t.end();
    t.rawTag(9, {4, 5, 6});  // after End: not read
    auto tags = allTags(t.data());
    // The End tag stops the walk and is not returned itself.
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].code, 9);
    EXPECT_EQ(std::vector<uint8_t>(tags[0].body.begin(), tags[0].body.end()),
              (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(tags[1].code, 700);
    EXPECT_EQ(tags[1].body.size(), 100u);
    EXPECT_STREQ(swf::tagName(tags[1].code), "Unknown");
    EXPECT_EQ(tags[2].code, 1);
    EXPECT_TRUE(tags[2].body.empty());
    EXPECT_STREQ(swf::tagName(tags[2].code), "ShowFrame");
}

TEST(TagReader, TagClaimingMoreThanRemainsIsTheLast) {
    testing_support::TagList t;
    t.rawTag(9, {1, 2, 3});
    t.lyingTag(2, 1000000, {1, 2, 3, 4});
    auto tags = allTags(t.data());
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_TRUE(tags[1].truncated);
    EXPECT_EQ(tags[1].body.size(), 4u);
    // A header cut inside its length field ends the walk.
    const uint8_t cut[] = {0xFF, 0x00, 0x10};
    // 0x00FF has its low six bits set, so a four-byte length should follow, but one byte is left.
    EXPECT_TRUE(allTags(cut).empty());
}

TEST(ActionReader, WalksActionsByTheirLengths) {
    testing_support::ActionBuilder a;
    // Codes from 0x80 up carry a 16-bit length. The five bytes of 0xC0 must be skipped by it, or 1
    // to 5 would be taken for actions of their own.
    a.stop().gotoFrame(7).raw(0xC0, {1, 2, 3, 4, 5}).play();
    std::vector<uint8_t> bytes = a.bytes();
    swf::ActionReader r(bytes);
    swf::ActionRecord rec;
    std::vector<uint8_t> codes;
    while (r.next(rec)) codes.push_back(rec.code);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x07, 0x81, 0xC0, 0x06}));
    // A length running past the block is cut at its end.
    const uint8_t lying[] = {0x81, 0xFF, 0x7F, 1};
    // The length says 0x7FFF with one byte left. That byte becomes the body and uses up the block,
    // so the next call finds nothing.
    swf::ActionReader l(lying);
    ASSERT_TRUE(l.next(rec));
    EXPECT_EQ(rec.body.size(), 1u);
    EXPECT_FALSE(l.next(rec));
}

}  // namespace
