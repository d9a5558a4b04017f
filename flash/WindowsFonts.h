// Device fonts for the Windows host: the font file GDI holds for a face,
// read whole with GetFontData. A face that GDI only substitutes (it always
// answers with some font) counts as missing, so that the engine's fallback
// chain goes on to a font that has the characters. The player's generic
// faces and the Korean Windows faces try a short list of concrete faces.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "swf/host/Host.h"

namespace flash {

class WindowsFonts {
public:
    // The file for a face (UTF-8) and style; null when no face of the list
    // is installed or its data cannot be read. Each file is read once.
    std::shared_ptr<const swf::FontFile> find(std::string_view face, bool bold, bool italic) const;

    // The installed faces tried for `face`, in order (UTF-16).
    static std::vector<std::wstring> candidatesFor(std::string_view face);

private:
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::shared_ptr<const swf::FontFile>> byRequest_;
    mutable std::map<std::wstring, std::shared_ptr<const swf::FontFile>> byFace_;
};

}  // namespace flash
