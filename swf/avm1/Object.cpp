#include "Object.h"

namespace swf::avm1 {

bool Object::removeOwn(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    size_t at = it->second;
    index_.erase(it);
    props_.erase(props_.begin() + ptrdiff_t(at));
    for (auto& [k, i] : index_)
        if (i > at) --i;
    return true;
}

}  // namespace swf::avm1
