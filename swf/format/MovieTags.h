#pragma once
// Tags about the movie as a whole or its scripts' environment: exports and
// imports, script limits, frame labels, protection and debugging, metadata,
// file attributes, tab order, binary data, scaling grids, scenes, and
// DoInitAction. Imports are kept as written; nothing here loads anything.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../Geometry.h"

namespace swf {

struct AssetName {
    uint16_t id = 0;
    std::string name;
};

// ExportAssets: the pairs in file order.
std::vector<AssetName> readExportAssets(std::span<const uint8_t> body);

struct ImportAssetsTag {
    int version = 1;  // ImportAssets or ImportAssets2
    std::string url;
    std::vector<AssetName> assets;
};
ImportAssetsTag readImportAssets(std::span<const uint8_t> body, int version);

struct DoInitActionTag {
    uint16_t spriteId = 0;
    std::span<const uint8_t> actions;
};
DoInitActionTag readDoInitAction(std::span<const uint8_t> body);

struct ScriptLimitsTag {
    uint16_t maxRecursionDepth = 0;
    uint16_t timeoutSeconds = 0;
};
ScriptLimitsTag readScriptLimits(std::span<const uint8_t> body);

struct FrameLabelTag {
    std::string name;
    bool namedAnchor = false;  // from version 6
};
FrameLabelTag readFrameLabel(std::span<const uint8_t> body);

// Protect and EnableDebugger 1 and 2: an optional MD5 password hash.
struct PasswordTag {
    std::string passwordHash;  // empty when none is given
};
PasswordTag readProtect(std::span<const uint8_t> body);
PasswordTag readEnableDebugger(std::span<const uint8_t> body, int version);

std::string readMetadata(std::span<const uint8_t> body);

struct FileAttributesTag {
    bool useDirectBlit = false, useGpu = false, hasMetadata = false, actionScript3 = false;
    bool useNetwork = false;
};
FileAttributesTag readFileAttributes(std::span<const uint8_t> body);

struct SetTabIndexTag {
    uint16_t depth = 0;
    uint16_t tabIndex = 0;
};
SetTabIndexTag readSetTabIndex(std::span<const uint8_t> body);

struct DefineBinaryDataTag {
    uint16_t id = 0;
    std::span<const uint8_t> data;
};
DefineBinaryDataTag readDefineBinaryData(std::span<const uint8_t> body);

struct ScalingGridTag {
    uint16_t characterId = 0;
    Rect splitter;  // twips
};
ScalingGridTag readScalingGrid(std::span<const uint8_t> body);

struct SceneAndFrameLabelsTag {
    struct Scene {
        uint32_t frameOffset = 0;
        std::string name;
    };
    struct Label {
        uint32_t frame = 0;
        std::string name;
    };
    std::vector<Scene> scenes;
    std::vector<Label> labels;
};
SceneAndFrameLabelsTag readSceneAndFrameLabels(std::span<const uint8_t> body);

}  // namespace swf
