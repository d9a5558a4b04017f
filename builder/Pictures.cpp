/*
 * Draws every picture in software, from signed distance functions instead of stored images. A
 * Painter starts as a plain background in floating-point colours, each Fill blends one shape over
 * what is already there, and Result rounds the buffer into a ui::Bitmap. The order of the Fill
 * calls is therefore the stacking order, with later shapes on top. Glyphs are laid out on a
 * 32-unit grid and scaled to their size, while the other pictures give their coordinates directly
 * in pixels. Each picture has its own Painter, so no state passes from one to another.
 */
#include "builder/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace pictures {

namespace {

// Shapes are signed distance functions (negative inside); painting one
// covers each pixel by how far its centre lies inside, for smooth edges.
using Shape = std::function<double(double x, double y)>;

Shape Circle(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}

// The radius is that of the band's centre line, with half the width on either side: r = 10 and
// width = 3.2 cover distances 8.4 to 11.6 from the centre.
Shape Ring(double cx, double cy, double r, double width) {
    return [=](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}

// A line with round ends: t is the nearest point along it, clamped to 0..1 so that points beyond
// an end measure to that end. The two ends must differ, because the squared length is the divisor.
Shape Segment(double ax, double ay, double bx, double by, double width) {
    return [=](double x, double y) {
        double dx = bx - ax, dy = by - ay;
        double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - width / 2;
    };
}

// Measures from an inner box shrunk by the radius, then takes the radius off again, which rounds
// the corners. The hypot term works outside that inner box and the min term inside it. For
// RoundBox(3, 5, 29, 24, 3) at its centre, qx = -10 and qy = -6.5, giving -6.5 - 3 = -9.5, the
// distance to the nearest side. Keep the radius within half the shorter side.
Shape RoundBox(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) {
        double cx = (left + right) / 2, cy = (top + bottom) / 2;
        double qx = std::abs(x - cx) - ((right - left) / 2 - radius);
        double qy = std::abs(y - cy) - ((bottom - top) / 2 - radius);
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
               radius;
    };
}

// A triangle given clockwise (on screen, y down); its edges are the half planes.
Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy) {
    return [=](double x, double y) {
        auto edge = [&](double px, double py, double qx, double qy) {
            // This normal points out of the triangle only for clockwise corners; the opposite
            // order would turn the sides' signs round.
            double nx = qy - py, ny = px - qx;
            double length = std::hypot(nx, ny);
            return ((x - px) * nx + (y - py) * ny) / length;
        };
        // The largest of the three distances is negative only where the point lies inside all
        // three sides.
        return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
    };
}

// Inside the result means inside a and outside b, so b cuts a piece out of a.
Shape Minus(Shape a, Shape b) {
    return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}

// Channels run from 0 to 255 but stay fractional, so stacked blends lose nothing to rounding
// before Result.
struct Rgb {
    double r, g, b;
};

Rgb FromColorRef(COLORREF c) {
    return {double(GetRValue(c)), double(GetGValue(c)), double(GetBValue(c))};
}

class Painter {
public:
    Painter(int width, int height, COLORREF background)
        : width_(width), height_(height), pixels_(width * height, FromColorRef(background)) {}

    void Fill(const Shape& shape, COLORREF color, double opacity = 1.0) {
        Fill(
            shape, [&](double, double) { return FromColorRef(color); }, opacity);
    }

    // Fills with a colour that varies over the picture.
    void Fill(const Shape& shape, const std::function<Rgb(double x, double y)>& color,
              double opacity = 1.0) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                double cx = x + 0.5, cy = y + 0.5;
                // Distances must be in pixels here. A centre on the edge gets half cover, one half
                // a pixel inside gets full cover, and one half a pixel outside gets none. For
                // example, a distance of -0.2 gives 0.7, and an opacity of 0.85 brings that to
                // 0.595.
                double cover = std::clamp(0.5 - shape(cx, cy), 0.0, 1.0) * opacity;
                if (cover <= 0) continue;
                Rgb ink = color(cx, cy);
                Rgb& p = pixels_[y * width_ + x];
                p = {p.r + (ink.r - p.r) * cover, p.g + (ink.g - p.g) * cover,
                     p.b + (ink.b - p.b) * cover};
            }
    }

    ui::Bitmap Result() const {
        std::vector<std::uint32_t> out(pixels_.size());
        for (std::size_t i = 0; i < pixels_.size(); ++i) {
            auto c = [](double v) {
                return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
            };
            // The alpha byte makes each pixel opaque. Red goes above green and blue, the reverse
            // of COLORREF's order, so RGB(0xE0, 0x4E, 0x1B) becomes 0xFFE04E1B.
            out[i] = 0xFF000000u | c(pixels_[i].r) << 16 | c(pixels_[i].g) << 8 | c(pixels_[i].b);
        }
        return ui::Bitmap::FromPixels(width_, height_, out.data());
    }

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

const COLORREF kInk = RGB(0x2B, 0x3A, 0x55);
const COLORREF kAccent = RGB(0xE0, 0x4E, 0x1B);
const COLORREF kBlue = RGB(0x1F, 0x6F, 0xC5);
const COLORREF kGreen = RGB(0x2E, 0x9B, 0x4F);

// Draws a glyph on a square of `size` pixels; shapes are laid out on a 32-unit grid.
ui::Bitmap DrawGlyph(Glyph glyph, int size, COLORREF background) {
    Painter p(size, size, background);
    double s = size / 32.0;
    // Dividing by s takes a pixel position to the grid, and multiplying the result by s turns the
    // distance back into pixels. Without the second step the smoothed edge would change width with
    // the size. At size 48, s is 1.5 and pixel position 24 is grid position 16.
    auto sc = [s](Shape shape) {
        return Shape([=](double x, double y) { return shape(x / s, y / s) * s; });
    };
    // Shapes added here must stay clear of the bottom-left pixel, which has to keep the background
    // colour.
    switch (glyph) {
        case Glyph::Flash: {  // a screen with a play mark
            Rgb top = FromColorRef(RGB(0x4A, 0x90, 0xE2)),
                bottom = FromColorRef(RGB(0x1B, 0x4F, 0x9C));
            p.Fill(sc(RoundBox(3, 5, 29, 24, 3)), kInk);
            // Colour functions receive pixels even when the shape went through sc, hence y / s.
            // The gradient spans grid rows 7 to 22: at size 48, y = 21 is row 14, so t = 7 / 15.
            p.Fill(sc(RoundBox(5, 7, 27, 22, 1.5)),
                   [&](double, double y) { return Mix(top, bottom, (y / s - 7) / 15); });
            p.Fill(sc(Triangle(13, 10, 20.5, 14.5, 13, 19)), RGB(0xFF, 0xFF, 0xFF));
            p.Fill(sc(Segment(16, 24, 16, 27, 2.5)), kInk);
            p.Fill(sc(Segment(10, 28, 22, 28, 2.5)), kInk);
            break;
        }
        case Glyph::About: {  // an information mark
            p.Fill(sc(Circle(16, 16, 13)), kBlue);
            p.Fill(sc(Circle(16, 9.5, 2.2)), RGB(0xFF, 0xFF, 0xFF));
            p.Fill(sc(Segment(16, 14.5, 16, 23, 3.6)), RGB(0xFF, 0xFF, 0xFF));
            break;
        }
        case Glyph::Exit: {  // a power switch
            // The wedge has its tip at the ring's centre and opens a gap 8 units wide at y = 7,
            // leaving room on both sides of the 3.2-unit stem.
            p.Fill(sc(Minus(Ring(16, 17, 10, 3.2), Triangle(10, 2, 22, 2, 16, 17))), kAccent);
            p.Fill(sc(Segment(16, 4, 16, 16, 3.2)), kAccent);
            break;
        }
        case Glyph::Preview: {  // a magnifier over a small screen
            p.Fill(sc(RoundBox(3, 4, 23, 19, 2)), kInk);
            p.Fill(sc(RoundBox(5, 6, 21, 17, 1)), RGB(0xDD, 0xEB, 0xFA));
            // Slightly translucent, so the screen shows faintly through the lens; the ring painted
            // next hides the disc's rim.
            p.Fill(sc(Circle(19, 18, 7.5)), RGB(0xFF, 0xFF, 0xFF), 0.85);
            p.Fill(sc(Ring(19, 18, 6.5, 2.6)), kInk);
            p.Fill(sc(Segment(24, 23, 29, 28, 3.6)), kAccent);
            break;
        }
        case Glyph::Build: {  // a package with an arrow into it
            p.Fill(sc(RoundBox(5, 15, 27, 29, 2)), RGB(0xC8, 0x8A, 0x3C));
            p.Fill(sc(Segment(5, 19, 27, 19, 1.2)), RGB(0x8A, 0x5A, 0x20));
            p.Fill(sc(Segment(16, 3, 16, 14, 3.4)), kGreen);
            p.Fill(sc(Triangle(10, 12, 22, 12, 16, 19)), kGreen);
            break;
        }
    }
    return p.Result();
}

}  // namespace

ui::Bitmap ButtonGlyph(Glyph glyph, COLORREF background) {
    return DrawGlyph(glyph, 32, background);
}

ui::Bitmap HeaderGlyph(Glyph glyph, COLORREF background) {
    return DrawGlyph(glyph, 48, background);
}

ui::Bitmap ControlPlate(COLORREF background) {
    Painter p(52, 24, background);
    Rgb top = FromColorRef(RGB(0x5A, 0x63, 0x70)), bottom = FromColorRef(RGB(0x2A, 0x30, 0x38));
    // With the sides half a pixel in, the outermost pixel centres lie on the edge and get half
    // cover.
    p.Fill(RoundBox(0.5, 0.5, 51.5, 23.5, 5),
           [&](double, double y) { return Mix(top, bottom, y / 24); });
    return p.Result();
}

namespace {

// The start and stop images sit on the plate two pixels below its top.
ui::Bitmap PlateButton(bool lit, const Shape& mark) {
    Painter p(20, 20, RGB(0, 0, 0));
    // These two colours must match ControlPlate's. The first row here has t = 2.5 / 24, the same
    // as the plate's third row.
    Rgb top = FromColorRef(RGB(0x5A, 0x63, 0x70)), bottom = FromColorRef(RGB(0x2A, 0x30, 0x38));
    // The plate's own gradient under the button, so the two join without a seam.
    p.Fill([](double, double) { return -1.0; },
           [&](double, double y) { return Mix(top, bottom, (y + 2) / 24); });
    if (lit) p.Fill(Circle(10, 10, 9.5), RGB(0x7E, 0xB6, 0xF0), 0.45);
    p.Fill(mark, lit ? RGB(0xFF, 0xFF, 0xFF) : RGB(0xD8, 0xDE, 0xE6));
    return p.Result();
}

}  // namespace

// The mark's bounding box is off centre, but its centroid, at x = 9.83, is nearly in the middle.
ui::Bitmap StartImage(bool lit) { return PlateButton(lit, Triangle(7, 5, 15.5, 10, 7, 15)); }

ui::Bitmap StopImage(bool lit) { return PlateButton(lit, RoundBox(5.5, 5.5, 14.5, 14.5, 1.2)); }

ui::Bitmap ProgramPicture(COLORREF background) {
    Painter p(96, 96, background);
    Rgb top = FromColorRef(RGB(0x3C, 0x8D, 0xE8)), bottom = FromColorRef(RGB(0x6A, 0x2C, 0x9E));
    p.Fill(RoundBox(6, 10, 90, 70, 6), kInk);
    // The sum x + y runs from 26 at the screen's top-left corner to 150 at its bottom-right, a
    // span of 124, so the gradient is diagonal.
    p.Fill(RoundBox(11, 15, 85, 65, 3),
           [&](double x, double y) { return Mix(top, bottom, (x + y - 26) / 124); });
    // A few stars of the screen saver's night sky.
    for (auto [x, y, r] :
         {std::tuple{22.0, 24.0, 1.4}, {70.0, 22.0, 1.1}, {30.0, 55.0, 1.0}, {76.0, 52.0, 1.5}})
        p.Fill(Circle(x, y, r), RGB(0xFF, 0xFF, 0xFF), 0.9);
    p.Fill(Circle(48, 40, 15), RGB(0xFF, 0xFF, 0xFF), 0.92);
    p.Fill(Triangle(43, 31, 57, 40, 43, 49), RGB(0x6A, 0x2C, 0x9E));
    p.Fill(RoundBox(40, 70, 56, 80, 1), kInk);
    p.Fill(RoundBox(26, 80, 70, 86, 3), kInk);
    return p.Result();
}

ui::Bitmap CommunityBanner() {
    Painter p(161, 50, RGB(0xFF, 0xFF, 0xFF));
    Rgb left = FromColorRef(RGB(0x03, 0xC7, 0x5A)), right = FromColorRef(RGB(0x02, 0x8A, 0x3E));
    p.Fill(RoundBox(0.5, 0.5, 160.5, 49.5, 8),
           [&](double x, double) { return Mix(left, right, x / 161); });
    // Three people: the community.
    for (auto [x, r] : {std::pair{30.0, 1.0}, {50.0, 1.2}, {70.0, 1.0}}) {
        // Here r scales the whole figure: 1.2 raises the head's centre from 18 to 16 and the
        // body's top from 27 to 25, while the body's bottom stays at 42.
        p.Fill(Circle(x, 18 - (r - 1) * 10, 6 * r), RGB(0xFF, 0xFF, 0xFF));
        p.Fill(RoundBox(x - 10 * r, 27 - (r - 1) * 10, x + 10 * r, 42, 7 * r),
               RGB(0xFF, 0xFF, 0xFF));
    }
    // A speech bubble: talk.
    p.Fill(RoundBox(92, 10, 148, 36, 8), RGB(0xFF, 0xFF, 0xFF));
    // The tail starts two pixels above the bubble's bottom edge, so the two join without a gap.
    p.Fill(Triangle(100, 34, 112, 34, 98, 44), RGB(0xFF, 0xFF, 0xFF));
    for (double x : {106.0, 120.0, 134.0}) p.Fill(Circle(x, 23, 3), RGB(0x02, 0x8A, 0x3E));
    return p.Result();
}

}  // namespace pictures
