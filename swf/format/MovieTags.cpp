#include "MovieTags.h"

#include "../Error.h"
#include "../io/ByteReader.h"
#include "../io/Records.h"

namespace swf {

namespace {

std::vector<AssetName> readAssetNames(ByteReader& in) {
    size_t count = in.u16();
    std::vector<AssetName> out;
    for (size_t i = 0; i < count; ++i) {
        AssetName a;
        a.id = in.u16();
        a.name = in.string();
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace

std::vector<AssetName> readExportAssets(std::span<const uint8_t> body) {
    ByteReader in(body);
    return readAssetNames(in);
}

ImportAssetsTag readImportAssets(std::span<const uint8_t> body, int version) {
    ByteReader in(body);
    ImportAssetsTag t;
    t.version = version;
    t.url = in.string();
    if (version >= 2) in.skip(2);  // reserved: 1, then 0
    t.assets = readAssetNames(in);
    return t;
}

DoInitActionTag readDoInitAction(std::span<const uint8_t> body) {
    ByteReader in(body);
    DoInitActionTag t;
    t.spriteId = in.u16();
    t.actions = in.rest();
    return t;
}

ScriptLimitsTag readScriptLimits(std::span<const uint8_t> body) {
    ByteReader in(body);
    ScriptLimitsTag t;
    t.maxRecursionDepth = in.u16();
    t.timeoutSeconds = in.u16();
    return t;
}

FrameLabelTag readFrameLabel(std::span<const uint8_t> body) {
    ByteReader in(body);
    FrameLabelTag t;
    t.name = in.string();
    if (!in.atEnd()) t.namedAnchor = in.u8() == 1;
    return t;
}

PasswordTag readProtect(std::span<const uint8_t> body) {
    ByteReader in(body);
    return {in.string()};
}

PasswordTag readEnableDebugger(std::span<const uint8_t> body, int version) {
    ByteReader in(body);
    if (version >= 2) in.u16();  // reserved
    return {in.string()};
}

std::string readMetadata(std::span<const uint8_t> body) {
    ByteReader in(body);
    return in.string();
}

FileAttributesTag readFileAttributes(std::span<const uint8_t> body) {
    ByteReader in(body);
    uint8_t b = in.u8();  // three reserved bytes follow
    FileAttributesTag t;
    t.useDirectBlit = b & 0x40;
    t.useGpu = b & 0x20;
    t.hasMetadata = b & 0x10;
    t.actionScript3 = b & 0x08;
    t.useNetwork = b & 0x01;
    return t;
}

SetTabIndexTag readSetTabIndex(std::span<const uint8_t> body) {
    ByteReader in(body);
    SetTabIndexTag t;
    t.depth = in.u16();
    t.tabIndex = in.u16();
    return t;
}

DefineBinaryDataTag readDefineBinaryData(std::span<const uint8_t> body) {
    ByteReader in(body);
    DefineBinaryDataTag t;
    t.id = in.u16();
    in.u32();  // reserved
    t.data = in.rest();
    return t;
}

ScalingGridTag readScalingGrid(std::span<const uint8_t> body) {
    ByteReader in(body);
    ScalingGridTag t;
    t.characterId = in.u16();
    t.splitter = readRect(in);
    return t;
}

SceneAndFrameLabelsTag readSceneAndFrameLabels(std::span<const uint8_t> body) {
    ByteReader in(body);
    SceneAndFrameLabelsTag t;
    // Each entry takes two bytes at least, so a count past the body is broken.
    uint32_t scenes = in.encodedU32();
    if (scenes > in.remaining() / 2) throw Error("scene count runs past the tag");
    for (uint32_t i = 0; i < scenes; ++i) {
        SceneAndFrameLabelsTag::Scene s;
        s.frameOffset = in.encodedU32();
        s.name = in.string();
        t.scenes.push_back(std::move(s));
    }
    uint32_t labels = in.encodedU32();
    if (labels > in.remaining() / 2) throw Error("label count runs past the tag");
    for (uint32_t i = 0; i < labels; ++i) {
        SceneAndFrameLabelsTag::Label l;
        l.frame = in.encodedU32();
        l.name = in.string();
        t.labels.push_back(std::move(l));
    }
    return t;
}

}  // namespace swf
