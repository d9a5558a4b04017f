#include "UrlEscape.h"

#include <cctype>
#include <cstdio>

namespace swf::avm1 {

std::string urlEscape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c)) {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace swf::avm1
