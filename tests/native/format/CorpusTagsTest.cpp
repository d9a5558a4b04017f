// Real tag bytes from the corpus movies, each read to the fields it must
// give. Bytes are whole tags (header included), inflated where the movie
// is compressed. The corpus holds no PlaceObject (1), DefineButtonCxform,
// DefineButtonSound, ImportAssets 1/2, DefineFontInfo 1/2, DefineFont4,
// StartSound 1/2, SoundStreamHead (1), SoundStreamBlock, DefineScalingGrid,
// Protect, EnableDebugger (1), SetTabIndex or DefineBinaryData: those are
// covered by the written fixtures only. DefineSound, VideoFrame and
// Metadata are whole tags too, longer than the rest.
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
#include "swf/movie/TimelineReader.h"

namespace {

// Turns a string of hex digit pairs into bytes, so "a706" gives 0xa7, 0x06. Testing i + 1 against
// the size, rather than i against size - 1, keeps an empty string from wrapping round and drops an
// odd last digit. Spaces must be gone before the call, since the pairs are cut at fixed steps of
// two and one space would shift all pairs after it. std::stoi throws when a pair does not begin
// with a number.
std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// One row of the table: where the tag came from, the code its header must carry, its bytes as hex,
// and the check run on its body. The code is stored apart from the hex so that the test can
// compare the two before the body reaches a reader meant for another tag.
struct CorpusTag {
    // Used as the trace text when an expectation fails. Two rows may share a folder, as the two
    // from avm1/sound do, so the trace may need the failing line beside it to tell them apart.
    const char* from;  // the corpus test folder
    uint16_t code;
    const char* hex;
    // Gets the body without its header, as a span that is valid just while the test's byte vector
    // lives, so a check must not keep it. It returns void, which the ASSERT macros need: a failed
    // ASSERT leaves this one check and the loop goes on to the next row.
    std::function<void(std::span<const uint8_t> body)> check;
};

// Builds the table on the first call and returns the same one afterwards. To add a row, give the
// whole tag. The first two bytes, low byte first, hold the code in the upper ten bits and the
// length in the lower six. For a706 that is 0x06a7: code 26, length 39. A length of 63 means that
// four more bytes hold the real length, as in bf06 25000000, which is 37 bytes.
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
             // Stops the check here when there are no clip actions, since the lines below
             // dereference them. The first flags byte, 0xa2, announces clip actions (0x80), a name
             // (0x20) and a character (0x02), but no matrix.
             ASSERT_TRUE(p.clipActions);
             EXPECT_FALSE(p.clipActionsBroken);
             ASSERT_EQ(p.clipActions->records.size(), 2u);
             EXPECT_EQ(p.clipActions->records[0].events, clipEvents::KeyPress);
             // A key press record normally counts its key code byte in its size. With size 0 there
             // is none, and a reader that took one anyway would eat the first byte of the next
             // record's flags. The KeyUp record that follows is therefore part of the same proof.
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
             // The union of events is stored ahead of the records and is read as its own field, so
             // it is checked apart from the record's own flags. Both are 04 00 00 00 in this tag.
             EXPECT_EQ(p.clipActions->allEvents, clipEvents::Unload);
             ASSERT_EQ(p.clipActions->records.size(), 1u);
             EXPECT_EQ(p.clipActions->records[0].events, clipEvents::Unload);
             // Push "unload", Trace, End.
             EXPECT_EQ(p.clipActions->records[0].actions.size(), 13u);
             // 0x96 is the push opcode. Its three header bytes and eight payload bytes (a type
             // byte, six letters and a zero) make 11. Trace and end bring the record to 13, so the
             // end byte is kept in the actions.
             EXPECT_EQ(p.clipActions->records[0].actions[0], 0x96);
         }},
        {"visual/filters/drop_shadow", tags::PlaceObject3,
         "bf112300000006010100020016b945980100000000ff00000500000005000fc90000000005000001"
         "21",
         [](auto body) {
             PlaceObjectTag p = readPlaceObject(body, 3, 15);
             EXPECT_EQ(p.depth, 1);
             EXPECT_EQ(p.character, 2);
             // The second flags byte, 0x01, announces a filter list. It follows the matrix, so a
             // matrix read to the wrong length would spoil the filter count and all the values
             // after it.
             ASSERT_TRUE(p.filters);
             ASSERT_EQ(p.filters->size(), 1u);
             // get_if gives null when the list holds another kind of filter, so a wrong filter id
             // fails at the next line instead of throwing std::bad_variant_access.
             auto* f = std::get_if<DropShadowFilter>(&p.filters->front());
             ASSERT_TRUE(f);
             EXPECT_EQ(f->color, (Rgba{0, 0, 0, 255}));
             EXPECT_DOUBLE_EQ(f->blurX, 5);
             EXPECT_DOUBLE_EQ(f->blurY, 5);
             // The angle is 16.16 fixed point in radians: the bytes 0f c9 00 00 are 0xc90f, and
             // 51471 / 65536 is about 0.7854, a quarter of pi. It is not an exact decimal, hence
             // the tolerance, whereas the blur of 0x00050000 is exactly 5.
             EXPECT_NEAR(f->angle, 0.7854, 1e-4);
             EXPECT_DOUBLE_EQ(f->distance, 5);
             // Strength is 8.8 fixed point, unlike the 16.16 values before it: 00 01 is 0x0100,
             // and 256 / 256 is 1.
             EXPECT_FLOAT_EQ(f->strength, 1);
             EXPECT_FALSE(f->inner);
             EXPECT_FALSE(f->knockout);
             EXPECT_TRUE(f->compositeSource);
             // The last byte, 0x21, packs four fields: inner is 0x80, knockout 0x40, composite
             // source 0x20, and the low five bits are the passes. Here that gives composite source
             // set and one pass.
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
             // Colours in filters carry alpha as a fourth byte, so 33 33 cc 7f is about half
             // opaque. That is separate from the strength below, which is also a half, so the two
             // must not be mixed up.
             EXPECT_EQ(f->color, (Rgba{0x33, 0x33, 0xcc, 0x7f}));
             EXPECT_DOUBLE_EQ(f->blurX, 20);
             // The bytes 80 00 are 0x0080 in 8.8 fixed point, and 128 / 256 is 0.5. A strength
             // below 1 shows that the fraction byte is kept.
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
             // A blur keeps its passes in the upper five bits of the last byte, where the shadow
             // and glow use the lower five. The byte is 0x08, and 0x08 >> 3 is 1; read the other
             // way it would give 8.
             EXPECT_EQ(f->passes, 1);
         }},
        {"visual/blend_modes/darken", tags::PlaceObject3, "8c110602030013001ad845818006",
         [](auto body) {
             PlaceObjectTag p = readPlaceObject(body, 3, 15);
             EXPECT_EQ(p.depth, 3);
             EXPECT_EQ(p.character, 0x13);
             // The second flags byte is 0x02, blend mode with no filter list, so the mode byte
             // 0x06 comes straight after the matrix. The filters must then be absent, which the
             // last line of this check covers.
             EXPECT_EQ(p.blendMode, BlendMode::Darken);
             EXPECT_FALSE(p.filters);
         }},
        {"visual/cache_as_bitmap/nested_matrix", tags::PlaceObject3, "8c110604010004001aadc5d20001",
         [](auto body) {
             PlaceObjectTag p = readPlaceObject(body, 3, 15);
             EXPECT_EQ(p.depth, 1);
             EXPECT_EQ(p.character, 4);
             // The second flags byte, 0x04, says that a cache byte is present, and the value
             // itself is the body's last byte, 0x01. The flag and the value are two different
             // things, so the value is what gets compared.
             EXPECT_EQ(p.cacheAsBitmap, true);
         }},
        {"avm1/tab_ordering_properties", tags::DefineButton, "c301030000",
         [](auto body) {
             // The body is three bytes: the id, 03 00, and the zero that ends the parts. No action
             // bytes are left, not even an end action, and the reader must take that as an empty
             // list rather than an error.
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
             // One byte, 0x0f, holds the four state bits, so this single part serves as up, over,
             // down and hit area. The same byte would carry the filter and blend mode flags of a
             // part, which are clear here.
             EXPECT_TRUE(b.parts[0].up && b.parts[0].over && b.parts[0].down && b.parts[0].hitTest);
             EXPECT_EQ(b.parts[0].character, 4);
             EXPECT_EQ(b.parts[0].depth, 1);
             // The actions are found through an offset counted from the offset field itself: 10
             // covers its own two bytes, the seven bytes of the one part and the zero that ends
             // the parts.
             ASSERT_EQ(b.condActions.size(), 2u);
             EXPECT_EQ(b.condActions[0].conditions, buttonConditions::OverDownToOverUp);
             // The record's size field is 26 and counts the size and condition fields too, two
             // bytes each, which leaves 22 bytes of actions.
             EXPECT_EQ(b.condActions[0].actions.size(), 22u);
             EXPECT_EQ(b.condActions[1].conditions, buttonConditions::OverUpToOverDown);
             // The key code shares the 16-bit condition word with the mouse transitions and sits
             // in its top seven bits. The word is 0x0004, so 0x0004 >> 9 gives 0, meaning no key.
             EXPECT_EQ(b.condActions[1].keyCode, 0);
             // The last record has a size of 0, which marks it as last and gives no length. Its
             // actions can be bounded just by the end of the body.
             EXPECT_EQ(b.condActions[1].actions.back(), 0) << "runs to the tag's end";
         }},
        {"avm1/do_init_action", tags::DoInitAction,
         "ff0e120000000200960b000023696e6974636c6970002600",
         [](auto body) {
             DoInitActionTag t = readDoInitAction(body);
             EXPECT_EQ(t.spriteId, 2);
             // The body is 18 bytes and the sprite id takes two, leaving 16: a push of 14 bytes,
             // then trace and end. Checking the first opcode as well shows that the id was not
             // left in the actions.
             EXPECT_EQ(t.actions.size(), 16u);
             EXPECT_EQ(t.actions[0], 0x96);
         }},
        {"avm1/register_and_init_order", tags::ExportAssets, "3f0e06000000010003006300",
         [](auto body) {
             auto names = readExportAssets(body);
             // The count must hold before names[0] is touched, so it is an ASSERT; with an empty
             // list the lines below would read out of bounds.
             ASSERT_EQ(names.size(), 1u);
             EXPECT_EQ(names[0].id, 3);
             EXPECT_EQ(names[0].name, "c");
         }},
        {"visual/edittext/edittext_background_basic", tags::DefineEditText,
         "49090100300a00a0000800",
         [](auto body) {
             EditTextTag t = readEditText(body);
             EXPECT_EQ(t.id, 1);
             // After the id come a four-byte rectangle and two flag bytes, 00 08, of which just
             // the border bit is set. The rectangle starts with five bits giving a field width of
             // 6, so it needs 5 + 4 * 6 = 29 bits, padded to 32. If the padding were not skipped,
             // the flags would be read from the wrong bits.
             EXPECT_TRUE(t.border);
             EXPECT_FALSE(t.fontId);
             EXPECT_FALSE(t.initialText);
             // The variable name has no presence flag and is stored even when empty, here as the
             // lone zero that ends the tag. That is why it is compared with an empty string, while
             // the font and the initial text are tested for absence.
             EXPECT_EQ(t.variableName, "");
         }},
        {"avm1/tell_target", tags::DefineFont2, "3f0c0d00000004001000065f73616e73000000",
         [](auto body) {
             DefineFont2Tag f = readDefineFont2(body, 2);
             EXPECT_EQ(f.id, 4);
             EXPECT_TRUE(f.flags.ansi);
             // The name is stored with a length, 6, which counts its closing zero, and the reader
             // keeps that zero. The explicit 6 is needed in the expected value because a
             // std::string built from the literal alone would stop at the zero and be one shorter.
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
             // Here the stored length is 8 and the name has no closing zero. Together with the
             // _sans row this shows that the length byte decides where the name ends, not a
             // terminator.
             EXPECT_EQ(f.name, std::string("TestFont", 8));
             // The offset table holds four glyph offsets and one offset to the codes, two bytes
             // each, so the first glyph starts at 0x0a, which is 10, counted from the start of the
             // table.
             ASSERT_EQ(f.glyphShapes.size(), 4u);
             // The flags byte is 0x80, layout without wide codes, so each code takes one byte: 61
             // 62 63 64. They are widened to 16 bits in the result.
             EXPECT_EQ(f.codes, (std::vector<uint16_t>{'a', 'b', 'c', 'd'}));
             ASSERT_TRUE(f.layout);
             EXPECT_EQ(f.layout->ascent, 0x0334);
             EXPECT_EQ(f.layout->descent, 0xcd);
             // The first advance is stored as e8 80, or 0x80e8. As an unsigned number that is
             // 33000; as a signed 16-bit one it would be negative. This check covers the number of
             // advances, not their values.
             ASSERT_EQ(f.layout->advances.size(), 4u);
             EXPECT_EQ(f.layout->bounds.size(), 4u);
         }},
        {"avm1/edittext_align_trailing_spaces_swf8", tags::DefineFont3,
         "ff1277000000010084000954657374466f6e7400030008000b001e003000100a00100de0002c007d1f"
         "fe7aa800f48009eb600000100de0002c007b1159eaa003b2ea9eb600002000610062000028002800"
         "000028fc3fac08fbfffffff00000000fffffffc000000000780007ff96000000007800011596000000"
         "000000",
         [](auto body) {
             // DefineFont3 goes through the same reader and result type as DefineFont2, with the
             // version passed as 3.
             DefineFont2Tag f = readDefineFont2(body, 3);
             EXPECT_EQ(f.id, 1);
             // The flags byte is 0x84: layout (0x80) and wide codes (0x04). The codes are then two
             // bytes each, 20 00 61 00 62 00, and a reader that took single bytes would find a
             // zero as the second code and start the layout three bytes early.
             EXPECT_TRUE(f.flags.wideCodes);
             EXPECT_EQ(f.name, std::string("TestFont\0", 9));
             EXPECT_EQ(f.codes, (std::vector<uint16_t>{' ', 'a', 'b'}));
             ASSERT_TRUE(f.layout);
             EXPECT_EQ(f.layout->advances.size(), 3u);
             EXPECT_EQ(f.layout->bounds.size(), 3u);
             // The kerning count is the last two bytes of the tag and is zero. Reaching it needs
             // the three bounds before it read to their exact lengths, each padded to a whole
             // byte.
             EXPECT_TRUE(f.layout->kerning.empty());
         }},
        {"avm1/edittext_html_roundtrip", tags::DefineFontAlignZones, "7f1203000000010040",
         [](auto body) {
             FontAlignZonesTag t = readFontAlignZones(body);
             EXPECT_EQ(t.fontId, 1);
             // The hint is the top two bits of its byte: 0x40 >> 6 is 1. The body ends there, so
             // there are no zone records, and the reader must give an empty list instead of
             // reading on.
             EXPECT_EQ(t.csmTableHint, 1);
             EXPECT_TRUE(t.glyphs.empty());
         }},
        {"avm1/device_font_spacing", tags::CsmTextSettings, "bf120c000000040050000000000000000000",
         [](auto body) {
             CsmTextSettingsTag t = readCsmTextSettings(body);
             EXPECT_EQ(t.textId, 4);
             // One byte, 0x50, holds this field and the next: the top two bits are 01, giving 1,
             // and the three bits below them are 010, giving 2. The low three bits are unused.
             EXPECT_EQ(t.useFlashType, 1);
             EXPECT_EQ(t.gridFit, 2);
             EXPECT_FLOAT_EQ(t.thickness, 0);
         }},
        {"visual/fonts/advance_u16", tags::DefineFontName,
         "1816010054657374466f6e74004b616d696c204a61726f737a00",
         [](auto body) {
             FontNameTag t = readFontName(body);
             EXPECT_EQ(t.fontId, 1);
             // Both strings end in a zero and have no length byte, so the name comes out without
             // its terminator, unlike the names in the font tags above. The second string starts
             // right after the first one's zero.
             EXPECT_EQ(t.name, "TestFont");
             EXPECT_EQ(t.copyright, "Kamil Jarosz");
         }},
        {"avm1/sound", tags::SoundStreamHead2, "440b06000000",
         [](auto body) {
             SoundStreamHeadTag h = readSoundStreamHead(body, 2);
             EXPECT_EQ(h.version, 2);
             // The first byte is 0x06: the rate is bits 2 and 3, giving 1, bit 1 is the 16-bit
             // flag and bit 0, stereo, is clear. The rate is an index, not a frequency.
             EXPECT_EQ(h.playbackRate, 1);
             EXPECT_TRUE(h.playback16Bit);
             EXPECT_EQ(h.samplesPerFrame, 0);
         }},
        {"visual/video/colorconversion/h263", tags::DefineVideoStream, "0a0f000001008002e0010202",
         [](auto body) {
             DefineVideoStreamTag v = readDefineVideoStream(body);
             // An id of 0 is read as any other, not as a sign of failure.
             EXPECT_EQ(v.id, 0);
             EXPECT_EQ(v.frameCount, 1);
             EXPECT_EQ(v.width, 640);
             EXPECT_EQ(v.height, 480);
             // The flags byte is 0x02: bit 0 is smoothing and the three bits above it are the
             // deblocking mode, so 0x02 >> 1 is 1. The codec is a byte of its own after it, also
             // 0x02.
             EXPECT_EQ(v.deblocking, 1);
             EXPECT_FALSE(v.smoothing);
             EXPECT_EQ(v.codec, 2);
         }},
        {"avm1/infinite_recursion_function", tags::ScriptLimits, "7f100400000005000a00",
         [](auto body) {
             ScriptLimitsTag t = readScriptLimits(body);
             // Two 16-bit numbers, recursion depth first. They differ, 5 and 10, so a swapped
             // order would fail.
             EXPECT_EQ(t.maxRecursionDepth, 5);
             EXPECT_EQ(t.timeoutSeconds, 10);
         }},
        {"avm1/goto_label", tags::FrameLabel, "ff0a04000000656e6400",
         [](auto body) {
             FrameLabelTag t = readFrameLabel(body);
             EXPECT_EQ(t.name, "end");
             // An anchor is marked by one more byte after the label's closing zero. The body is
             // four bytes, "end" and its zero, so there is nothing left to mark one.
             EXPECT_FALSE(t.namedAnchor);
         }},
        {"avm1/bitmap_data_noise", tags::EnableDebugger2,
         "1f1000002431243456246b42424b372f737a5a575431594754415841746e643100",
         [](auto body) {
             PasswordTag t = readEnableDebugger(body, 2);
             // This version has two bytes before the string, both zero here. A reader that did not
             // skip them would stop at the first and return an empty string.
             EXPECT_EQ(t.passwordHash, "$1$4V$kBBK7/szZWT1YGTAXAtnd1");
         }},
        {"avm1/add", tags::FileAttributes, "441100000000",
         [](auto body) {
             FileAttributesTag t = readFileAttributes(body);
             // All four body bytes are zero, so this row shows that no flag is set by default; it
             // cannot show which bit belongs to which flag.
             EXPECT_FALSE(t.actionScript3);
             EXPECT_FALSE(t.hasMetadata);
             EXPECT_FALSE(t.useNetwork);
         }},
        {"from_shumway/acid/acid-bitmap-fill", tags::DefineSceneAndFrameLabelData,
         "bf150b00000001005363656e6520310000",
         [](auto body) {
             SceneAndFrameLabelsTag t = readSceneAndFrameLabels(body);
             ASSERT_EQ(t.scenes.size(), 1u);
             // Counts and offsets in this tag are variable-length numbers, seven bits to a byte
             // with the top bit meaning that more follow. The count 1 and the offset 0 take one
             // byte each, and the label count after the name is a single zero.
             EXPECT_EQ(t.scenes[0].frameOffset, 0u);
             EXPECT_EQ(t.scenes[0].name, "Scene 1");
             EXPECT_TRUE(t.labels.empty());
         }},
        {"timeline/frame_label_count_oom", tags::DefineSceneAndFrameLabelData,
         "8a1500f0ffffff0f01667261",
         [](auto body) {
             // After a scene count of 0, the label count f0 ff ff ff 0f decodes to 0xfffffff0,
             // over four billion, with four bytes of the body left. The reader must throw its own
             // error type; a std::bad_alloc from reserving room for that many labels would fail
             // the expectation.
             EXPECT_THROW(readSceneAndFrameLabels(body), swf::Error)
                 << "a label count far past the tag is refused before any allocation";
         }},
        {"avm1/removed_base_clip_tell_target", tags::DoAction,
         "3f030d00000096070000474f4f442100260700",
         [](auto body) {
             // Kept as it is: the frame's script list holds the body, which
             // walks as push "GOOD!", trace, stop.
             Timeline timeline;
             TimelineReader reader(timeline, 8);
             // The tag is built by hand from the body, so this check covers the timeline as well
             // as the action walk. No ShowFrame tag is fed, and finish() is called before the
             // frame is looked at.
             ASSERT_TRUE(reader.read(Tag{tags::DoAction, body}));
             reader.finish();
             ASSERT_EQ(timeline.frame(0).scripts.size(), 1u);
             const FrameScript& script = timeline.frame(0).scripts[0];
             EXPECT_EQ(script.kind, FrameScript::Kind::DoAction);
             // Comparing addresses, not contents, shows that the script is a view of the same
             // bytes and no copy was made. The movie's bytes must therefore outlive the timeline,
             // which holds here because the timeline is local to this check.
             EXPECT_EQ(script.actions.data(), body.data());
             EXPECT_EQ(script.actions.size(), body.size());
             ActionReader actions(script.actions);
             ActionRecord a;
             std::vector<uint8_t> codes;
             while (actions.next(a)) codes.push_back(a.code);
             // The body's closing zero is not in the list: next() returns false at the end action
             // instead of giving it as a record. The push counts as one record, its payload
             // skipped.
             EXPECT_EQ(codes, (std::vector<uint8_t>{0x96, 0x26, 0x07}));
         }},
        {"avm1/sound", tags::DefineSound,
         "bf03f9080000010026102700007d06ffe320c000000002580000000018c6318c63180000000007c8"
         "0002ffff74442ff344444444d13dddddc00100c4b820083bf0c7f13820e2e7f583e0f820eff83e0f"
         "9ad40803e0f83e0f83818f5ff07c4000b3d0504f61b878a33dc01c1d737260a898d30c9fc5902bff"
         "e320c05b107101b00141180041d8641e01920ba20650fc42414a0e78cb91302771054356006480e9"
         "6fc3d72266e340427163022406c412016740586029afe2831719f597cdcb818cc058864190cae6e4"
         "cffda6ea409c69a2c8011c5225495240a3fff41937a1a0ffe320c0742593da34a3879801d9aa691c"
         "26c8ba06a645d747fffe87ffd14d1a6ea66652d06fffffe87fffa7493349c0a2a0e59656d0a333b3"
         "f31df5ff72a1be4de7da195dc8fcfc85ae4ebfafa56d735529ab44234e8b65211e3551f982c56536"
         "72e40dbef7942dffe320c0381461567b8fc7c000da1e7da668ac598cc6a18a7bd8e73353ebb31fc4"
         "028805041eb09a57aa440045db6143098e840fc9952fcbfbfdff4f69fbcf4bede1bb07fcf9f7c325"
         "032944329952abd1ce863d95d5bffffe5352f3b1819d1cbfd4767afaa5d6cfffe320c041142a3e86"
         "5e3984b4606f138158eb7c719ffe51e6f5cb6e40ba59ab640245fff189a80370847c23dea7d0a200"
         "0cee1533cca81be8c93b046640ae44bbfa49066675399bfffff69d94232239515adb255016de72a2"
         "0494aecc475521d7757b1f5d2fbffbffe320c04b157b1a925e1084b8fffe71e71644df30920a18fb"
         "b91007ff2a09944b70e29ac8dba93e98cc6dd95d249c2aa408cb37e388881571e15518283cb365af"
         "e382de06fc96d117ef1fa7fa3abe5164dc60ea45fd911ff576a2b5273e8eebf74afd5d9ffeadfeff"
         "e320c05016536281941204d87f96731edfb3643e1d40bbdfbc6e1445dfe152d455ab456ed5840529"
         "61dddea746cee8cd5523fd58e2d0a53d5bdcacc67a4c76e9ffff3b212a7aa0821bfe8c47afad6a61"
         "a622af1088dab3c8da6a897baa7427ff92408c4165bd8dffe320c05115db5ea25e2884d8a231cf11"
         "8a7d00924b22690132854cd0ebde72c8a76d029b79828c2d4335486aa8ff7d643a9c1129b7e7ca75"
         "647fefffffbb28456984b2bfd19d41497d50b29d548c25d77673da735a923554c7082e9a34eafb6d"
         "abc167408d4a9cffe320c054167356b3fe2884dafd73a8f2afa0b6d96371aad20555624d65219b62"
         "f711ba81b1ded40480ccc1c1f59d6c258e090e1b7bb7a3bce4ee27ffffeae855295dd6829551939a"
         "4913f249073bdd56e45a9dd92844ddbd99ffd3ffedd082183da577adf40098ffe320c05514cb1ec3"
         "fe1084da753689340172468228a70c014694adbbf06dce8b7fe7c9a93b7f3b26f3420908bc8bff3b"
         "62bc27773fffffa3485ae6a4ac8ed3b2ecc776ffa10a3d4c421123085774ababaff394a4ff6fffa9"
         "d590c03ddbaab916717a8c7cad0068ffe320c05c169b5eaafe10cad86777e9b40dfa1a92289ba8f1"
         "cd735ef2a12f51657dce4641431d05c8caa776d12570f0298fa2f988cad6229d87ddffffd598b6d3"
         "66166214bfb108dfee8c425d15b59895cd7bd579d46affbfffabd1114043f59d1a785b22097788ff"
         "e320c05c163b1eaaf4394ad8a54014d892a43d4f4f4c901fc79002400f066c44464839a06da8ea21"
         "0fa2920b1d03b0beaf6dbfbeb75d7a93ff4590f654bfffffff7f5554ff7fffa26fb115dd78472a2a"
         "286180d5e571206edea104372fd72e455e4bd4ffdb2929ffe320c05e167acacb1e6cc4b85e7a26ed"
         "26a2ce8e682f04776709463f1ffd1bf4fb1a739eac7a19bb77369d4e565f6ffff64eceeee69a6103"
         "53ed4ffa6718f351df546e7a5f781dd38a5ff96eb3daa91af11b5630ab502d3140db568929b7d205"
         "12a79c7e63619bffe320c05f142aceeffe39ceba7ca03fc4bfd07db83fd674ec665ad656b9a673ca"
         "85b23dfe9fe7ee777d108daae97ffe955ceee765442ec46b323b01c319e75338ffb0882ff6fd6556"
         "54758abe931cfb899f868016c6d105d7f287da9d70a9ff40dfd3fbe4e46e8effe320c06915135ee3"
         "fe508adaa39a66642bbb576aa90857321e73574fb7f891ad54551730d63995e66d2dff47aa485766"
         "2a2dfa52d508917399a3f5eada7b68fdd48c0258a8b085f001f80cb63492492d4806b91ca945d87f"
         "8300e7f8b1bcfb58a647f733b2890fffe320c06f14b31eebfe394adab222673cbce944e99304ef6d"
         "afffea44901bad0c1ceb3a14cffbfeb9d0655a2bbce20a85d0a87664722a38260c3fec5df559eb4a"
         "3126430a31471232ba350a1d87303c7230c0886614e2c1524648a231851cbd1cfc4048da7006adff"
         "e320c077185362dffe10c4dba8477ea39a8db4956a321d9ec84b26b659488739eb7eaddf4af7bb76"
         "2225d99d5116d4ba5bdf4304448d53d93b65a9aa73b9b92e74fe42abfffba54f20a32bbbb0d65d60"
         "63dccf0078762139ca4e7c8d9ee392087b1f60b10fa019ffe320c07017133ec6de394ad975220707"
         "af905596af366bd08d6aa6eebc86d5d14ab636967e9ff9ada9ce54395d548567646adbfd154a2d0a"
         "d4e64a9a8656645464646475ff77f7be5c957404328f71b89032144ca8b6b48a2d55d202c3546582"
         "a6b1c0404bfe95ffe320c06e16eb2ec6dc3944d8aa5a19f7d1ca86e536998c628089a95a572a1a5e"
         "56ffcac8fa19f7ff2e5d0ca02da9525bd1a564d1f0c2a52b756aa063503012b38513318289ff56fe"
         "6351d15b4021552b2b25ba060268a850d0a0d023ff65f6580ec72356560c0dffe320c06d182352d7"
         "fe1884db03cff16171515151516a859bd42bffffff16e2c2ecf4808242e23320b04854326460bb0c"
         "d42a64042c2e2aec553f028a8b4d0320200020002000200020002000200020002000200020002000"
         "200020002000200020002000200020ffe320c0670fd87a040008c648002000200020002000200020"
         "00200020002000200020002000200020002000200020002000200020002000200020002000200020"
         "002000200020002000200020002000200020002000200020002000200020002000200020002000ff"
         "e320c082000002580000000020002000200020002000200020002000200020002000200020002000"
         "20002000200020002000200020002000200020002000200020002000200020002000200020002000"
         "2000200020002000200020002000200020002000200000",
         [](auto body) {
             DefineSoundTag s = readDefineSound(body);
             EXPECT_EQ(s.id, 1);
             // The byte 0x26 packs four fields: the top four bits are the format, 2, the next two
             // the rate, 1, then the 16-bit flag, set, and the stereo flag, clear.
             EXPECT_EQ(s.format, uint8_t(SoundFormat::Mp3));
             EXPECT_EQ(s.rate, 1) << "11 kHz";
             EXPECT_TRUE(s.is16Bit);
             EXPECT_FALSE(s.stereo);
             EXPECT_EQ(s.sampleCount, 10000u);
             // The body is 0x08f9, or 2297 bytes. The id takes two, the packed byte one and the
             // sample count four, which leaves 2290.
             ASSERT_EQ(s.data.size(), 2290u) << "the MP3 data, its seek samples first";
             // The data starts with a 16-bit seek count, 7d 06, which the reader leaves in place.
             // Whoever decodes the sound must skip these two bytes to reach the first MP3 frame,
             // found at index 2.
             EXPECT_EQ(s.data[0], 0x7d);
             EXPECT_EQ(s.data[2], 0xff) << "the first frame's sync";
         }},
        {"visual/video/deblocking", tags::VideoFrame,
         "7f0fac06000001000000000084007c7c11262020203fffff310101f1fffff988080f8fffffcc4040"
         "7c7ffffe620203e3fffff310101f1fffff988080f8fffffcc40407c7ffffe620203e3fffff310101"
         "f1fffff988080f8fffffcc40407c7ffffe620203e3fffff310101f1fffff988080f8fffffcc40404"
         "043fffe6203e205bffff3102d2d2dffff9881e1696ffffcc4128b4b7fffe620b25a5bffff310682d"
         "2dffff9883b1696ffffcc4214b4b7fffe621265a5bffff310a22d2dffff988589696ffffcc42fcb4"
         "b7fffe6219c5a5bffff310dc2d2dffff988759696ffffcc40404043fffe6203e2079ffff3102d3c3"
         "cffff9881e1e1e7fffcc4128f0f3fffe620b27879ffff310683c3cffff9883b1e1e7fffcc4214f0f"
         "3fffe621267879ffff310a23c3cffff988589e1e7fffcc42fcf0f3fffe6219c7879ffff310dc3c3c"
         "ffff988759e1e7fffcc40404043fffe6203e2095ffff3102d4a4affff9881e25257fffcc4129292b"
         "fffe620b29495ffff310684a4affff9883b25257fffcc4215292bfffe621269495ffff310a24a4af"
         "fff98858a5257fffcc42fd292bfffe6219c9495ffff310dc4a4affff98875a5257fffcc40404043f"
         "ffe6203e20b3ffff3102d5959ffff9881e2cacffffcc41296567fffe620b2b2b3ffff310685959ff"
         "ff9883b2cacffffcc42156567fffe62126b2b3ffff310a25959ffff98858acacffffcc42fd6567ff"
         "fe6219cb2b3ffff310dc5959ffff98875acacffffcc40404043fffe6203e20d1ffff3102d6868fff"
         "f9881e34347fffcc4129a1a3fffe620b2d0d1ffff310686868ffff9883b34347fffcc4215a1a3fff"
         "e62126d0d1ffff310a26868ffff98858b4347fffcc42fda1a3fffe6219cd0d1ffff310dc6868ffff"
         "98875b4347fffcc40404043fffe6203e20edffff3102d7676ffff9881e3b3b7fffcc4129d9dbfffe"
         "620b2ecedffff310687676ffff9883b3b3b7fffcc4215d9dbfffe62126ecedffff310a27676ffff9"
         "8858bb3b7fffcc42fdd9dbfffe6219cecedffff310dc7676ffff98875bb3b7fffcc40404043fffe6"
         "203e210bffff3102d8585ffff9881e42c2ffffcc412a1617fffe620b30b0bffff310688585ffff98"
         "83b42c2ffffcc42161617fffe621270b0bffff310a28585ffff98858c2c2ffffcc42fe1617fffe62"
         "19d0b0bffff310dc8585ffff98875c2c2ffffcc40404043fffe6203e2127ffff3102d9393ffff988"
         "1e49c9ffffcc412a4e4ffffe620b32727ffff310689393ffff9883b49c9ffffcc42164e4ffffe621"
         "272727ffff310a29393ffff98858c9c9ffffcc42fe4e4ffffe6219d2727ffff310dc9393ffff9887"
         "5c9c9ffffcc40404043fffe6203e2145ffff3102da2a2ffff9881e51517fffcc412a8a8bfffe620b"
         "34545ffff31068a2a2ffff9883b51517fffcc42168a8bfffe621274545ffff310a2a2a2ffff98858"
         "d1517fffcc42fe8a8bfffe6219d4545ffff310dca2a2ffff98875d1517fffcc40404043fffe6203e"
         "2163ffff3102db1b1ffff9881e58d8ffffcc412ac6c7fffe620b36363ffff31068b1b1ffff9883b5"
         "8d8ffffcc4216c6c7fffe621276363ffff310a2b1b1ffff98858d8d8ffffcc42fec6c7fffe6219d6"
         "363ffff310dcb1b1ffff98875d8d8ffffcc40404043fffe6203e217fffff3102dbfbfffff9881e5f"
         "dfffffcc412afefffffe620b37f7fffff31068bfbfffff9883b5fdfffffcc4216fefffffe621277f"
         "7fffff310a2bfbfffff98858dfdfffffcc42fefefffffe6219d7f7fffff310dcbfbfffff98875dfd"
         "fffffcc40404043fffe6203e219dffff3102dceceffff9881e67677fffcc412b3b3bfffe620b39d9"
         "dffff31068ceceffff9883b67677fffcc42173b3bfffe621279d9dffff310a2ceceffff98858e767"
         "7fffcc42ff3b3bfffe6219d9d9dffff310dcceceffff98875e7677fffcc40404043fffe6203e21b9"
         "ffff3102ddcdcffff9881e6e6e7fffcc412b7373fffe620b3b9b9ffff31068dcdcffff9883b6e6e7"
         "fffcc42177373fffe62127b9b9ffff310a2dcdcffff98858ee6e7fffcc42ff7373fffe6219db9b9f"
         "fff310dcdcdcffff98875ee6e7fffcc40404043fffe6203e21d7ffff3102debebffff9881e75f5ff"
         "ffcc412bafaffffe620b3d7d7ffff31068ebebffff9883b75f5ffffcc4217afaffffe62127d7d7ff"
         "ff310a2ebebffff98858f5f5ffffcc42ffafaffffe6219dd7d7ffff310dcebebffff98875f5f5fff"
         "fcc40404043fffe620202021ffff310101010ffff9880808087fffcc40404043fffe620202021fff"
         "f310101010ffff9880808087fffcc40404043fffe620202021ffff310101010ffff9880808087fff"
         "cc40404043fffe620202021ffff310101010ffff9880808087fffcc40404043fffc0",
         [](auto body) {
             VideoFrameTag f = readVideoFrame(body);
             EXPECT_EQ(f.streamId, 1);
             EXPECT_EQ(f.frameNumber, 0);
             // The body is 0x06ac, or 1708 bytes, less two for the stream id and two for the frame
             // number. The next line reads data[2], so the size is an ASSERT.
             ASSERT_EQ(f.data.size(), 1704u);
             // The two data bytes before this one are zero, like the frame number, so they would
             // not reveal a header read to the wrong length. This is the first byte that does.
             EXPECT_EQ(f.data[2], 0x84);
         }},
        {"avm1/edittext_align_trailing_spaces_swf8", tags::Metadata,
         "7f13e70100003c7264663a52444620786d6c6e733a7264663d27687474703a2f2f7777772e77332e"
         "6f72672f313939392f30322f32322d7264662d73796e7461782d6e7323273e3c7264663a44657363"
         "72697074696f6e207264663a61626f75743d272720786d6c6e733a64633d27687474703a2f2f7075"
         "726c2e6f72672f64632f656c656d656e74732f312e31273e3c64633a666f726d61743e6170706c69"
         "636174696f6e2f782d73686f636b776176652d666c6173683c2f64633a666f726d61743e3c64633a"
         "7469746c653e41706163686520466c6578204170706c69636174696f6e3c2f64633a7469746c653e"
         "3c64633a6465736372697074696f6e3e687474703a2f2f666c65782e6170616368652e6f72672f3c"
         "2f64633a6465736372697074696f6e3e3c64633a7075626c69736865723e41706163686520536f66"
         "747761726520466f756e646174696f6e3c2f64633a7075626c69736865723e3c64633a6372656174"
         "6f723e41706163686520536f66747761726520466f756e646174696f6e3c2f64633a63726561746f"
         "723e3c64633a6c616e67756167653e656e5f55533c2f64633a6c616e67756167653e3c64633a6461"
         "74653e4f637420322c20323032353c2f64633a646174653e3c2f7264663a4465736372697074696f"
         "6e3e3c2f7264663a5244463e00",
         [](auto body) {
             std::string xml = readMetadata(body);
             EXPECT_EQ(xml.size(), 486u) << "the text without its end byte";
             // With 0 as its start position, rfind can match just at the beginning, so this is a
             // prefix test. The closing tag is checked next by taking the last ten characters, the
             // length of the expected text.
             EXPECT_EQ(xml.rfind("<rdf:RDF ", 0), 0u);
             EXPECT_EQ(xml.substr(xml.size() - 10), "</rdf:RDF>");
         }},
    };
    return rows;
}

// Runs each row through the same steps: hex to bytes, bytes to a tag, tag to the row's own check.
// The ASSERTs in this loop differ from those in the checks: a failure here ends the whole test and
// leaves the later rows unrun, because it means that the row or the tag reader itself is wrong.
TEST(CorpusTags, ReadToTheirFields) {
    for (const CorpusTag& row : corpusTags()) {
        // Lives until the end of the iteration, so failures inside the row's check carry the
        // folder name too.
        SCOPED_TRACE(row.from);
        std::string hex;
        // Lets a row group its hex with spaces. Just the space character is removed; a tab or line
        // break would stay and upset the pairs.
        for (const char* c = row.hex; *c; ++c)
            if (*c != ' ') hex.push_back(*c);
        // Must stay alive until check returns, since the body handed to it is a span and not a
        // copy.
        std::vector<uint8_t> bytes = fromHex(hex);
        swf::TagReader reader(bytes);
        swf::Tag tag;
        // Reads one tag per row. Bytes after it would go unnoticed, so a row's hex must end where
        // its tag does.
        ASSERT_TRUE(reader.next(tag));
        ASSERT_EQ(tag.code, row.code);
        // Catches a row whose hex is shorter than its header says, for example after a lost line
        // of digits, before it shows up as a puzzling field error.
        ASSERT_FALSE(tag.truncated);
        row.check(tag.body);
    }
}

}  // namespace
