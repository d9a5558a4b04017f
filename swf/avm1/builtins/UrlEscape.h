#pragma once
// The player's URL encoding of text (escape, LoadVars): letters and digits
// stay, every other byte of the UTF-8 becomes %XX.
#include <string>

namespace swf::avm1 {

std::string urlEscape(const std::string& s);

}  // namespace swf::avm1
