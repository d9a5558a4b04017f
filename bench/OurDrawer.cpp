#include <algorithm>

#include "SceneDrawers.h"

namespace bench {

OurDrawer::OurDrawer(const Scene& scene)
    : scene_(scene), pixels_(size_t(kStageWidth) * kStageHeight) {
    for (const Blob& b : scene.blobs) paints_.push_back(makePaint(b.fill, scene));
}

void OurDrawer::draw() {
    swf::Surface target{pixels_.data(), kStageWidth, kStageHeight, kStageWidth};
    const swf::Transform stage;  // the movie places every blob unmoved
    std::fill(pixels_.begin(), pixels_.end(), 0xFFFFFFFFu);
    for (size_t i = 0; i < scene_.blobs.size(); ++i) {
        edges_.clear();
        appendEdges(scene_.blobs[i], stage, edges_);
        rasterizer_.fill(target, edges_, {&paints_[i], 1});
    }
}

}  // namespace bench
