/*
 * Decides whether a movie can be played by walking its tags and, inside them, sprites and action
 * blocks. Harmless tags are passed over, tags of the tier have their bodies checked where needed,
 * and any other tag puts the movie out of scope. One decision is shared by the whole walk: it
 * starts as in scope, and the first rejection fixes the reason and stops the scan at every level.
 */
#include "MovieScope.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "swf/Error.h"
#include "swf/MovieFile.h"

namespace corpus {
namespace {

namespace t = swf::tags;

constexpr uint16_t kProductInfo = 41, kNameCharacter = 40, kDebugId = 63;

// Tags the first tier draws or acts on.
// clang-format off
constexpr uint16_t kTierTags[] = {
    t::End, t::ShowFrame, t::SetBackgroundColor, t::FrameLabel, t::DefineShape, t::DefineShape2,
    t::DefineShape3, t::DefineShape4, t::DefineMorphShape, t::DefineMorphShape2, t::DefineBits,
    t::JpegTables, t::DefineBitsJpeg2, t::DefineBitsJpeg3, t::DefineBitsLossless,
    t::DefineBitsLossless2, t::DefineFont, t::DefineFont2, t::DefineFont3, t::DefineFontInfo,
    t::DefineFontInfo2, t::DefineText, t::DefineText2, t::DefineButton, t::DefineButton2,
    t::DefineButtonCxform, t::DefineButtonSound, t::DefineSprite, t::PlaceObject,
    t::PlaceObject2, t::PlaceObject3, t::RemoveObject, t::RemoveObject2, t::DoAction,
    t::DoInitAction};

// Tags that change nothing on screen: metadata, protection, debugging,
// hinting, and sound (image tests do not hear it).
constexpr uint16_t kHarmlessTags[] = {
    t::Protect, t::ExportAssets, t::EnableDebugger, t::EnableDebugger2, t::ScriptLimits,
    t::FileAttributes, t::Metadata, t::SetTabIndex, t::DefineFontAlignZones, t::CsmTextSettings,
    t::DefineFontName, t::DefineSceneAndFrameLabelData, kProductInfo, kNameCharacter, kDebugId,
    t::DefineSound, t::StartSound, t::StartSound2, t::SoundStreamHead, t::SoundStreamHead2,
    t::SoundStreamBlock};
// clang-format on

template <size_t N>
bool contains(const uint16_t (&codes)[N], uint16_t code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Actions that only steer the timeline. GetURL is allowed because the
// engine ignores it.
bool isTimelineAction(uint8_t code) {
    // Only the code counts; operands such as a frame number are not examined. Anything unlisted is
    // refused, so a script that pushes a value (0x96) is out.
    switch (code) {
        case 0x04:  // NextFrame
        case 0x05:  // PreviousFrame
        case 0x06:  // Play
        case 0x07:  // Stop
        case 0x81:  // GotoFrame
        case 0x83:  // GetURL
        case 0x8A:  // WaitForFrame
        case 0x8C:  // GotoLabel
        case 0x8D:  // WaitForFrame2
            return true;
        default:
            return false;
    }
}

// Sprites are scanned by recursion, so this limit also bounds the use of the stack.
constexpr int kMaxSpriteNesting = 32;

class Scanner {
public:
    ScopeDecision decision{true, {}};

    // The main timeline has nesting 0 and each sprite adds one. The scope is tested before the
    // next tag is read, so a rejection deep inside a sprite also ends the loops around it.
    void scanTags(std::span<const uint8_t> data, int nesting) {
        swf::TagReader reader(data);
        swf::Tag tag;
        while (decision.inScope && reader.next(tag)) scanTag(tag, nesting);
    }

private:
    // Keeps the first reason. A PlaceObject3 with both clip actions and filters calls this twice,
    // and the clip actions are the ones reported.
    void reject(std::string reason) {
        if (!decision.inScope) return;
        decision.inScope = false;
        decision.reason = std::move(reason);
    }

    void scanTag(const swf::Tag& tag, int nesting) {
        if (contains(kHarmlessTags, tag.code)) return;
        if (!contains(kTierTags, tag.code)) {
            reject(std::string("tag ") + swf::tagName(tag.code) + " (" + std::to_string(tag.code) +
                   ")");
            return;
        }
        auto body = tag.body;
        switch (tag.code) {
            case t::DefineSprite:
                // A sprite found at nesting 31 is still scanned, at 32; one found inside it is
                // rejected.
                if (nesting >= kMaxSpriteNesting) return reject("sprites nested too deeply");
                // The sprite's id and frame count take two bytes each, so its own tags start at
                // offset 4. A shorter body has no tags to scan.
                if (body.size() >= 4) scanTags(body.subspan(4), nesting + 1);
                break;
            case t::DoAction:
                scanActions(body);
                break;
            case t::DoInitAction:
                // The actions follow a two-byte sprite id.
                if (body.size() >= 2) scanActions(body.subspan(2));
                break;
            case t::PlaceObject2:
                // The top bit of the first flag byte announces clip actions: 0x96 has it, 0x16
                // does not.
                if (!body.empty() && (body[0] & 0x80)) reject("PlaceObject2 with clip actions");
                break;
            case t::PlaceObject3:
                if (!body.empty() && (body[0] & 0x80)) reject("PlaceObject3 with clip actions");
                // The lowest bit of the second flag byte means filters. Its neighbours for blend
                // mode (0x02) and bitmap caching (0x04) are let through.
                if (body.size() >= 2 && (body[1] & 0x01)) reject("PlaceObject3 with filters");
                break;
            default:
                break;
        }
    }

    void scanActions(std::span<const uint8_t> block) {
        swf::ActionReader reader(block);
        swf::ActionRecord action;
        // One action outside the list is enough, so the rest of the block is not read.
        while (reader.next(action)) {
            if (isTimelineAction(action.code)) continue;
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", action.code);
            return reject(std::string("action ") + code);
        }
    }
};

}  // namespace

ScopeDecision classifyMovie(std::span<const uint8_t> fileBytes) {
    try {
        // The file object stays alive through the scan because the scanner works on a view of the
        // tags.
        swf::MovieFile file = swf::readMovieFile(fileBytes);
        Scanner scanner;
        scanner.scanTags(file.tags(), 0);
        // An swf::Error thrown partway through the scan also lands in the handler below, which
        // discards the scanner's decision.
        return scanner.decision;
    } catch (const swf::Error& e) {
        return {false, std::string("unreadable movie: ") + e.what()};
    }
}

}  // namespace corpus
