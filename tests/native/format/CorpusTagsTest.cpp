// Real tag bytes from the corpus movies, each read to the fields it must
// give. Bytes are whole tags (header included), inflated where the movie
// is compressed. The corpus holds no PlaceObject (1), DefineButtonCxform,
// DefineButtonSound, ImportAssets 1/2, DefineFontInfo 1/2, DefineFont4,
// StartSound 1/2, SoundStreamHead (1), SoundStreamBlock, DefineScalingGrid,
// Protect, EnableDebugger (1), SetTabIndex or DefineBinaryData: those are
// covered by the written fixtures only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "swf/MovieFile.h"
#include "swf/format/Buttons.h"
#include "swf/format/MovieTags.h"
#include "swf/format/Placement.h"
#include "swf/format/Sound.h"
#include "swf/format/TextAndFonts.h"
#include "swf/format/Video.h"

namespace {

std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

struct CorpusTag {
    const char* from;  // the corpus test folder
    uint16_t code;
    const char* hex;
    std::function<void(std::span<const uint8_t> body)> check;
};

const std::vector<CorpusTag>& corpusTags() {
    using namespace swf;
    static const std::vector<CorpusTag> rows = {
        {"timeline/clip_action_no_key_code", tags::PlaceObject2,
         "a706a2010001007061746368310000000000000000000200000000008000000000000000000000"
         "0040",
         [](auto body) {
             PlaceObjectTag p = readPlaceObject(body, 2, 8);
             EXPECT_EQ(p.depth, 1);
             EXPECT_EQ(p.character, 1);
             EXPECT_EQ(p.name, "patch1");
             ASSERT_TRUE(p.clipActions);
             EXPECT_FALSE(p.clipActionsBroken);
             ASSERT_EQ(p.clipActions->records.size(), 2u);
             EXPECT_EQ(p.clipActions->records[0].events, clipEvents::KeyPress);
             EXPECT_EQ(p.clipActions->records[0].keyCode, 0) << "size 0: no key code byte";
             EXPECT_TRUE(p.clipActions->records[0].actions.empty());
             EXPECT_EQ(p.clipActions->records[1].events, clipEvents::KeyUp);
         }},
        {"avm1/unload_nested_child", tags::PlaceObject2,
         "bf0625000000860100020000000004000000040000000d00000096080000756e6c6f616400260000"
         "000000",
         [](auto body) {
             PlaceObjectTag p = readPlaceObject(body, 2, 15);
             EXPECT_EQ(p.depth, 1);
             EXPECT_EQ(p.character, 2);
             ASSERT_TRUE(p.clipActions);
             EXPECT_EQ(p.clipActions->allEvents, clipEvents::Unload);
             ASSERT_EQ(p.clipActions->records.size(), 1u);
             EXPECT_EQ(p.clipActions->records[0].events, clipEvents::Unload);
             // Push "unload", Trace, End.
             EXPECT_EQ(p.clipActions->records[0].actions.size(), 13u);
             EXPECT_EQ(p.clipActions->records[0].actions[0], 0x96);
         }},
        {"visual/filters/drop_shadow", tags::PlaceObject3,
         "bf112300000006010100020016b945980100000000ff00000500000005000fc90000000005000001"
         "21",
         [](auto body) {
             PlaceObjectTag p = readPlaceObject(body, 3, 15);
             EXPECT_EQ(p.depth, 1);
             EXPECT_EQ(p.character, 2);
             ASSERT_TRUE(p.filters);
             ASSERT_EQ(p.filters->size(), 1u);
             auto* f = std::get_if<DropShadowFilter>(&p.filters->front());
             ASSERT_TRUE(f);
             EXPECT_EQ(f->color, (Rgba{0, 0, 0, 255}));
             EXPECT_DOUBLE_EQ(f->blurX, 5);
             EXPECT_DOUBLE_EQ(f->blurY, 5);
             EXPECT_NEAR(f->angle, 0.7854, 1e-4);
             EXPECT_DOUBLE_EQ(f->distance, 5);
             EXPECT_FLOAT_EQ(f->strength, 1);
             EXPECT_FALSE(f->inner);
             EXPECT_FALSE(f->knockout);
             EXPECT_TRUE(f->compositeSource);
             EXPECT_EQ(f->passes, 1);
         }},
        {"visual/filters/glow_with_alpha_strength", tags::PlaceObject3,
         "bf111c00000006010b0907001cdac0d96001023333cc7f0000140000001400800021",
         [](auto body) {
             PlaceObjectTag p = readPlaceObject(body, 3, 15);
             EXPECT_EQ(p.character, 7);
             ASSERT_TRUE(p.filters);
             auto* f = std::get_if<GlowFilter>(&p.filters->front());
             ASSERT_TRUE(f);
             EXPECT_EQ(f->color, (Rgba{0x33, 0x33, 0xcc, 0x7f}));
             EXPECT_DOUBLE_EQ(f->blurX, 20);
             EXPECT_FLOAT_EQ(f->strength, 0.5f);
             EXPECT_TRUE(f->compositeSource);
             EXPECT_EQ(f->passes, 1);
         }},
        {"visual/filters/any_blur_scales_with_screen", tags::PlaceObject3,
         "951106010200010014fa19000101000001000000010008",
         [](auto body) {
             PlaceObjectTag p = readPlaceObject(body, 3, 15);
             EXPECT_EQ(p.depth, 2);
             ASSERT_TRUE(p.filters);
             auto* f = std::get_if<BlurFilter>(&p.filters->front());
             ASSERT_TRUE(f);
             EXPECT_DOUBLE_EQ(f->blurX, 1);
             EXPECT_DOUBLE_EQ(f->blurY, 1);
             EXPECT_EQ(f->passes, 1);
         }},
        {"visual/blend_modes/darken", tags::PlaceObject3, "8c110602030013001ad845818006",
         [](auto body) {
             PlaceObjectTag p = readPlaceObject(body, 3, 15);
             EXPECT_EQ(p.depth, 3);
             EXPECT_EQ(p.character, 0x13);
             EXPECT_EQ(p.blendMode, BlendMode::Darken);
             EXPECT_FALSE(p.filters);
         }},
        {"visual/cache_as_bitmap/nested_matrix", tags::PlaceObject3, "8c110604010004001aadc5d20001",
         [](auto body) {
             PlaceObjectTag p = readPlaceObject(body, 3, 15);
             EXPECT_EQ(p.depth, 1);
             EXPECT_EQ(p.character, 4);
             EXPECT_EQ(p.cacheAsBitmap, true);
         }},
        {"avm1/tab_ordering_properties", tags::DefineButton, "c301030000",
         [](auto body) {
             DefineButtonTag b = readDefineButton(body, 1);
             EXPECT_EQ(b.id, 3);
             EXPECT_TRUE(b.parts.empty());
             EXPECT_TRUE(b.actions.empty()) << "the tag ends with the parts' end flag";
         }},
        {"avm1/button_keypress_vs_tab", tags::DefineButton2,
         "bf083f0000000500000a000f040001000004001a000800880c00010072656c65617365203100960200"
         "0800260000000400880a000100707265737320310096020008002600",
         [](auto body) {
             DefineButtonTag b = readDefineButton(body, 2);
             EXPECT_EQ(b.id, 5);
             EXPECT_FALSE(b.trackAsMenu);
             ASSERT_EQ(b.parts.size(), 1u);
             EXPECT_TRUE(b.parts[0].up && b.parts[0].over && b.parts[0].down && b.parts[0].hitTest);
             EXPECT_EQ(b.parts[0].character, 4);
             EXPECT_EQ(b.parts[0].depth, 1);
             ASSERT_EQ(b.condActions.size(), 2u);
             EXPECT_EQ(b.condActions[0].conditions, buttonConditions::OverDownToOverUp);
             EXPECT_EQ(b.condActions[0].actions.size(), 22u);
             EXPECT_EQ(b.condActions[1].conditions, buttonConditions::OverUpToOverDown);
             EXPECT_EQ(b.condActions[1].keyCode, 0);
             EXPECT_EQ(b.condActions[1].actions.back(), 0) << "runs to the tag's end";
         }},
        {"avm1/do_init_action", tags::DoInitAction,
         "ff0e120000000200960b000023696e6974636c6970002600",
         [](auto body) {
             DoInitActionTag t = readDoInitAction(body);
             EXPECT_EQ(t.spriteId, 2);
             EXPECT_EQ(t.actions.size(), 16u);
             EXPECT_EQ(t.actions[0], 0x96);
         }},
        {"avm1/register_and_init_order", tags::ExportAssets, "3f0e06000000010003006300",
         [](auto body) {
             auto names = readExportAssets(body);
             ASSERT_EQ(names.size(), 1u);
             EXPECT_EQ(names[0].id, 3);
             EXPECT_EQ(names[0].name, "c");
         }},
        {"visual/edittext/edittext_background_basic", tags::DefineEditText,
         "49090100300a00a0000800",
         [](auto body) {
             EditTextTag t = readEditText(body);
             EXPECT_EQ(t.id, 1);
             EXPECT_TRUE(t.border);
             EXPECT_FALSE(t.fontId);
             EXPECT_FALSE(t.initialText);
             EXPECT_EQ(t.variableName, "");
         }},
        {"avm1/tell_target", tags::DefineFont2, "3f0c0d00000004001000065f73616e73000000",
         [](auto body) {
             DefineFont2Tag f = readDefineFont2(body, 2);
             EXPECT_EQ(f.id, 4);
             EXPECT_TRUE(f.flags.ansi);
             EXPECT_EQ(f.name, std::string("_sans\0", 6));
             EXPECT_TRUE(f.glyphShapes.empty()) << "a device font: no glyphs, no code table";
         }},
        {"visual/fonts/advance_u16", tags::DefineFont2,
         "3f0c80000000010080000854657374466f6e7404000a001a00290036004200100d600266f9199f2b33"
         "e499bcb33400100d600266f619b9599ec4d72ccd00100c1e4667bacde499bbb33000100c1d866dd66e"
         "c4d6eccc00616263643403cd000000e8806600330366005800667334000058000cd334000058006660"
         "0066804800cc0066800000",
         [](auto body) {
             DefineFont2Tag f = readDefineFont2(body, 2);
             EXPECT_EQ(f.id, 1);
             EXPECT_EQ(f.name, std::string("TestFont", 8));
             ASSERT_EQ(f.glyphShapes.size(), 4u);
             EXPECT_EQ(f.codes, (std::vector<uint16_t>{'a', 'b', 'c', 'd'}));
             ASSERT_TRUE(f.layout);
             EXPECT_EQ(f.layout->ascent, 0x0334);
             EXPECT_EQ(f.layout->descent, 0xcd);
             ASSERT_EQ(f.layout->advances.size(), 4u);
             EXPECT_EQ(f.layout->bounds.size(), 4u);
         }},
        {"avm1/edittext_align_trailing_spaces_swf8", tags::DefineFont3,
         "ff1277000000010084000954657374466f6e7400030008000b001e003000100a00100de0002c007d1f"
         "fe7aa800f48009eb600000100de0002c007b1159eaa003b2ea9eb600002000610062000028002800"
         "000028fc3fac08fbfffffff00000000fffffffc000000000780007ff96000000007800011596000000"
         "000000",
         [](auto body) {
             DefineFont2Tag f = readDefineFont2(body, 3);
             EXPECT_EQ(f.id, 1);
             EXPECT_TRUE(f.flags.wideCodes);
             EXPECT_EQ(f.name, std::string("TestFont\0", 9));
             EXPECT_EQ(f.codes, (std::vector<uint16_t>{' ', 'a', 'b'}));
             ASSERT_TRUE(f.layout);
             EXPECT_EQ(f.layout->advances.size(), 3u);
             EXPECT_EQ(f.layout->bounds.size(), 3u);
             EXPECT_TRUE(f.layout->kerning.empty());
         }},
        {"avm1/edittext_html_roundtrip", tags::DefineFontAlignZones, "7f1203000000010040",
         [](auto body) {
             FontAlignZonesTag t = readFontAlignZones(body);
             EXPECT_EQ(t.fontId, 1);
             EXPECT_EQ(t.csmTableHint, 1);
             EXPECT_TRUE(t.glyphs.empty());
         }},
        {"avm1/device_font_spacing", tags::CsmTextSettings, "bf120c000000040050000000000000000000",
         [](auto body) {
             CsmTextSettingsTag t = readCsmTextSettings(body);
             EXPECT_EQ(t.textId, 4);
             EXPECT_EQ(t.useFlashType, 1);
             EXPECT_EQ(t.gridFit, 2);
             EXPECT_FLOAT_EQ(t.thickness, 0);
         }},
        {"visual/fonts/advance_u16", tags::DefineFontName,
         "1816010054657374466f6e74004b616d696c204a61726f737a00",
         [](auto body) {
             FontNameTag t = readFontName(body);
             EXPECT_EQ(t.fontId, 1);
             EXPECT_EQ(t.name, "TestFont");
             EXPECT_EQ(t.copyright, "Kamil Jarosz");
         }},
        {"avm1/sound", tags::SoundStreamHead2, "440b06000000",
         [](auto body) {
             SoundStreamHeadTag h = readSoundStreamHead(body, 2);
             EXPECT_EQ(h.version, 2);
             EXPECT_EQ(h.playbackRate, 1);
             EXPECT_TRUE(h.playback16Bit);
             EXPECT_EQ(h.samplesPerFrame, 0);
         }},
        {"visual/video/colorconversion/h263", tags::DefineVideoStream, "0a0f000001008002e0010202",
         [](auto body) {
             DefineVideoStreamTag v = readDefineVideoStream(body);
             EXPECT_EQ(v.id, 0);
             EXPECT_EQ(v.frameCount, 1);
             EXPECT_EQ(v.width, 640);
             EXPECT_EQ(v.height, 480);
             EXPECT_EQ(v.deblocking, 1);
             EXPECT_FALSE(v.smoothing);
             EXPECT_EQ(v.codec, 2);
         }},
        {"avm1/infinite_recursion_function", tags::ScriptLimits, "7f100400000005000a00",
         [](auto body) {
             ScriptLimitsTag t = readScriptLimits(body);
             EXPECT_EQ(t.maxRecursionDepth, 5);
             EXPECT_EQ(t.timeoutSeconds, 10);
         }},
        {"avm1/goto_label", tags::FrameLabel, "ff0a04000000656e6400",
         [](auto body) {
             FrameLabelTag t = readFrameLabel(body);
             EXPECT_EQ(t.name, "end");
             EXPECT_FALSE(t.namedAnchor);
         }},
        {"avm1/bitmap_data_noise", tags::EnableDebugger2,
         "1f1000002431243456246b42424b372f737a5a575431594754415841746e643100",
         [](auto body) {
             PasswordTag t = readEnableDebugger(body, 2);
             EXPECT_EQ(t.passwordHash, "$1$4V$kBBK7/szZWT1YGTAXAtnd1");
         }},
        {"avm1/add", tags::FileAttributes, "441100000000",
         [](auto body) {
             FileAttributesTag t = readFileAttributes(body);
             EXPECT_FALSE(t.actionScript3);
             EXPECT_FALSE(t.hasMetadata);
             EXPECT_FALSE(t.useNetwork);
         }},
        {"from_shumway/acid/acid-bitmap-fill", tags::DefineSceneAndFrameLabelData,
         "bf150b00000001005363656e6520310000",
         [](auto body) {
             SceneAndFrameLabelsTag t = readSceneAndFrameLabels(body);
             ASSERT_EQ(t.scenes.size(), 1u);
             EXPECT_EQ(t.scenes[0].frameOffset, 0u);
             EXPECT_EQ(t.scenes[0].name, "Scene 1");
             EXPECT_TRUE(t.labels.empty());
         }},
        {"timeline/frame_label_count_oom", tags::DefineSceneAndFrameLabelData,
         "8a1500f0ffffff0f01667261",
         [](auto body) {
             EXPECT_THROW(readSceneAndFrameLabels(body), swf::Error)
                 << "a label count far past the tag is refused before any allocation";
         }},
    };
    return rows;
}

TEST(CorpusTags, ReadToTheirFields) {
    for (const CorpusTag& row : corpusTags()) {
        SCOPED_TRACE(row.from);
        std::string hex;
        for (const char* c = row.hex; *c; ++c)
            if (*c != ' ') hex.push_back(*c);
        std::vector<uint8_t> bytes = fromHex(hex);
        swf::TagReader reader(bytes);
        swf::Tag tag;
        ASSERT_TRUE(reader.next(tag));
        ASSERT_EQ(tag.code, row.code);
        ASSERT_FALSE(tag.truncated);
        row.check(tag.body);
    }
}

}  // namespace
