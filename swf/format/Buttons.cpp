#include "Buttons.h"

#include "../Error.h"
#include "../io/Records.h"

namespace swf {

namespace {

std::vector<ButtonCondAction> readCondActions(std::span<const uint8_t> block) {
    std::vector<ButtonCondAction> out;
    ByteReader in(block);
    while (!in.atEnd()) {
        size_t start = in.position();
        uint16_t size = in.u16();
        ButtonCondAction a;
        uint8_t first = in.u8(), second = in.u8();
        a.conditions = uint16_t(first | (second & 0x01) << 8);
        a.keyCode = second >> 1;
        if (size == 0) {
            a.actions = in.rest();  // the last one runs to the tag's end
        } else {
            if (size < 4 || start + size > in.size())
                throw Error("button action size out of range");
            a.actions = in.bytes(start + size - in.position());
        }
        out.push_back(a);
        if (size == 0) break;
    }
    return out;
}

}  // namespace

DefineButtonTag readDefineButton(std::span<const uint8_t> body, int version) {
    ByteReader in(body);
    DefineButtonTag b;
    b.version = version;
    b.id = in.u16();
    size_t actionOffsetAt = 0;
    uint16_t actionOffset = 0;
    if (version >= 2) {
        b.trackAsMenu = in.u8() & 0x01;
        actionOffsetAt = in.position();
        actionOffset = in.u16();
    }
    while (!in.atEnd()) {
        uint8_t flags = in.u8();
        if (flags == 0) break;
        ButtonPartRecord part;
        part.up = flags & 0x01;
        part.over = flags & 0x02;
        part.down = flags & 0x04;
        part.hitTest = flags & 0x08;
        part.character = in.u16();
        part.depth = in.u16();
        part.matrix = readMatrix(in);
        if (version >= 2) {
            part.cxform = readColorTransform(in, true);
            if (flags & 0x10) part.filters = readFilterList(in);
            if (flags & 0x20) part.blendMode = BlendMode(in.u8());
        }
        b.parts.push_back(std::move(part));
    }
    // The parts draw without their scripts, as they did before these were read.
    try {
        if (version == 1) {
            b.actions = in.rest();
        } else if (actionOffset != 0) {
            size_t at = actionOffsetAt + actionOffset;
            if (at > body.size()) throw Error("button actions start past the tag");
            b.condActions = readCondActions(body.subspan(at));
        }
    } catch (const Error&) {
        b.condActions.clear();
        b.actionsBroken = true;
    }
    return b;
}

ButtonCxformTag readButtonCxform(std::span<const uint8_t> body) {
    ByteReader in(body);
    ButtonCxformTag t;
    t.buttonId = in.u16();
    t.cxform = readColorTransform(in, false);
    return t;
}

ButtonSoundTag readButtonSound(std::span<const uint8_t> body) {
    ByteReader in(body);
    ButtonSoundTag t;
    t.buttonId = in.u16();
    for (ButtonSound& s : t.sounds) {
        if (in.atEnd()) break;  // later transitions left out: no sound
        s.soundId = in.u16();
        if (s.soundId != 0) s.info = readSoundInfo(in);
    }
    return t;
}

}  // namespace swf
