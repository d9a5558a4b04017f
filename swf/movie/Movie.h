#pragma once
// A loaded movie: its header, dictionary of characters and main timeline.
// Immutable once loaded; any number of players may share it.
#include <memory>
#include <vector>

#include "../MovieFile.h"
#include "../image/ImageDecoder.h"
#include "Characters.h"
#include "MovieInfo.h"
#include "MovieTables.h"
#include "Timeline.h"

namespace swf {

class Movie {
public:
    MovieInfo info;
    MovieFile file;  // the inflated bytes; action spans point into them
    Timeline root;
    MovieTables tables;

    const Character* character(uint16_t id) const {
        return id < dictionary.size() ? dictionary[id].get() : nullptr;
    }

    std::vector<std::shared_ptr<const Character>> dictionary;  // by id
};

}  // namespace swf
