// MovieClip.transform and flash.geom.Transform, checked on a stage's machine
// directly: copies out, only real matrices in, colour transforms combined
// through the parents as the player combines them.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "swf/display/DisplayObject.h"

namespace {

using avm1_tests::ScriptMovie;
using swf::avm1::Machine;
using swf::avm1::Object;
using swf::avm1::Value;
using testing_support::ActionBuilder;

Value geomClass(Machine& m, const char* name) {
    Value flash = m.get(m.global, "flash");
    return m.get(m.get(flash.object, "geom").object, name);
}

double field(Machine& m, const Value& o, const char* name) {
    return m.toNumber(m.get(o.object, name));
}

TEST(ClipTransform, ReadsGiveCopiesAndOnlyAMatrixMovesTheClip) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* root = m.rootClipObject();
    swf::DisplayObject* clip = root->clip.get();
    Value t = m.get(root, "transform");
    ASSERT_TRUE(t.isObject());
    EXPECT_NE(t.object, m.get(root, "transform").object);

    // Changing a matrix read out changes nothing until it is assigned.
    Value matrix = m.get(t.object, "matrix");
    m.set(matrix.object, "tx", 30.0);
    EXPECT_EQ(clip->matrix.tx, 0);
    m.set(t.object, "matrix", matrix);
    EXPECT_EQ(clip->matrix.tx, 600);  // twips
    EXPECT_EQ(field(m, m.get(t.object, "matrix"), "tx"), 30);

    // A plain object is no matrix: the clip stays where it is.
    m.set(t.object, "matrix", m.newPlain());
    EXPECT_EQ(clip->matrix.tx, 600);
    m.set(root, "transform", m.newPlain());
    EXPECT_EQ(clip->matrix.tx, 600);

    EXPECT_TRUE(m.construct(geomClass(m, "Transform"), {}).isUndefined());
}

TEST(ClipTransform, AssigningATransformCopiesTheOtherClipsPlacement) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* root = m.rootClipObject();
    Value args[2] = {Value("a"), Value(1.0)};
    Value a = m.callMethod(Value(root), "createEmptyMovieClip", args);
    args[0] = Value("b");
    args[1] = Value(2.0);
    Value b = m.callMethod(Value(root), "createEmptyMovieClip", args);
    ASSERT_TRUE(a.isObject() && b.isObject());
    b.object->clip.get()->matrix.ty = 200;
    b.object->clip.get()->cxform.rMul = 0.5f;
    m.set(a.object, "transform", m.get(b.object, "transform"));
    EXPECT_EQ(a.object->clip.get()->matrix.ty, 200);
    EXPECT_EQ(a.object->clip.get()->cxform.rMul, 0.5f);
}

TEST(ClipTransform, ConcatenatedColourOffsetsWrapLikeSixteenBitNumbers) {
    ScriptMovie movie(8, {ActionBuilder()});
    Machine& m = movie.machine();
    Object* root = m.rootClipObject();
    Value args[2] = {Value("child"), Value(1.0)};
    Value child = m.callMethod(Value(root), "createEmptyMovieClip", args);
    ASSERT_TRUE(child.isObject());
    child.object->clip.get()->cxform.bAdd = -523;
    root->clip.get()->cxform.bMul = 127.5f;
    Value t = m.get(child.object, "transform");
    Value c = m.get(t.object, "concatenatedColorTransform");
    EXPECT_EQ(field(m, c, "blueMultiplier"), 127.5);
    // -523 * 127.5 = -66682.5, kept in 16 bits after flooring.
    EXPECT_EQ(field(m, c, "blueOffset"), -1147);
}

}  // namespace
