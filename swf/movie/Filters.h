#pragma once
// Filter lists (drop shadow, blur, glow, ...). Not drawn yet: they are read
// only to step over them where more data follows.
#include "../io/ByteReader.h"

namespace swf {

// Steps over a FILTERLIST (count byte, then the filters).
void skipFilterList(ByteReader& in);

}  // namespace swf
