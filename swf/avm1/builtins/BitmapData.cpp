// flash.display.BitmapData: script-made bitmaps. The pixels and their rules
// live in swf/bitmap; this file reads the scripts' arguments the way the
// player did and answers with the player's result codes: -1 for a disposed
// bitmap or too few arguments, and for the methods that check their bitmap
// and rectangle arguments -2 for a source that is no BitmapData, -3 for a
// disposed source, -4 for a rectangle that is no rectangle.
#include <algorithm>
#include <cmath>
#include <memory>

#include "../../bitmap/BitmapPixels.h"
#include "../../bitmap/PerlinNoise.h"
#include "../../display/ScriptBitmap.h"
#include "../../display/Stage.h"
#include "../../render/Filters.h"
#include "../../render/Renderer.h"
#include "../Conversions.h"
#include "../Machine.h"
#include "Accessors.h"
#include "FilterObjects.h"

namespace swf::avm1 {

namespace {

using bitmap::BitmapPixels;
using bitmap::PixelRect;

// Besides marking failure, this is what colorTransform, copyPixels and copyChannel answer after
// doing their work, so -1 from those three doesn't tell a script that nothing happened.
constexpr double kFailed = -1;

// The largest bitmap a movie may make: 2880 pixels a side before version 10,
// then 8191 a side and 16777215 pixels in all.
bool validSize(int version, double w, double h) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too. The
    // sizes are still fractions here: 1.5 passes and is cut to 1 when the bitmap is made.
    if (!(w >= 1 && h >= 1)) return false;
    if (version < 10) return w <= 2880 && h <= 2880;
    // The product is taken in doubles, so it cannot overflow. 4096 by 4095 (16773120) passes,
    // while 4096 by 4096 (16777216) is one pixel too many even though each side is allowed.
    return w <= 8191 && h <= 8191 && w * h <= 16777215;
}

int toInt(Machine& m, const Value& v) { return toInt32(m.toNumber(v)); }
// Goes through a signed 32-bit integer and keeps its bits, so a script may give a colour as a
// negative number: -1 becomes 0xFFFFFFFF.
uint32_t toColor(Machine& m, const Value& v) { return uint32_t(toInt32(m.toNumber(v))); }

// Gives null for a null object, for one that is no bitmap and for a disposed bitmap, whose flag
// stays set while its pointer is empty. The pointer is borrowed: the object's shared_ptr keeps the
// ownership.
BitmapPixels* pixelsOf(Object* o) { return o && o->isBitmapData ? o->bitmap.get() : nullptr; }

// A rectangle argument: any object with x, y, width and height.
bool readRect(Machine& m, const Value& v, PixelRect& out) {
    // Fails unless all four properties are present, and leaves `out` untouched in that case.
    if (!v.isObject()) return false;
    Object* o = v.object;
    for (const char* n : {"x", "y", "width", "height"})
        if (!m.has(o, n)) return false;
    // A braced list is evaluated left to right, so the properties are read and converted in the
    // order x, y, width, height.
    out = {toInt(m, m.get(o, "x")), toInt(m, m.get(o, "y")), toInt(m, m.get(o, "width")),
           toInt(m, m.get(o, "height"))};
    return true;
}

// A point argument: x and y of whatever is given (missing ones read as 0).
std::pair<int, int> readPoint(Machine& m, const Value& v) {
    // Never fails: a missing point, or a value that is no object, means the origin, which is why
    // the copy methods have a result code for a bad rectangle but none for a bad point.
    if (!v.isObject()) return {0, 0};
    return {toInt(m, m.get(v.object, "x")), toInt(m, m.get(v.object, "y"))};
}

// The source bitmap argument of copy-like methods, or its result code.
struct Source {
    // Null exactly when `error` is set, so callers test this pointer and then return the code.
    BitmapPixels* pixels = nullptr;
    double error = 0;
};
Source readSource(const Value& v) {
    // The flag separates an object that is no BitmapData (-2) from one that has been disposed
    // (-3). dispose() clears the pointer but keeps the flag for this purpose.
    if (!v.isObject() || !v.object->isBitmapData) return {nullptr, -2};
    if (!v.object->bitmap) return {nullptr, -3};
    return {v.object->bitmap.get(), 0};
}

Object* makeRectangle(Machine& m, const PixelRect& r) {
    // The class is looked up on each call, through the package object, so the result is made by
    // whatever constructor is stored there at that moment.
    Value ctor = m.get(packageObject(m, "flash.geom"), "Rectangle");
    Value args[4] = {double(r.x), double(r.y), double(r.width), double(r.height)};
    Value made = m.construct(ctor, args);
    return made.isObject() ? made.object : nullptr;
}

Object* makeBitmapObject(Machine& m, Object* proto, std::shared_ptr<BitmapPixels> pixels) {
    // The flag and the pixels are set together, since pixelsOf and readSource need both to see a
    // live bitmap. The caller picks the prototype: clone passes that of the object being cloned,
    // compare and loadBitmap the constructor's current one.
    Object* o = m.newObject(proto);
    o->isBitmapData = true;
    o->bitmap = std::move(pixels);
    return o;
}

// A method on a live bitmap that needs at least `minArgs` arguments.
using PixelMethod = Value (*)(Machine&, Object* self, BitmapPixels&, std::span<Value>);
// `body` is a plain function pointer, so only free functions and lambdas without captures fit. A
// method that needs the constructor, such as compare, has to use defineMethod and do its own
// checks.
void method(Machine& m, Object* proto, const char* name, size_t minArgs, PixelMethod body) {
    defineMethod(m, proto, name,
                 [minArgs, body](Machine& m, Object* self, std::span<Value> args) -> Value {
                     BitmapPixels* p = pixelsOf(self);
                     // A disposed bitmap and too few arguments share one code. Past this test the
                     // body may index `args` below `minArgs` directly, but must use arg() or test
                     // the size for later ones.
                     if (!p || args.size() < minArgs) return kFailed;
                     return body(m, self, *p, args);
                 });
}

// The arguments that methods reading another bitmap open with: the source
// bitmap, the rectangle of it to read and the point to write it at.
struct CopyFrom {
    // A reference borrowed from the source object, good only for the length of the call. It may be
    // the very bitmap that is being written to.
    BitmapPixels& source;
    PixelRect rect;
    int x = 0, y = 0;
};
// A method on a live bitmap whose first three arguments are a CopyFrom:
// answers the source's result code, or -4 for a rectangle that is none.
using CopyMethod = Value (*)(Machine&, Object* self, BitmapPixels&, const CopyFrom&,
                             std::span<Value>);
// `minArgs` must be 3 or more, because the source, rectangle and point are read from args[0] to
// args[2] without another size test.
void copyMethod(Machine& m, Object* proto, const char* name, size_t minArgs, CopyMethod body) {
    defineMethod(m, proto, name,
                 [minArgs, body](Machine& m, Object* self, std::span<Value> args) -> Value {
                     BitmapPixels* p = pixelsOf(self);
                     if (!p || args.size() < minArgs) return kFailed;
                     // The order of the checks decides which code a script sees when several
                     // arguments are wrong: first this bitmap (-1), then the source (-2 or -3),
                     // then the rectangle (-4).
                     const Source src = readSource(args[0]);
                     if (!src.pixels) return src.error;
                     CopyFrom from{*src.pixels, {}};
                     if (!readRect(m, args[1], from.rect)) return -4;
                     std::tie(from.x, from.y) = readPoint(m, args[2]);
                     return body(m, self, *p, from, args);
                 });
}

void installPixelAccess(Machine& m, Object* proto) {
    method(m, proto, "getPixel", 2,
           [](Machine& m, Object*, BitmapPixels& p, std::span<Value> args) -> Value {
               // The mask drops the alpha byte, so the answer lies between 0 and 16777215.
               return double(p.getPixel32(toInt(m, args[0]), toInt(m, args[1])) & 0xFFFFFF);
           });
    method(m, proto, "getPixel32", 2,
           [](Machine& m, Object*, BitmapPixels& p, std::span<Value> args) -> Value {
               // The cast to int32_t makes the answer signed: a pixel of 0xFF000000 reads as
               // -16777216, and any pixel with an alpha of 128 or more comes out negative.
               return double(int32_t(p.getPixel32(toInt(m, args[0]), toInt(m, args[1]))));
           });
    method(m, proto, "setPixel", 3,
           [](Machine& m, Object*, BitmapPixels& p, std::span<Value> args) -> Value {
               p.setPixel(toInt(m, args[0]), toInt(m, args[1]), toColor(m, args[2]));
               return 0;
           });
    method(m, proto, "setPixel32", 3,
           [](Machine& m, Object*, BitmapPixels& p, std::span<Value> args) -> Value {
               p.setPixel32(toInt(m, args[0]), toInt(m, args[1]), toColor(m, args[2]));
               return 0;
           });
}

void installFills(Machine& m, Object* proto) {
    method(m, proto, "fillRect", 2,
           [](Machine& m, Object*, BitmapPixels& p, std::span<Value> args) -> Value {
               PixelRect r;
               // A bad rectangle answers -1 here, not the -4 of the copy methods.
               if (!readRect(m, args[0], r)) return kFailed;
               p.fillRect(r, toColor(m, args[1]));
               return 0;
           });
    method(m, proto, "floodFill", 3,
           [](Machine& m, Object*, BitmapPixels& p, std::span<Value> args) -> Value {
               const int x = toInt(m, args[0]), y = toInt(m, args[1]);
               // A start outside the bitmap is no error: nothing is filled and the answer is 0,
               // the same as for a fill that changes nothing.
               if (!p.contains(x, y)) return 0;
               const uint32_t before = p.getPixel32(x, y);
               p.floodFill(x, y, toColor(m, args[2]));
               // The start pixel is read back and compared with its old value, so the answer
               // follows what the bitmap now holds and not the colour asked for. Filling with the
               // colour already there answers 0.
               return p.getPixel32(x, y) != before ? 1 : 0;
           });
    method(m, proto, "scroll", 2,
           [](Machine& m, Object*, BitmapPixels& p, std::span<Value> args) -> Value {
               p.scroll(toInt(m, args[0]), toInt(m, args[1]));
               return 0;
           });
    method(m, proto, "noise", 1,
           [](Machine& m, Object*, BitmapPixels& p, std::span<Value> args) -> Value {
               // The fallback is only for an argument that was not passed at all. An undefined
               // that was passed goes through toColor like any other value.
               auto numberOr = [&](size_t i, uint32_t fallback) {
                   return args.size() > i ? toColor(m, args[i]) : fallback;
               };
               p.noise(toInt(m, args[0]), numberOr(1, 0), numberOr(2, 255),
                       numberOr(3, bitmap::Red | bitmap::Green | bitmap::Blue),
                       m.toBoolean(arg(args, 4)));
               return {};
           });
    method(m, proto, "colorTransform", 2,
           [](Machine& m, Object*, BitmapPixels& p, std::span<Value> args) -> Value {
               PixelRect r;
               // This method has codes of its own: -2 for a bad rectangle and -3 for a bad
               // transform, which the copy methods use for their source.
               if (!readRect(m, args[0], r)) return -2;
               const Value ct = args[1];
               // Only a flash.geom.ColorTransform carries its numbers natively.
               if (!ct.isObject() || !ct.object->primitive.isObject()) return -3;
               // The test above only decides whether the object is accepted. The eight numbers
               // themselves come from its named properties, converted to floats.
               auto n = [&](const char* k) { return float(m.toNumber(m.get(ct.object, k))); };
               const ColorTransform cx{n("redMultiplier"),  n("greenMultiplier"),
                                       n("blueMultiplier"), n("alphaMultiplier"),
                                       n("redOffset"),      n("greenOffset"),
                                       n("blueOffset"),     n("alphaOffset")};
               p.colorTransform(r, cx);
               // Reached after the transform has been applied, so -1 is the normal answer here.
               return kFailed;
           });
}

void installCopies(Machine& m, Object* proto) {
    copyMethod(m, proto, "copyPixels", 3,
               [](Machine& m, Object*, BitmapPixels& p, const CopyFrom& from,
                  std::span<Value> args) -> Value {
                   // The error code is ignored on purpose of the call below: a missing, wrong or
                   // disposed alpha bitmap gives null pixels, and the copy goes ahead without one.
                   const Source alpha = readSource(arg(args, 3));
                   auto [ax, ay] = readPoint(m, arg(args, 4));
                   p.copyPixels(from.source, from.rect, from.x, from.y, alpha.pixels, ax, ay,
                                m.toBoolean(arg(args, 5)));
                   // The normal answer after a copy is -1 as well. Scripts can tell only the
                   // source and rectangle errors (-2, -3, -4) apart from it.
                   return kFailed;
               });
    copyMethod(m, proto, "copyChannel", 5,
               [](Machine& m, Object*, BitmapPixels& p, const CopyFrom& from,
                  std::span<Value> args) -> Value {
                   p.copyChannel(from.source, from.rect, from.x, from.y, toColor(m, args[3]),
                                 toColor(m, args[4]));
                   return kFailed;
               });
    copyMethod(
        m, proto, "pixelDissolve", 5,
        [](Machine& m, Object* self, BitmapPixels& p, const CopyFrom& from,
           std::span<Value> args) -> Value {
            // The source itself dissolves into the fill colour.
            const uint32_t fill = toColor(m, arg(args, 5));
            // Compares object identity, not contents. copyMethod has already shown that args[0] is
            // an object, so its pointer can be read. With any other source the fill colour is
            // passed as null.
            const bool filling = args[0].object == self;
            return double(p.pixelDissolve(from.source, from.rect, from.x, from.y, toInt(m, args[3]),
                                          toInt(m, args[4]), filling ? &fill : nullptr));
        });
    copyMethod(m, proto, "merge", 7,
               [](Machine& m, Object*, BitmapPixels& p, const CopyFrom& from,
                  std::span<Value> args) -> Value {
                   // Given red, green, blue, alpha; kept alpha first.
                   const uint32_t multipliers[4] = {toColor(m, args[6]), toColor(m, args[3]),
                                                    toColor(m, args[4]), toColor(m, args[5])};
                   // The multipliers must be in the order alpha, red, green, blue: script
                   // arguments 3, 4, 5, 6 land in slots 1, 2, 3, 0.
                   p.merge(from.source, from.rect, from.x, from.y, multipliers);
                   return {};
               });
    copyMethod(m, proto, "paletteMap", 3,
               [](Machine& m, Object*, BitmapPixels& p, const CopyFrom& from,
                  std::span<Value> args) -> Value {
                   // Given red, green, blue, alpha; kept alpha first.
                   std::vector<uint32_t> tables[4];
                   // One slot per channel, alpha first. A slot stays null when the script gave no
                   // array for that channel, which differs from an empty array: that one passes a
                   // table with no entries.
                   const std::vector<uint32_t>* used[4] = {};
                   // Slot 0 (alpha) reads argument 6, and slots 1 to 3 read arguments 3 to 5. Only
                   // three arguments are required, so each table is fetched with arg().
                   const size_t argOf[4] = {6, 3, 4, 5};
                   for (int c = 0; c < 4; ++c) {
                       const Value t = arg(args, argOf[c]);
                       if (!t.isObject() || t.object->kind != ObjectKind::Array) continue;
                       // Entries past the 256th are ignored, which also bounds the work for a huge
                       // array. A shorter array gives a shorter table.
                       const uint32_t n = std::min<uint32_t>(m.arrayLength(t.object), 256);
                       for (uint32_t i = 0; i < n; ++i)
                           tables[c].push_back(toColor(m, m.arrayGet(t.object, i)));
                       // Points into `tables`, so that array has to outlive the paletteMap call
                       // below.
                       used[c] = &tables[c];
                   }
                   p.paletteMap(from.source, from.rect, from.x, from.y, used);
                   return {};
               });
    copyMethod(
        m, proto, "threshold", 5,
        [](Machine& m, Object*, BitmapPixels& p, const CopyFrom& from,
           std::span<Value> args) -> Value {
            // Without a mask argument all 32 bits take part, alpha included.
            const uint32_t mask = args.size() > 6 ? toColor(m, args[6]) : 0xFFFFFFFFu;
            return double(p.threshold(from.source, from.rect, from.x, from.y, m.toString(args[3]),
                                      toColor(m, args[4]), toColor(m, arg(args, 5)), mask,
                                      m.toBoolean(arg(args, 7))));
        });
}

void installQueries(Machine& m, Object* proto, Object* ctor) {
    method(m, proto, "getColorBoundsRect", 2,
           [](Machine& m, Object*, BitmapPixels& p, std::span<Value> args) -> Value {
               // Leaving the argument out means true, whereas passing undefined goes through
               // toBoolean.
               const bool find = args.size() > 2 ? m.toBoolean(args[2]) : true;
               return makeRectangle(m,
                                    p.colorBounds(toColor(m, args[0]), toColor(m, args[1]), find));
           });
    method(m, proto, "clone", 0,
           [](Machine& m, Object* self, BitmapPixels& p, std::span<Value>) -> Value {
               // The bytes are charged to the machine before the copy is allocated. The other
               // places that make a bitmap keep the same order.
               m.charge(bitmap::bitmapBytes(p.width(), p.height()));
               // Takes the prototype of the object itself and not the constructor's, so cloning an
               // instance of a script subclass gives another instance of that subclass.
               return makeBitmapObject(m, self->proto, std::make_shared<BitmapPixels>(p));
           });
    method(m, proto, "dispose", 0,
           [](Machine&, Object* self, BitmapPixels& p, std::span<Value>) -> Value {
               // `p` refers to the object that self->bitmap owns, so release() has to come before
               // reset(), which may destroy it. isBitmapData stays true: later methods then answer
               // -1 and copies from this bitmap -3. A second dispose() also answers -1.
               p.release();
               self->bitmap.reset();
               return {};
           });
    // Defined without the method() helper because it captures `ctor` and because a missing
    // argument must answer -2, not -1.
    defineMethod(
        m, proto, "compare", [ctor](Machine& m, Object* self, std::span<Value> args) -> Value {
            BitmapPixels* a = pixelsOf(self);
            if (!a) return kFailed;
            const Source b = readSource(arg(args, 0));
            // Folds both source errors into -2, since -3 and -4 mean a different width and a
            // different height here.
            if (!b.pixels) return -2;
            if (a->width() != b.pixels->width()) return -3;
            if (a->height() != b.pixels->height()) return -4;
            m.charge(bitmap::bitmapBytes(a->width(), a->height()));
            bool equal = false;
            // Sets `equal` through the reference. The difference bitmap is built in either case
            // and dropped when the two are equal, so the charge above comes first.
            auto diff = std::make_shared<BitmapPixels>(bitmap::differences(*a, *b.pixels, equal));
            if (equal) return 0;
            return makeBitmapObject(m, m.get(ctor, "prototype").object, std::move(diff));
        });
}

// hitTest(firstPoint, firstAlphaThreshold, secondObject, secondBitmapPoint,
// secondAlphaThreshold): the second object is a point, a rectangle or a
// bitmap placed at secondBitmapPoint, all in the space where this bitmap's
// top left is firstPoint. Points and rectangles are any objects with their
// own fields.
bool ownFields(Machine& m, const Value& v, std::initializer_list<const char*> names) {
    if (!v.isObject()) return false;
    // findOwn looks at the object itself, so an x or y that comes from its prototype doesn't
    // count.
    for (const char* n : names)
        if (!v.object->findOwn(m.key(n))) return false;
    return true;
}

Value hitTest(Machine& m, Object* self, std::span<Value> args) {
    BitmapPixels* p = pixelsOf(self);
    if (!p) return kFailed;
    const Value first = arg(args, 0), second = arg(args, 2);
    // Unlike readPoint alone, which would take anything as the origin, a first point without its
    // own x and y is refused.
    if (!ownFields(m, first, {"x", "y"})) return -2;
    auto [fx, fy] = readPoint(m, first);
    // Only the low byte is kept, so a threshold of 256 acts as 0 and -1 as 255.
    const uint32_t threshold = toColor(m, arg(args, 1)) & 0xFF;
    if (second.isObject() && second.object->isBitmapData) {
        if (!second.object->bitmap) return -3;
        const Value at = arg(args, 3);
        if (!ownFields(m, at, {"x", "y"})) return -4;
        auto [sx, sy] = readPoint(m, at);
        const uint32_t otherThreshold = toColor(m, arg(args, 4)) & 0xFF;
        // The offset places the second bitmap relative to this one: with firstPoint (10, 10) and
        // secondBitmapPoint (15, 12) it lies at (5, 2).
        return p->hitsBitmap(threshold, *second.object->bitmap, sx - fx, sy - fy, otherThreshold);
    }
    // Must come before the point test: a rectangle has its own x and y too and would otherwise be
    // taken for a single point.
    if (ownFields(m, second, {"x", "y", "width", "height"})) {
        PixelRect r;
        // The result needs no check, as the four fields were just found on the object.
        readRect(m, second, r);
        r.x -= fx;
        r.y -= fy;
        return p->hitsRect(r, threshold);
    }
    if (ownFields(m, second, {"x", "y"})) {
        auto [x, y] = readPoint(m, second);
        // A point is tested as a rectangle of one pixel. With firstPoint (10, 10), the point (12,
        // 15) tests the pixel at (2, 5).
        return p->hitsRect({x - fx, y - fy, 1, 1}, threshold);
    }
    // A second object of no known shape shares its code with a disposed bitmap.
    return -3;
}

void installProperties(Machine& m, Object* proto, Object* ctor) {
    // Wraps a reader so that it runs only on live pixels. After dispose() each property defined
    // through it reads as -1.
    auto property = [&](const char* name, Value (*read)(Machine&, Object*, BitmapPixels&)) {
        defineAccessor(m, proto, name, [read](Machine& m, Object* self, std::span<Value>) -> Value {
            BitmapPixels* p = pixelsOf(self);
            return p ? read(m, self, *p) : Value(kFailed);
        });
    };
    property("width", [](Machine&, Object*, BitmapPixels& p) -> Value { return p.width(); });
    property("height", [](Machine&, Object*, BitmapPixels& p) -> Value { return p.height(); });
    property("transparent",
             [](Machine&, Object*, BitmapPixels& p) -> Value { return p.transparent(); });
    // A new Rectangle is made on each read, so a script that changes the one it got doesn't change
    // the bitmap.
    property("rectangle", [](Machine& m, Object*, BitmapPixels& p) -> Value {
        return makeRectangle(m, {0, 0, p.width(), p.height()});
    });
    (void)ctor;
}

// draw(source, matrix, colorTransform): a clip (or another bitmap) drawn
// over the pixels by the renderer, its own placement left out; the matrix
// maps the source's pixels to this bitmap's.
Value draw(Machine& m, Object*, BitmapPixels& p, std::span<Value> args) {
    const Value source = args[0];
    if (!source.isObject()) return {};
    DisplayObject* obj = source.object->clip.get();
    std::unique_ptr<ScriptBitmap> shown;
    // A bitmap wins over a clip. It is wrapped in a temporary display object, which `shown` owns
    // until the renderer is done, as `obj` is only a raw pointer.
    if (BitmapPixels* other = pixelsOf(source.object)) {
        shown = std::make_unique<ScriptBitmap>(other->image());
        obj = shown.get();
    }
    if (!obj) return {};
    // Display objects measure in twips, 20 to a pixel, so without a matrix the source is scaled by
    // 1/20: 200 twips land on pixel 10.
    Transform t{1.0 / 20, 0, 0, 1.0 / 20, 0, 0};
    if (const Value mx = arg(args, 1); mx.isObject()) {
        auto n = [&](const char* k) { return m.toNumber(m.get(mx.object, k)); };
        // Only a, b, c and d are divided, since they multiply twips. tx and ty are already in this
        // bitmap's pixels. With a = 2 and tx = 5, a source x of 200 twips lands at 200 * 0.1 + 5 =
        // 25.
        t = Transform{n("a") / 20, n("b") / 20, n("c") / 20, n("d") / 20, n("tx"), n("ty")};
    }
    ColorTransform cx;
    // A third argument that is no ColorTransform is passed over, and the drawing uses the default
    // one. The colorTransform method answers -3 for the same value.
    if (const Value ct = arg(args, 2); ct.isObject() && ct.object->primitive.isObject()) {
        auto n = [&](const char* k) { return float(m.toNumber(m.get(ct.object, k))); };
        cx = ColorTransform{n("redMultiplier"),   n("greenMultiplier"), n("blueMultiplier"),
                            n("alphaMultiplier"), n("redOffset"),       n("greenOffset"),
                            n("blueOffset"),      n("alphaOffset")};
    }
    Renderer renderer;
    renderer.drawOnto(m.stage().movie(), *obj,
                      Surface{p.storage(), p.width(), p.height(), p.width()}, t, cx);
    // The renderer has written straight into p.storage(), past the bitmap's own setters, so this
    // has to follow each such drawing.
    p.settleDrawing();
    return {};
}

// applyFilter(source, sourceRect, destPoint, filter): the filter run over
// the source's area (with room around it for what the filter spreads), and
// the area's part written at destPoint.
Value applyFilter(Machine& m, Object*, BitmapPixels& p, const CopyFrom& from,
                  std::span<Value> args) {
    // Tested after the source and rectangle, so their codes win over this -1 when several
    // arguments are bad.
    const std::optional<Filter> filter = filterOf(m, args[3]);
    if (!filter) return kFailed;
    // Only the part of the rectangle inside the source is filtered. If nothing is left the call
    // counts as done and answers 0.
    PixelRect r = from.source.clip(from.rect);
    if (r.width <= 0 || r.height <= 0) return 0;
    const std::vector<Filter> filters{*filter};
    const FilterReach reach = filterReach(filters, FilterScale{});
    // Room for the filter's reach on both sides: an area of 100 by 50 with a reach of 4 and 6
    // needs a layer of 108 by 62.
    const int w = r.width + 2 * reach.x, h = r.height + 2 * reach.y;
    m.charge(bitmap::bitmapBytes(w, h));
    // The layer starts fully transparent, so the margin around the copied area is clear when the
    // filter runs. As the work is done on a layer, the source may be this same bitmap.
    BitmapPixels layer(w, h, true, 0);
    layer.copyPixels(from.source, r, reach.x, reach.y, nullptr, 0, 0, false);
    applyFilters(filters, Surface{layer.storage(), w, h, w}, FilterScale{});
    // Copies back only the area itself, skipping the margin. Whatever the filter spread beyond the
    // source's area is dropped.
    p.copyPixels(layer, {reach.x, reach.y, r.width, r.height}, from.x, from.y, nullptr, 0, 0,
                 false);
    return 0;
}

// perlinNoise(baseX, baseY, numOctaves, randomSeed, stitch, fractalNoise,
// channelOptions, grayScale, offsets).
Value perlinNoise(Machine& m, Object*, BitmapPixels& p, std::span<Value> args) {
    // The first six arguments are certain to exist, as the method is installed with a minimum of
    // six. The rest are optional, and a missing channelOptions keeps the default of PerlinOptions.
    bitmap::PerlinOptions o;
    o.baseX = m.toNumber(args[0]);
    o.baseY = m.toNumber(args[1]);
    o.octaves = toInt(m, args[2]);
    o.seed = toInt(m, args[3]);
    o.stitch = m.toBoolean(args[4]);
    o.fractal = m.toBoolean(args[5]);
    if (args.size() > 6) o.channels = toColor(m, args[6]);
    o.grey = m.toBoolean(arg(args, 7));
    const Value offsets = arg(args, 8);
    if (offsets.isObject() && offsets.object->kind == ObjectKind::Array) {
        // At most 64 offsets are read, however long the script's array is.
        const uint32_t n = std::min<uint32_t>(m.arrayLength(offsets.object), 64);
        for (uint32_t i = 0; i < n; ++i) {
            const Value point = m.arrayGet(offsets.object, i);
            if (!point.isObject()) {
                // An entry that is no object still takes its place in the list, so that the
                // offsets after it keep their index.
                o.offsets.push_back({});
                continue;
            }
            o.offsets.push_back(
                {m.toNumber(m.get(point.object, "x")), m.toNumber(m.get(point.object, "y"))});
        }
    }
    bitmap::perlinNoise(p, o);
    return {};
}

// BitmapData.loadBitmap(linkageId): a copy of a bitmap the movie exports.
Value loadBitmap(Machine& m, Object* ctor, std::span<Value> args) {
    // Each way of failing here answers undefined: no name, an unknown name, an export that is no
    // bitmap, or a bitmap without pixels.
    if (args.empty()) return {};
    const auto& exports = m.stage().movie().tables.exports;
    auto it = exports.find(m.toString(args[0]));
    if (it == exports.end()) return {};
    const Character* ch = m.stage().movie().character(it->second);
    if (!ch || ch->kind != CharacterKind::Bitmap) return {};
    // The cast relies on the kind test just above.
    const auto& image = static_cast<const BitmapCharacter*>(ch)->image;
    if (!image || image->empty()) return {};
    m.charge(bitmap::bitmapBytes(image->width, image->height));
    return makeBitmapObject(m, m.get(ctor, "prototype").object,
                            std::make_shared<BitmapPixels>(image, true));
}

// MovieClip.attachBitmap(bitmap, depth): shows the bitmap's pixels in the clip.
Value attachBitmap(Machine& m, Object* self, std::span<Value> args) {
    MovieClip* clip = self ? self->movieClip() : nullptr;
    BitmapPixels* pixels =
        args.empty() ? nullptr : pixelsOf(args[0].isObject() ? args[0].object : nullptr);
    // Bad arguments are ignored without a result code: the answer is undefined whether or not the
    // bitmap was attached.
    if (!clip || !pixels || args.size() < 2) return {};
    const double depth = m.toNumber(args[1]);
    // Must come before the clamp and cast below, as NaN passes through std::clamp and has no int
    // value.
    if (!std::isfinite(depth)) return {};
    // Script depths are shifted by 16384, so depth 5 becomes 16389. Clamping to a thousand million
    // either way first keeps both the cast and the addition within an int.
    m.stage().adopt(*clip, std::make_unique<ScriptBitmap>(pixels->image()),
                    int(std::clamp(depth, -1e9, 1e9)) + 16384, "");
    return {};
}

}  // namespace

void installBitmapData(Machine& m) {
    Object* pkg = packageObject(m, "flash.display");
    Object* proto = m.newPlain();
    // Sets up `self` as a bitmap; false for a size the player refuses.
    auto init = [](Machine& m, Object* self, std::span<Value> args) {
        if (args.size() < 2) return false;
        // Both sizes are converted once and checked as doubles, before the casts to int below, so
        // a huge or NaN size never reaches a cast. 10.9 becomes 10.
        const double w = m.toNumber(args[0]), h = m.toNumber(args[1]);
        if (!validSize(m.version(), w, h)) return false;
        const bool transparent = args.size() > 2 ? m.toBoolean(args[2]) : true;
        const uint32_t fill = args.size() > 3 ? toColor(m, args[3]) : 0xFFFFFFFFu;
        // Comes after the size check, so a refused size is charged nothing and leaves `self` as it
        // was.
        m.charge(bitmap::bitmapBytes(int(w), int(h)));
        self->isBitmapData = true;
        self->bitmap = std::make_shared<BitmapPixels>(int(w), int(h), transparent, fill);
        return true;
    };
    Object* ctor = m.newFunction(
        [init](Machine& m, Object* self, std::span<Value> args) -> Value {
            // Runs when the constructor is called as a function on an existing object, which then
            // becomes the bitmap. A refused size is not reported on this path.
            if (self) init(m, self, args);
            return {};
        },
        proto);
    // Runs for `new`: the object passed in is ignored and a new one is made from the constructor's
    // current prototype. A refused size gives undefined in place of an object.
    ctor->nativeConstruct = [init, ctor](Machine& m, Object*, std::span<Value> args) -> Value {
        Object* o = m.newObject(m.get(ctor, "prototype").object);
        if (!init(m, o, args)) return {};
        return o;
    };
    m.defineOwn(pkg, "BitmapData", ctor, propFlags::DontEnum);
    installProperties(m, proto, ctor);
    installPixelAccess(m, proto);
    installFills(m, proto);
    installCopies(m, proto);
    installQueries(m, proto, ctor);
    defineMethod(m, proto, "hitTest", hitTest);
    method(m, proto, "draw", 1, draw);
    copyMethod(m, proto, "applyFilter", 4, applyFilter);
    method(m, proto, "perlinNoise", 6, perlinNoise);
    // Not done by this engine yet: it answers as the player does for a
    // disposed bitmap and otherwise does nothing.
    for (const char* name : {"generateFilterRect"})
        method(m, proto, name, 0,
               [](Machine&, Object*, BitmapPixels&, std::span<Value>) -> Value { return {}; });
    defineMethod(m, ctor, "loadBitmap", [ctor](Machine& m, Object*, std::span<Value> args) {
        return loadBitmap(m, ctor, args);
    });
    // Adds to the prototype of clips, so m.clipProto has to be set up before this function runs.
    defineMethod(m, m.clipProto, "attachBitmap", attachBitmap);
}

}  // namespace swf::avm1
