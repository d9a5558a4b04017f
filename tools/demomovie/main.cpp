// Writes the demo movie: a clock that reads Date every frame and turns its
// hands (clips rotated by script) and writes the time into a device-font text
// field, under snow made by attachMovie and moved by each flake's own
// onEnterFrame, with a soundtrack streamed with the timeline.
//   demomovie <output file>   (assets/movies/clock.swf in the repository)
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "support/SwfWriter.h"

namespace {

using testing_support::ActionBuilder;
using testing_support::ByteWriter;
using testing_support::FillStyle;
using testing_support::LineStyle;
using testing_support::ShapeBuilder;
using testing_support::SwfWriter;

constexpr int kWidth = 800, kHeight = 600;  // pixels
constexpr int kFrameRate = 25;
constexpr int kSoundRate = 11025;  // 441 samples a frame
constexpr int kFrames = 100;       // the timeline (and its soundtrack) lasts 4 s
constexpr int kFlakes = 90;
constexpr int kCentreX = 400, kCentreY = 270;

int tw(double px) { return int(std::lround(px * 20)); }

// A closed circle of eight quadratic arcs around the origin.
void circle(ShapeBuilder& s, double r) {
    const double k = r / std::cos(std::numbers::pi / 8);
    s.moveTo(tw(r), 0);
    for (int i = 1; i <= 8; ++i) {
        double mid = (i - 0.5) * std::numbers::pi / 4, end = i * std::numbers::pi / 4;
        s.curveTo(tw(k * std::cos(mid)), tw(k * std::sin(mid)), tw(r * std::cos(end)),
                  tw(r * std::sin(end)));
    }
}

ShapeBuilder face() {
    ShapeBuilder s;
    s.line(s.addLine({.width = uint16_t(tw(6)), .color = {40, 52, 74, 255}}));
    s.fill1(s.addFill(FillStyle::solid({236, 241, 247, 235})));
    circle(s, 200);
    return s;
}

ShapeBuilder ticks() {
    ShapeBuilder s;
    s.fill1(s.addFill(FillStyle::solid({40, 52, 74, 255})));
    for (int i = 0; i < 60; ++i) {
        double a = i * std::numbers::pi / 30;
        double inner = i % 5 ? 186 : 168, half = i % 5 ? 1.2 : 3.5;
        double cx = std::cos(a), sx = std::sin(a);
        // A tick along the radius, as a quadrilateral.
        s.moveTo(tw(inner * cx - half * sx), tw(inner * sx + half * cx));
        s.lineTo(tw(192 * cx - half * sx), tw(192 * sx + half * cx));
        s.lineTo(tw(192 * cx + half * sx), tw(192 * sx - half * cx));
        s.lineTo(tw(inner * cx + half * sx), tw(inner * sx - half * cx));
        s.lineTo(tw(inner * cx - half * sx), tw(inner * sx + half * cx));
    }
    return s;
}

// A hand pointing up from the clip's origin (rotation 0 = twelve o'clock).
ShapeBuilder hand(double halfWidth, double length, swf::Rgba color) {
    ShapeBuilder s;
    s.fill1(s.addFill(FillStyle::solid(color)));
    s.rect(tw(-halfWidth), tw(-length), tw(2 * halfWidth), tw(length + 24));
    return s;
}

ShapeBuilder disc(double r, swf::Rgba color) {
    ShapeBuilder s;
    s.fill1(s.addFill(FillStyle::solid(color)));
    circle(s, r);
    return s;
}

// DefineEditText: a read-only, unselectable dynamic field in a device font,
// centred, showing the variable `variable` of its clip.
std::vector<uint8_t> editText(uint16_t id, uint16_t fontId, int width, int height,
                              const std::string& variable) {
    ByteWriter b;
    b.u16(id);
    b.rect(0, tw(width), 0, tw(height));
    b.u8(0x08 | 0x04 | 0x01);  // read-only, text colour, font
    b.u8(0x20 | 0x10);         // layout, not selectable
    b.u16(fontId);
    b.u16(uint16_t(tw(36)));
    b.rgba({255, 255, 255, 255});
    b.u8(2);  // centred
    b.u16(0);
    b.u16(0);
    b.u16(0);
    b.s16(0);
    b.string(variable);
    return b.data();
}

// DefineFont2 without glyphs: the text draws in the system's font of that name.
std::vector<uint8_t> deviceFont(uint16_t id, const std::string& name) {
    ByteWriter b;
    b.u16(id);
    b.u8(0x01);  // bold
    b.u8(0);
    b.u8(uint8_t(name.size()));
    for (char c : name) b.u8(uint8_t(c));
    b.u16(0);  // no glyphs
    b.u16(0);  // the code table's offset
    return b.data();
}

std::vector<uint8_t> exportAsset(uint16_t id, const std::string& name) {
    ByteWriter b;
    b.u16(1);
    b.u16(id);
    b.string(name);
    return b.data();
}

// A soft music-box phrase of plucked notes, 4 s of 16-bit mono samples, whose
// end joins its start so that it loops with the timeline.
std::vector<int16_t> soundtrack() {
    const double notes[] = {659.3, 784.0, 880.0, 784.0, 659.3, 587.3, 523.3, 587.3};
    const int samples = kSoundRate * kFrames / kFrameRate;
    const int step = samples / 8;
    std::vector<double> mix(samples, 0.0);
    for (int n = 0; n < 8; ++n)
        for (int i = 0; i < samples; ++i) {
            int t = (i - n * step + samples) % samples;  // wraps into the loop's start
            double s = double(t) / kSoundRate;
            double decay = std::exp(-3.0 * s);
            mix[i] += 0.22 * decay *
                      (std::sin(2 * std::numbers::pi * notes[n] * s) +
                       0.3 * std::sin(4 * std::numbers::pi * notes[n] * s));
        }
    std::vector<int16_t> out(samples);
    for (int i = 0; i < samples; ++i)
        out[i] = int16_t(std::lround(std::clamp(mix[i], -1.0, 1.0) * 20000));
    return out;
}

// Pushes `name`'s value.
void get(ActionBuilder& a, const std::string& name) { a.pushString(name).getVariable(); }

// Pushes `object.member`.
void member(ActionBuilder& a, const std::string& object, const std::string& name) {
    get(a, object);
    a.pushString(name).getMember();
}

// Pushes Math.random().
void mathRandom(ActionBuilder& a) {
    a.pushInt(0);
    get(a, "Math");
    a.pushString("random").callMethod();
}

// `function fall() { this._y += this.v; this._x += this.drift;
//   if (this._y > 610) { this._y = -10; this._x = random(800); } }`
ActionBuilder flakeFall() {
    ActionBuilder body;
    for (auto [prop, speed] : {std::pair{"_y", "v"}, std::pair{"_x", "drift"}}) {
        get(body, "this");
        body.pushString(prop);
        member(body, "this", prop);
        member(body, "this", speed);
        body.add2().setMember();
    }
    ActionBuilder wrap;
    get(wrap, "this");
    wrap.pushString("_y").pushInt(-10).setMember();
    get(wrap, "this");
    wrap.pushString("_x").pushInt(kWidth).op(0x30).setMember();  // RandomNumber
    member(body, "this", "_y");
    body.pushInt(kHeight + 10).op(0x67).op(0x12);  // Greater, Not
    body.ifTrue(int16_t(wrap.body().size())).append(wrap);
    return body;
}

// The clock: `d = new Date(); s._rotation = ...; clockText = hh:mm:ss`.
ActionBuilder clockTick() {
    ActionBuilder a;
    a.pushString("d").pushInt(0).pushString("Date").newObject().setVariable();
    for (auto [name, getter] : {std::pair{"sec", "getSeconds"}, std::pair{"min", "getMinutes"},
                                std::pair{"hour", "getHours"}}) {
        a.pushString(name).pushInt(0);
        get(a, "d");
        a.pushString(getter).callMethod().setVariable();
    }
    auto rotate = [&a](const char* clip, auto angle) {
        get(a, clip);
        a.pushString("_rotation");
        angle();
        a.setMember();
    };
    rotate("s", [&] {
        get(a, "sec");
        a.pushInt(6).op(0x0C);
    });
    rotate("m", [&] {
        get(a, "min");
        a.pushInt(6).op(0x0C);
        get(a, "sec");
        a.pushInt(10).op(0x0D).add2();
    });
    rotate("h", [&] {
        get(a, "hour");
        a.pushInt(12).op(0x3F).pushInt(30).op(0x0C);  // Modulo, Multiply
        get(a, "min");
        a.pushInt(2).op(0x0D).add2();
    });
    // Two digits each: ("0" + n).substr(-2) would need version 6 substr
    // semantics; (n < 10 ? "0" : "") + n is the same everywhere.
    auto twoDigits = [&a](const char* name) {
        ActionBuilder zero, none;
        none.pushString("");
        zero.pushString("0");
        none.jump(int16_t(zero.body().size()));
        get(a, name);
        a.pushInt(10).op(0x48);  // Less2
        a.ifTrue(int16_t(none.body().size())).append(none).append(zero);
        get(a, name);
        a.add2();
    };
    a.pushString("clockText");
    twoDigits("hour");
    a.pushString(":").add2();
    twoDigits("min");
    a.add2().pushString(":").add2();
    twoDigits("sec");
    a.add2().setVariable();
    return a;
}

// Frame 1: makes the snow once (the timeline loops with its soundtrack) and
// sets the clock going.
ActionBuilder firstFrame() {
    ActionBuilder once;
    once.defineFunction("fall", {}, flakeFall());
    // for (i = 0; i < kFlakes; i++) { f = attachMovie("flake", "f" + i, 100 + i); ... }
    // attachMovie's arguments go on the stack last first.
    ActionBuilder make;
    make.pushString("f");
    make.pushInt(100);
    get(make, "i");
    make.add2();
    make.pushString("f");
    get(make, "i");
    make.add2();
    make.pushString("flake").pushInt(3);
    get(make, "_root");
    make.pushString("attachMovie").callMethod().setVariable();
    auto setOnF = [&make](const char* prop, auto value) {
        get(make, "f");
        make.pushString(prop);
        value();
        make.setMember();
    };
    setOnF("_x", [&] { make.pushInt(kWidth).op(0x30); });
    setOnF("_y", [&] { make.pushInt(kHeight).op(0x30); });
    setOnF("v", [&] {
        mathRandom(make);
        make.pushDouble(2.5).op(0x0C).pushDouble(0.8).add2();
    });
    setOnF("drift", [&] {
        mathRandom(make);
        make.pushDouble(0.5).op(0x0B).pushDouble(0.6).op(0x0C);  // Subtract, Multiply
    });
    setOnF("_xscale", [&] { make.pushInt(60).op(0x30).pushInt(50).add2(); });
    setOnF("_yscale", [&] {
        get(make, "f");
        make.pushString("_xscale").getMember();
    });
    setOnF("_alpha", [&] { make.pushInt(50).op(0x30).pushInt(50).add2(); });
    setOnF("onEnterFrame", [&] { get(make, "fall"); });
    make.pushString("i");
    get(make, "i");
    make.increment().setVariable();

    ActionBuilder test;
    get(test, "i");
    test.pushInt(kFlakes).op(0x48).op(0x12);  // Less2, Not
    // The loop: test, leave when done, body, jump back to the test.
    int16_t back = int16_t(-(int(test.body().size()) + 5 + int(make.body().size()) + 5));
    make.jump(back);
    once.pushString("i").pushInt(0).setVariable();
    once.append(test).ifTrue(int16_t(make.body().size())).append(make);
    once.pushString("made").pushBool(true).setVariable();

    ActionBuilder a;
    get(a, "made");
    a.ifTrue(int16_t(once.body().size())).append(once);
    // _root.onEnterFrame = function () { clock };
    get(a, "_root");
    a.pushString("onEnterFrame").defineFunction("", {}, clockTick()).setMember();
    return a.append(clockTick());
}

std::vector<uint8_t> writeMovie() {
    SwfWriter w(8, tw(kWidth), tw(kHeight), kFrameRate);
    w.backgroundColor({14, 27, 51, 255});

    // The soundtrack, streamed: uncompressed 16-bit mono, one block a frame.
    ByteWriter head;
    head.u8(0x04 | 0x02);  // playback: 11 kHz, 16 bit, mono
    head.u8(0x30 | 0x04 | 0x02);
    head.u16(uint16_t(kSoundRate / kFrameRate));
    w.rawTag(45, head.data());  // SoundStreamHead2

    w.defineShape(1, face(), 3);
    w.defineShape(13, ticks(), 3);
    const struct {
        uint16_t shape, sprite;
        ShapeBuilder art;
        const char* name;
    } hands[] = {
        {2, 3, hand(6, 110, {40, 52, 74, 255}), "h"},
        {4, 5, hand(4, 165, {40, 52, 74, 255}), "m"},
        {6, 7, hand(1.5, 182, {200, 40, 40, 255}), "s"},
    };
    for (const auto& h : hands) {
        w.defineShape(h.shape, h.art, 3);
        testing_support::TagList body;
        body.placeObject2({.depth = 1, .character = h.shape});
        body.showFrame();
        w.defineSprite(h.sprite, body, 1);
    }
    w.defineShape(8, disc(9, {200, 40, 40, 255}), 3);
    w.defineShape(9, disc(4, {255, 255, 255, 235}), 3);
    testing_support::TagList flake;
    flake.placeObject2({.depth = 1, .character = 9});
    flake.showFrame();
    w.defineSprite(10, flake, 1);
    w.rawTag(56, exportAsset(10, "flake"));  // ExportAssets
    w.rawTag(48, deviceFont(11, "_sans"), true);
    w.rawTag(37, editText(12, 11, 400, 50, "clockText"));

    const swf::Transform atCentre = swf::Transform::translate(tw(kCentreX), tw(kCentreY));
    w.placeObject2({.depth = 1, .character = 1, .matrix = atCentre});
    w.placeObject2({.depth = 2, .character = 13, .matrix = atCentre});
    uint16_t depth = 3;
    for (const auto& h : hands)
        w.placeObject2(
            {.depth = depth++, .character = h.sprite, .matrix = atCentre, .name = h.name});
    w.placeObject2({.depth = depth++, .character = 8, .matrix = atCentre});
    w.placeObject2({.depth = depth++,
                    .character = 12,
                    .matrix = swf::Transform::translate(tw(kCentreX - 200), tw(505))});

    const std::vector<int16_t> music = soundtrack();
    const size_t perFrame = size_t(kSoundRate / kFrameRate);
    for (int f = 0; f < kFrames; ++f) {
        if (f == 0) w.doAction(firstFrame());
        ByteWriter block;
        for (size_t i = 0; i < perFrame; ++i) block.u16(uint16_t(music[f * perFrame + i]));
        w.rawTag(19, block.data());  // SoundStreamBlock
        w.showFrame();
    }
    return w.bytes(true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demomovie <output file>\n");
        return 2;
    }
    std::vector<uint8_t> bytes = writeMovie();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "demomovie: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
