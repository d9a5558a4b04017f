// TextSnapshot: the static text of a clip as characters scripts can read.
// The clip's static text objects count in depth order, each glyph one
// character by its font's code table; a new line starts where a text
// object or a run on another baseline starts.
// MovieClip.getTextSnapshot makes one with whatever _global.TextSnapshot is.
#include <cmath>

#include "../../display/Stage.h"
#include "../Conversions.h"
#include "../Machine.h"
#include "TextScripting.h"

namespace swf::avm1 {

namespace {

constexpr const char* kClipSlot = "\x01snapshotClip";

struct SnapshotText {
    std::u32string chars;
    std::vector<bool> startsLine;  // for each character
};

char32_t glyphCode(const FontCharacter* font, uint32_t glyph) {
    if (!font) return 0xFFFD;
    const std::vector<uint16_t>& codes =
        font->info && !font->info->codes.empty() ? font->info->codes : font->codes;
    return glyph < codes.size() ? char32_t(codes[glyph]) : 0xFFFD;
}

SnapshotText snapshotOf(Machine& m, Object* self) {
    SnapshotText t;
    Property* p = self ? self->findOwn(m.key(kClipSlot)) : nullptr;
    MovieClip* clip = p && p->value.isObject() ? p->value.object->movieClip() : nullptr;
    if (!clip) return t;
    const Movie& movie = m.stage().movie();
    for (const auto& [depth, child] : clip->children) {
        if (child->kind() != DisplayKind::StaticText) continue;
        const TextCharacter& text = static_cast<const StaticText&>(*child).text();
        bool newObject = true;
        float lastY = 0;
        for (const TextRun& run : text.runs) {
            const Character* c = movie.character(run.fontId);
            const FontCharacter* font = c && c->kind == CharacterKind::Font
                                            ? static_cast<const FontCharacter*>(c)
                                            : nullptr;
            bool newLine = newObject || run.y != lastY;
            for (const TextRun::Placed& g : run.glyphs) {
                t.chars.push_back(glyphCode(font, g.glyph));
                t.startsLine.push_back(newLine && !t.chars.empty());
                newLine = false;
            }
            if (!run.glyphs.empty()) newObject = false, lastY = run.y;
        }
    }
    return t;
}

int intArg(Machine& m, const Value& v) {
    double n = m.toNumber(v);
    return std::isfinite(n) ? toInt32(n) : 0;
}

}  // namespace

void installTextSnapshot(Machine& m) {
    Object* proto = m.newPlain();
    Object* ctor = m.newFunction(
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (self)
                m.defineOwn(self, kClipSlot, arg(args, 0),
                            propFlags::DontEnum | propFlags::DontDelete);
            return {};
        },
        proto);
    m.defineOwn(m.global, "TextSnapshot", ctor, propFlags::DontEnum);
    defineMethod(m, proto, "getCount", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return double(snapshotOf(m, self).chars.size());
    });
    // getText(start, end[, includeLineEndings]): at least the character at
    // start (kept to the text), up to end.
    defineMethod(m, proto, "getText", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (args.size() < 2 || args.size() > 3) return {};
        SnapshotText t = snapshotOf(m, self);
        int count = int(t.chars.size());
        int start = std::clamp(intArg(m, args[0]), 0, std::max(0, count - 1));
        int end = std::clamp(std::max(intArg(m, args[1]), start + 1), 0, count);
        bool lineEndings = args.size() > 2 && m.toBoolean(args[2]);
        std::u32string out;
        for (int i = start; i < end; ++i) {
            if (lineEndings && i > start && t.startsLine[size_t(i)]) out += U'\n';
            out += t.chars[size_t(i)];
        }
        return encodeUtf8(out);
    });
    defineMethod(m, m.clipProto, "getTextSnapshot",
                 [](Machine& m, Object* self, std::span<Value>) -> Value {
                     if (!self || !self->movieClip()) return {};
                     Value ctor = m.get(m.global, "TextSnapshot");
                     Value args[] = {Value(self)};
                     return m.construct(ctor, args);
                 });
}

}  // namespace swf::avm1
