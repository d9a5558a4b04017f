#pragma once
// What a movie says about itself as a whole, beside its characters and
// timelines: exports and imports, scaling grids, script limits, file
// attributes, metadata, protection and debugging, text rendering settings,
// scenes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../Geometry.h"
#include "../format/MovieTags.h"
#include "../format/TextAndFonts.h"

namespace swf {

struct MovieTables {
    std::map<std::string, uint16_t>
        exports;                            // name -> character id; the first export of a name wins
    std::vector<ImportAssetsTag> imports;   // kept as written, never loaded
    std::map<uint16_t, Rect> scalingGrids;  // character id -> splitter (twips)
    std::map<uint16_t, CsmTextSettingsTag> textSettings;  // text or text field id -> settings
    std::optional<ScriptLimitsTag> scriptLimits;
    std::optional<FileAttributesTag> fileAttributes;
    std::optional<std::string> metadata;
    std::optional<PasswordTag> protect;
    std::optional<PasswordTag> debugger;  // EnableDebugger 1 or 2
    int debuggerVersion = 0;
    std::optional<SceneAndFrameLabelsTag> scenes;
};

}  // namespace swf
