// Point hit tests: against the bounds on the stage, or against what the
// object draws, through its parents' transforms.
#include <gtest/gtest.h>

#include "swf/display/HitTest.h"

namespace {

const swf::Timeline kOneFrame{{swf::Frame{}}, 1, {}, {}, {}};

// A triangle (0,0)-(1000,0)-(0,1000) drawn in a clip, inside a parent moved
// by (2000, 1000) and scaled by 2 (all twips).
struct Scene {
    swf::MovieClip parent{nullptr, &kOneFrame};
    swf::MovieClip* child = nullptr;
    Scene() {
        parent.matrix = {2, 0, 0, 2, 2000, 1000};
        auto clip = std::make_unique<swf::MovieClip>(nullptr, &kOneFrame);
        clip->parent = &parent;
        swf::FillStyle fill;
        fill.color = {255, 0, 0, 255};
        clip->drawing.beginFill(fill);
        clip->drawing.moveTo({0, 0});
        clip->drawing.lineTo({1000, 0});
        clip->drawing.lineTo({0, 1000});
        clip->drawing.endFill();
        child = clip.get();
        parent.children[1] = std::move(clip);
    }
};

}  // namespace

TEST(HitTest, PointsAgainstBoundsAndShapesThroughTransforms) {
    Scene scene;
    struct Case {
        double x, y;  // stage twips
        bool bounds, shape;
    } cases[] = {
        {2100, 1100, true, true},    // near the right angle
        {3900, 2900, true, false},   // in the box, past the diagonal
        {3000, 1990, true, true},    // just inside the diagonal
        {1900, 1100, false, false},  // left of the parent's offset
        {4100, 1100, false, false},  // past the doubled width
        {2000, 1000, true, true},    // the corner itself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(swf::hitTestPoint(*scene.child, c.x, c.y, false), c.bounds) << c.x << "," << c.y;
        EXPECT_EQ(swf::hitTestPoint(*scene.child, c.x, c.y, true), c.shape) << c.x << "," << c.y;
        // The parent answers for its child's drawing.
        EXPECT_EQ(swf::hitTestPoint(scene.parent, c.x, c.y, true), c.shape) << c.x << "," << c.y;
    }
}

TEST(HitTest, LinesCountAndSingularTransformsMissEverything) {
    Scene scene;
    swf::LineStyle line;
    line.width = 100;
    scene.child->drawing.setLineStyle(line);
    scene.child->drawing.moveTo({0, 2000});
    scene.child->drawing.lineTo({1000, 2000});
    // 2000 twips down in the child is 4000 + 1000 on the stage; the line is
    // 100 wide, 200 after the parent's scale.
    EXPECT_TRUE(swf::hitTestPoint(*scene.child, 2500, 5090, true));
    EXPECT_FALSE(swf::hitTestPoint(*scene.child, 2500, 5150, true));
    EXPECT_FALSE(swf::hitTestPoint(*scene.child, std::nan(""), 5000, false));
    scene.parent.matrix = {0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(swf::hitTestPoint(*scene.child, 0, 0, true));
}

TEST(HitTest, BoundsUnderATransformCoverChildren) {
    Scene scene;
    swf::Rect r = swf::boundsUnder(scene.parent, scene.parent.matrix);
    EXPECT_EQ(r.xMin, 2000);
    EXPECT_EQ(r.yMin, 1000);
    EXPECT_EQ(r.xMax, 4000);
    EXPECT_EQ(r.yMax, 3000);
}
