/*
 * Turns a built movie into pixels that tests can compare. A writer's bytes are loaded with the
 * native image decoder, a player made from the movie is rendered into a Frame, and single pixels
 * are read back as plain colours. Small builders supply the common stage and squares.
 */
#include "EngineFixtures.h"

#include <cstdlib>
#include <ostream>

#include "native/NativeImageDecoder.h"

namespace engine_tests {

swf::Rgba Frame::at(int x, int y) const {
    uint32_t p = raw(x, y);
    uint32_t a = p >> 24;
    // Leaves before the division by alpha below.
    if (a == 0) return {0, 0, 0, 0};
    // Undoes the premultiplied alpha, rounding to nearest: 64 at alpha 128 gives (16320 + 64) /
    // 128 = 128.
    auto un = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    return {un(p >> 16 & 0xFF), un(p >> 8 & 0xFF), un(p & 0xFF), uint8_t(a)};
}

std::shared_ptr<const swf::Movie> load(const std::vector<uint8_t>& bytes) {
    return swf::loadMovie(bytes, native::nativeImageDecoder());
}

std::shared_ptr<const swf::Movie> load(const testing_support::SwfWriter& w) {
    return load(w.bytes());
}

Frame draw(swf::Player& player, int width, int height, swf::ScaleMode mode) {
    Frame f;
    f.width = width;
    f.height = height;
    // The filler isn't zero, so a pixel the renderer leaves unwritten doesn't pass for a
    // transparent one.
    f.pixels.assign(size_t(width) * size_t(height), 0xDEADBEEF);
    swf::Surface s{f.pixels.data(), width, height, width};
    player.render(s, mode);
    return f;
}

bool near(swf::Rgba a, swf::Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

testing_support::SwfWriter stage100() { return testing_support::SwfWriter(8, 2000, 2000, 12); }

testing_support::ShapeBuilder square(int x, int y, int size, swf::Rgba color) {
    testing_support::ShapeBuilder s;
    s.fill1(s.addFill(testing_support::FillStyle::solid(color)));
    s.rect(x, y, size, size);
    return s;
}

}  // namespace engine_tests

namespace swf {
// GoogleTest finds this by argument lookup, so it must stay in the namespace of Rgba.
void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace swf
