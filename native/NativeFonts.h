#pragma once
// Device fonts for the native host: font files found with fontconfig and
// read whole. The player's generic faces map to the Liberation fonts (the
// metric twins of the Windows faces), Korean Windows faces to the Nanum
// fonts, and any other name to what fontconfig matches for it.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "swf/host/Host.h"

namespace native {

class NativeFonts {
public:
    // The font file for a face and style; null when fontconfig finds no
    // TrueType file or it cannot be read. Files are read once and shared.
    std::shared_ptr<const swf::FontFile> find(std::string_view face, bool bold, bool italic) const;

    // The family fontconfig is asked for in place of `face`.
    static std::string familyFor(std::string_view face);

private:
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::shared_ptr<const swf::FontFile>> byRequest_;
    mutable std::map<std::pair<std::string, int>, std::shared_ptr<const swf::FontFile>> byFile_;
};

}  // namespace native
