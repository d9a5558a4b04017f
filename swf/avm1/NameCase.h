#pragma once
// Names compare without case before SWF 7: the lower case every name is
// stored and found under, for ASCII and for the accented Latin, Greek,
// Cyrillic and Armenian letters and fullwidth Latin the player folds.
#include <string>
#include <string_view>

namespace swf::avm1 {

std::string foldNameCase(std::string_view name);
// Whether two names are one without case.
bool sameNameFolded(std::string_view a, std::string_view b);

}  // namespace swf::avm1
