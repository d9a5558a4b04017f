// Writes the benchmark scenes as movies, one shape per blob, each placed
// unmoved at its own depth on a white 1920 x 1080 stage.
#include <cstdio>
#include <fstream>
#include <string>

#include "BenchScenes.h"
#include "support/SwfWriter.h"

namespace {

using testing_support::FillStyle;

// Stage pixels to twips.
swf::Transform inTwips(const swf::Transform& m) { return swf::Transform::scale(20, 20) * m; }
// Rounds to the nearest twip, a twentieth of a pixel: 10.03 px is 200.6 and becomes 201.
int twips(float px) { return int(std::lround(px * 20)); }

std::vector<uint32_t> straightArgb(const swf::Image& img) {
    // The pattern is opaque, so its premultiplied pixels are straight too.
    return img.pixels;
}

// Shapes take ids 1 to n in blob order and the bitmap takes n + 1. Depth equals id, so later blobs
// cover earlier ones; with three blobs the shapes are 1 to 3 and the bitmap is 4.
std::vector<uint8_t> writeMovie(const bench::Scene& scene) {
    testing_support::SwfWriter w(8, bench::kStageWidth * 20, bench::kStageHeight * 20, 30);
    w.backgroundColor({255, 255, 255, 255});
    // Ids and depths are 16 bits wide, so a scene may hold at most 65534 blobs before this sum
    // wraps.
    const uint16_t bitmapId = uint16_t(scene.blobs.size() + 1);
    // The bitmap is defined ahead of the shapes because their fills refer to it by id.
    if (scene.bitmap)
        w.defineBitsLossless(bitmapId, scene.bitmap->width, scene.bitmap->height,
                             straightArgb(*scene.bitmap));
    for (size_t i = 0; i < scene.blobs.size(); ++i) {
        const bench::Blob& b = scene.blobs[i];
        FillStyle style;
        switch (b.fill.kind) {
            case bench::BlobFill::Kind::Solid:
                style = FillStyle::solid(b.fill.color);
                break;
            case bench::BlobFill::Kind::Linear:
                style = FillStyle::linear(b.fill.gradient, inTwips(b.fill.matrix));
                break;
            case bench::BlobFill::Kind::Radial:
                style = FillStyle::radial(b.fill.gradient, inTwips(b.fill.matrix));
                break;
            case bench::BlobFill::Kind::Bitmap:
                // A blob with this fill needs a scene that has a bitmap; otherwise the id would
                // refer to nothing.
                style = FillStyle::bitmap(bitmapId, inTwips(b.fill.matrix), true, true);
                break;
        }
        testing_support::ShapeBuilder s;
        s.fill1(s.addFill(style));
        // Each point is rounded from its own absolute position, so rounding errors do not add up
        // along the outline. Nothing here closes the path: the last curve has to end at the start
        // point.
        s.moveTo(twips(b.start.x), twips(b.start.y));
        for (const bench::Blob::Curve& c : b.curves)
            s.curveTo(twips(c.ctrl.x), twips(c.ctrl.y), twips(c.to.x), twips(c.to.y));
        uint16_t id = uint16_t(i + 1);
        w.defineShape(id, s, 3);
        w.placeObject2({.depth = id, .character = id});
    }
    // Placements only take effect on screen once the frame is shown, so this follows the last of
    // them.
    w.showFrame();
    return w.bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: benchmovies <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Each scene is built, written and dropped before the next. The first failure ends the run
    // with 1, while wrong usage gives 2. The output folder must already exist, as opening a file
    // does not create it.
    for (bench::Scene (*make)() : {bench::makeScene1, bench::makeScene2, bench::makeScene1Mixed}) {
        bench::Scene scene = make();
        std::vector<uint8_t> bytes = writeMovie(scene);
        std::string path = dir + "/" + scene.name + ".swf";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // This also catches a failed open, since such a stream stays in its failed state through
        // the write.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu blobs, %zu bytes\n", path.c_str(), scene.blobs.size(), bytes.size());
    }
    return 0;
}
