#include "Placement.h"

#include "../Error.h"
#include "../io/Records.h"

namespace swf {

namespace {

uint32_t readEventFlags(ByteReader& in, int swfVersion) {
    return swfVersion >= 6 ? in.u32() : in.u16();
}

}  // namespace

ClipActions readClipActions(ByteReader& in, int swfVersion) {
    ClipActions c;
    in.u16();  // reserved
    c.allEvents = readEventFlags(in, swfVersion);
    for (;;) {
        // A list whose closing flags are cut short ends with the records read.
        if (in.remaining() < (swfVersion >= 6 ? 4u : 2u)) break;
        ClipAction a;
        a.events = readEventFlags(in, swfVersion);
        if (a.events == 0) break;
        uint32_t size = in.u32();
        if (size > in.remaining()) throw Error("clip action runs past the tag");
        ByteReader record(in.bytes(size));
        // Movies write key-press records without their key code when the size is 0.
        if ((a.events & clipEvents::KeyPress) && size > 0) a.keyCode = record.u8();
        a.actions = record.rest();
        c.records.push_back(a);
    }
    return c;
}

PlaceObjectTag readPlaceObject(std::span<const uint8_t> body, int version, int swfVersion) {
    ByteReader in(body);
    PlaceObjectTag p;
    p.version = version;
    if (version == 1) {
        p.character = in.u16();
        p.depth = in.u16();
        p.matrix = readMatrix(in);
        if (!in.atEnd()) p.cxform = readColorTransform(in, false);
        return p;
    }
    uint8_t flags = in.u8();
    uint8_t flags3 = version >= 3 ? in.u8() : 0;
    p.depth = in.u16();
    p.move = flags & 0x01;
    p.hasImage = flags3 & 0x10;
    if ((flags3 & 0x08) || (p.hasImage && (flags & 0x02))) p.className = in.string();
    if (flags & 0x02) p.character = in.u16();
    if (flags & 0x04) p.matrix = readMatrix(in);
    if (flags & 0x08) p.cxform = readColorTransform(in, true);
    if (flags & 0x10) p.ratio = in.u16();
    if (flags & 0x20) p.name = in.string();
    if (flags & 0x40) p.clipDepth = in.u16();
    if (flags3 & 0x01) p.filters = readFilterList(in);
    if (flags3 & 0x02) p.blendMode = BlendMode(in.u8());
    if (flags3 & 0x04) p.cacheAsBitmap = in.u8() != 0;
    if (flags3 & 0x20) p.visible = in.u8() != 0;
    if (flags3 & 0x40) p.opaqueBackground = readRgba(in);
    if (flags & 0x80) {
        // The placement draws without its scripts, as it did before they were read.
        try {
            p.clipActions = readClipActions(in, swfVersion);
        } catch (const Error&) {
            p.clipActionsBroken = true;
        }
    }
    return p;
}

RemoveObjectTag readRemoveObject(std::span<const uint8_t> body, int version) {
    ByteReader in(body);
    RemoveObjectTag r;
    if (version == 1) r.character = in.u16();
    r.depth = in.u16();
    return r;
}

}  // namespace swf
