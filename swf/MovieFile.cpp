#include "MovieFile.h"

#include <zlib.h>

#include <algorithm>

#include "Error.h"
#include "io/ByteReader.h"
#include "io/Records.h"

namespace swf {

namespace {

constexpr size_t kFileHeaderBytes = 8;  // signature, version, length

// Inflates a CWS body, growing with what actually comes out, never beyond
// `limit`. A broken or short stream keeps what inflated before the fault.
std::vector<uint8_t> inflateMovie(std::span<const uint8_t> in, size_t limit) {
    std::vector<uint8_t> out;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw Error("cannot start zlib");
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(std::min<size_t>(in.size(), UINT32_MAX));
    constexpr size_t kChunk = 64 * 1024;
    int rc = Z_OK;
    while (rc == Z_OK && out.size() < limit) {
        size_t old = out.size();
        size_t grow = std::min(kChunk + old / 2, limit - old);  // geometric, so big movies are fast
        out.resize(old + grow);
        zs.next_out = out.data() + old;
        zs.avail_out = uInt(grow);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(old + (grow - zs.avail_out));
    }
    inflateEnd(&zs);
    out.shrink_to_fit();
    return out;
}

}  // namespace

MovieFile readMovieFile(std::span<const uint8_t> bytes) {
    if (bytes.size() < kFileHeaderBytes) throw Error("not a movie: file too short");
    uint8_t sig = bytes[0];
    if (bytes[1] != 'W' || bytes[2] != 'S' || (sig != 'F' && sig != 'C' && sig != 'Z'))
        throw Error("not a movie: bad signature");
    if (sig == 'Z') throw Error("LZMA-compressed movies are not supported");

    MovieFile file;
    file.header.version = bytes[3];
    file.header.compressed = sig == 'C';
    file.header.declaredLength = uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 |
                                 uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;

    if (file.header.compressed) {
        size_t want = file.header.declaredLength > kFileHeaderBytes
                          ? file.header.declaredLength - kFileHeaderBytes
                          : 0;
        std::vector<uint8_t> body = inflateMovie(bytes.subspan(kFileHeaderBytes),
                                                 std::min(want, kMaxMovieBytes - kFileHeaderBytes));
        file.data.reserve(kFileHeaderBytes + body.size());
        file.data.assign(bytes.begin(), bytes.begin() + kFileHeaderBytes);
        file.data.insert(file.data.end(), body.begin(), body.end());
    } else {
        if (bytes.size() > kMaxMovieBytes) throw Error("movie too large");
        file.data.assign(bytes.begin(), bytes.end());
    }

    ByteReader in(std::span<const uint8_t>(file.data).subspan(kFileHeaderBytes));
    try {
        file.header.frameSize = readRect(in);
        file.header.frameRate = in.u16() / 256.0;
        file.header.frameCount = in.u16();
    } catch (const Error&) {
        throw Error("not a movie: truncated header");
    }
    file.tagsOffset = kFileHeaderBytes + in.position();
    return file;
}

bool TagReader::next(Tag& tag) {
    if (done_ || data_.size() - pos_ < 2) return false;
    size_t start = pos_;
    uint16_t head = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    size_t length = head & 0x3F;
    if (length == 0x3F) {
        if (data_.size() - pos_ < 4) {
            done_ = true;
            return false;
        }
        length = size_t(data_[pos_]) | size_t(data_[pos_ + 1]) << 8 |
                 size_t(data_[pos_ + 2]) << 16 | size_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
    }
    tag.code = uint16_t(head >> 6);
    tag.offset = start;
    tag.truncated = length > data_.size() - pos_;
    if (tag.truncated) {
        length = data_.size() - pos_;
        done_ = true;
    }
    tag.body = data_.subspan(pos_, length);
    pos_ += length;
    if (tag.code == tags::End) {
        done_ = true;
        reachedEnd_ = true;
        return false;
    }
    return true;
}

bool ActionReader::next(ActionRecord& action) {
    if (pos_ >= data_.size()) return false;
    action.offset = pos_;
    action.code = data_[pos_++];
    if (action.code == 0) return false;
    action.body = {};
    if (action.code >= 0x80) {
        if (data_.size() - pos_ < 2) {
            pos_ = data_.size();
            return false;
        }
        size_t length = size_t(data_[pos_] | data_[pos_ + 1] << 8);
        pos_ += 2;
        length = std::min(length, data_.size() - pos_);
        action.body = data_.subspan(pos_, length);
        pos_ += length;
    }
    return true;
}

const char* tagName(uint16_t code) {
    switch (code) {
#define TAG_NAME(n) \
    case tags::n:   \
        return #n;
        TAG_NAME(End)
        TAG_NAME(ShowFrame) TAG_NAME(DefineShape) TAG_NAME(PlaceObject) TAG_NAME(
            RemoveObject) TAG_NAME(DefineBits) TAG_NAME(DefineButton) TAG_NAME(JpegTables)
            TAG_NAME(SetBackgroundColor) TAG_NAME(DefineFont) TAG_NAME(DefineText) TAG_NAME(
                DoAction) TAG_NAME(DefineFontInfo) TAG_NAME(DefineSound) TAG_NAME(StartSound)
                TAG_NAME(DefineButtonSound) TAG_NAME(SoundStreamHead) TAG_NAME(
                    SoundStreamBlock) TAG_NAME(DefineBitsLossless) TAG_NAME(DefineBitsJpeg2)
                    TAG_NAME(DefineShape2) TAG_NAME(DefineButtonCxform) TAG_NAME(Protect) TAG_NAME(
                        PlaceObject2) TAG_NAME(RemoveObject2) TAG_NAME(DefineShape3)
                        TAG_NAME(DefineText2) TAG_NAME(DefineButton2) TAG_NAME(DefineBitsJpeg3)
                            TAG_NAME(DefineBitsLossless2) TAG_NAME(DefineEditText) TAG_NAME(
                                DefineSprite) TAG_NAME(FrameLabel) TAG_NAME(SoundStreamHead2)
                                TAG_NAME(DefineMorphShape) TAG_NAME(DefineFont2) TAG_NAME(
                                    ExportAssets) TAG_NAME(ImportAssets) TAG_NAME(EnableDebugger)
                                    TAG_NAME(DoInitAction) TAG_NAME(DefineVideoStream) TAG_NAME(
                                        VideoFrame) TAG_NAME(DefineFontInfo2)
                                        TAG_NAME(EnableDebugger2) TAG_NAME(ScriptLimits) TAG_NAME(
                                            SetTabIndex) TAG_NAME(FileAttributes)
                                            TAG_NAME(PlaceObject3) TAG_NAME(ImportAssets2) TAG_NAME(
                                                DefineFontAlignZones) TAG_NAME(CsmTextSettings)
                                                TAG_NAME(DefineFont3) TAG_NAME(SymbolClass)
                                                    TAG_NAME(Metadata) TAG_NAME(DefineScalingGrid)
                                                        TAG_NAME(DoAbc) TAG_NAME(DefineShape4)
                                                            TAG_NAME(DefineMorphShape2) TAG_NAME(
                                                                DefineSceneAndFrameLabelData)
                                                                TAG_NAME(DefineBinaryData) TAG_NAME(
                                                                    DefineFontName)
                                                                    TAG_NAME(StartSound2)
                                                                        TAG_NAME(DefineBitsJpeg4)
                                                                            TAG_NAME(DefineFont4)
#undef TAG_NAME
                                                                                default
            : return "Unknown";
    }
}

}  // namespace swf
