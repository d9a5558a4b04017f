#pragma once
// Low-level reading of a movie file, for the engine and for tools that look
// into movies (e.g. to sort test movies by the tags and actions they use):
//   - readMovieFile(bytes): checks the signature (FWS plain, CWS zlib; ZWS
//     LZMA is refused), inflates, parses the header;
//   - TagReader: walks the tags of a byte slice (the movie's, or a
//     DefineSprite's body after its id and frame count), giving each tag's
//     code and exactly its body; it stops at End or at the slice's end;
//   - ActionReader: walks the action records of a DoAction body (or any
//     action block), giving each action's code and body.
// Nothing here trusts the file: lengths are checked against the slice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Geometry.h"

namespace swf {

// The most bytes an inflated movie may take; more is treated as hostile.
inline constexpr size_t kMaxMovieBytes = size_t(256) << 20;

struct MovieHeader {
    int version = 0;
    bool compressed = false;
    uint32_t declaredLength = 0;  // file length the header states (inflated size for CWS)
    Rect frameSize;               // twips
    double frameRate = 0;         // frames a second
    int frameCount = 0;
};

struct MovieFile {
    MovieHeader header;
    std::vector<uint8_t> data;  // the whole movie after inflating, header included
    size_t tagsOffset = 0;      // where the first tag starts in `data`

    // The tags end where the header says the file ends, even when more
    // bytes follow.
    std::span<const uint8_t> tags() const {
        size_t end = std::min<size_t>(data.size(), header.declaredLength);
        return std::span<const uint8_t>(data).subspan(tagsOffset,
                                                      end > tagsOffset ? end - tagsOffset : 0);
    }
};

// Throws swf::Error when the bytes are not a movie this engine can read. A CWS
// stream that ends early or breaks yields what inflated (if the header fits).
MovieFile readMovieFile(std::span<const uint8_t> bytes);

namespace tags {
enum : uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    DefineButton = 7,
    JpegTables = 8,
    SetBackgroundColor = 9,
    DefineFont = 10,
    DefineText = 11,
    DoAction = 12,
    DefineFontInfo = 13,
    DefineSound = 14,
    StartSound = 15,
    DefineButtonSound = 17,
    SoundStreamHead = 18,
    SoundStreamBlock = 19,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    DefineShape2 = 22,
    DefineButtonCxform = 23,
    Protect = 24,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineText2 = 33,
    DefineButton2 = 34,
    DefineBitsJpeg3 = 35,
    DefineBitsLossless2 = 36,
    DefineEditText = 37,
    DefineSprite = 39,
    FrameLabel = 43,
    SoundStreamHead2 = 45,
    DefineMorphShape = 46,
    DefineFont2 = 48,
    ExportAssets = 56,
    ImportAssets = 57,
    EnableDebugger = 58,
    DoInitAction = 59,
    DefineVideoStream = 60,
    VideoFrame = 61,
    DefineFontInfo2 = 62,
    EnableDebugger2 = 64,
    ScriptLimits = 65,
    SetTabIndex = 66,
    FileAttributes = 69,
    PlaceObject3 = 70,
    ImportAssets2 = 71,
    DefineFontAlignZones = 73,
    CsmTextSettings = 74,
    DefineFont3 = 75,
    SymbolClass = 76,
    Metadata = 77,
    DefineScalingGrid = 78,
    DoAbc = 82,
    DefineShape4 = 83,
    DefineMorphShape2 = 84,
    DefineSceneAndFrameLabelData = 86,
    DefineBinaryData = 87,
    DefineFontName = 88,
    StartSound2 = 89,
    DefineBitsJpeg4 = 90,
    DefineFont4 = 91,
};
}  // namespace tags

// A readable name for a tag code ("DefineShape3"), or "Unknown".
const char* tagName(uint16_t code);

struct Tag {
    uint16_t code = 0;
    std::span<const uint8_t> body;  // exactly the tag's bytes
    size_t offset = 0;              // of the tag header within the walked slice
    bool truncated = false;         // the header claimed more bytes than the slice has
};

class TagReader {
public:
    explicit TagReader(std::span<const uint8_t> data) : data_(data) {}
    // The next tag, or false at End or at the end of the slice. A tag that
    // claims more bytes than remain gets the rest of the slice and is the last.
    bool next(Tag& tag);
    // Whether the walk stopped at an End tag (rather than at the slice's end).
    bool reachedEnd() const { return reachedEnd_; }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool done_ = false;
    bool reachedEnd_ = false;
};

struct ActionRecord {
    uint8_t code = 0;
    std::span<const uint8_t> body;  // empty for codes below 0x80
    size_t offset = 0;              // of the action within the walked block
};

class ActionReader {
public:
    explicit ActionReader(std::span<const uint8_t> data) : data_(data) {}
    // The next action, or false at ActionEndFlag (0) or at the block's end.
    bool next(ActionRecord& action);
    size_t position() const { return pos_; }
    void seek(size_t pos) { pos_ = pos; }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

}  // namespace swf
