#pragma once
// flash.filters: the script objects of the bitmap filters, and their
// conversion to and from the filter records the renderer applies.
#include <optional>

#include "../../format/Filters.h"
#include "../Machine.h"

namespace swf::avm1 {

// A new script object of the filter's class holding the record's values
// (angles in degrees, colours split into colour and alpha).
Object* filterObject(Machine& m, const Filter& filter);
// The record a filter object describes; nothing for any other value.
std::optional<Filter> filterOf(Machine& m, const Value& v);

}  // namespace swf::avm1
