#pragma once
// Whether a movie stays within what the engine's first tier plays: shapes,
// morphs, bitmaps, embedded fonts with static text, buttons in their up state,
// sprites, plain placements (blend modes and cached bitmaps included), and
// scripts that only steer the timeline.
#include <cstdint>
#include <span>
#include <string>

namespace corpus {

struct ScopeDecision {
    bool inScope = false;
    std::string reason;  // the first thing found outside the tier, when not in scope
};

ScopeDecision classifyMovie(std::span<const uint8_t> fileBytes);

}  // namespace corpus
