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

// A property read through `get` and written through `set`.
inline void defineGetSet(Machine& m, Object* on, const std::string& name, NativeFunction get,
                         NativeFunction set, uint16_t flags) {
    m.defineOwn(on, name, Value(), flags);
    Property* p = on->findOwn(m.key(name));
    p->getter = m.newFunction(std::move(get));
    p->setter = m.newFunction(std::move(set));
}

}  // namespace swf::avm1
