// Tags written here field by field, read back; cut short or made up wrong,
// they must fail on their own. Then the same tags through loadMovie, into
// the movie model.
#include <gtest/gtest.h>

#include <variant>

#include "support/SwfWriter.h"
#include "swf/Error.h"
#include "swf/MovieFile.h"
#include "swf/Player.h"
#include "swf/format/Buttons.h"
#include "swf/format/MovieTags.h"
#include "swf/format/Placement.h"
#include "swf/format/Sound.h"
#include "swf/format/TextAndFonts.h"
#include "swf/movie/Movie.h"

using testing_support::ActionBuilder;
using testing_support::ByteWriter;
using testing_support::PlaceParams;
using testing_support::SwfWriter;

namespace {

// Writes the optional fields in the order the flag byte implies: in point, out point, loops, then
// an envelope as a count followed by 8-byte points. 0x3f sets six bits, so nothing may be left out
// here; dropping one field would shift every later one. The values match expectSoundInfoAllFields
// and have to change together with it.
void soundInfoAllFields(ByteWriter& w) {
    w.u8(0x3f);  // sync stop, no multiple, envelope, loops, out, in
    w.u32(100);  // in point
    w.u32(900);  // out point
    w.u16(3);    // loops
    w.u8(1);
    w.u32(44100);
    w.u16(0x8000);
    w.u16(0x4000);
}

// The ASSERT lines guard the reads of the optional envelope and its first point. A failed ASSERT
// leaves only this helper, so the calling test carries on with its next check.
void expectSoundInfoAllFields(const swf::SoundInfo& s) {
    EXPECT_TRUE(s.syncStop);
    EXPECT_TRUE(s.syncNoMultiple);
    EXPECT_EQ(s.inPoint, 100u);
    EXPECT_EQ(s.outPoint, 900u);
    EXPECT_EQ(s.loopCount, 3);
    ASSERT_TRUE(s.envelope);
    ASSERT_EQ(s.envelope->size(), 1u);
    EXPECT_EQ((*s.envelope)[0].position44, 44100u);
    EXPECT_EQ((*s.envelope)[0].leftLevel, 0x8000);
    EXPECT_EQ((*s.envelope)[0].rightLevel, 0x4000);
}

// Every strict prefix of a tag body must throw or read to something (never
// crash or read past it); the sanitizer builds check the reads.
template <class Read>
void everyPrefixIsSafe(const std::vector<uint8_t>& body, Read read) {
    // Starts with the empty prefix and stops one byte short of the whole body, so the complete tag
    // is never tried here. A cut in the middle of a field and a cut between two fields are both
    // covered.
    for (size_t n = 0; n < body.size(); ++n) {
        // Each prefix gets a vector of its own instead of a span into body. A read past n then
        // leaves the allocation, where a sanitizer sees it; in a span over body it would land on
        // valid bytes and go unnoticed.
        std::vector<uint8_t> cut(body.begin(), body.begin() + n);
        try {
            // Only swf::Error is swallowed. Another exception type, such as one from a failed
            // allocation, escapes the helper and fails the test.
            read(std::span<const uint8_t>(cut));
        } catch (const swf::Error&) {
        }
    }
}

// Both halves write the same layout: a zero word, the union of all events, then records of flags,
// byte size and actions, closed by zero flags. Version 5 uses 16-bit flags and version 6 uses
// 32-bit ones, including the closing zero, so a reader with the wrong width loses its place at
// once.
TEST(ClipActions, SixteenBitFlagsBeforeVersionSixAndKeyCodesFromSix) {
    ByteWriter w5;
    w5.u16(0);
    w5.u16(swf::clipEvents::EnterFrame | swf::clipEvents::Press);
    w5.u16(swf::clipEvents::EnterFrame);
    w5.u32(2);
    w5.bytes({0x07, 0x00});
    w5.u16(0);
    swf::ByteReader in5(w5.data());
    swf::ClipActions five = swf::readClipActions(in5, 5);
    EXPECT_EQ(five.allEvents, swf::clipEvents::EnterFrame | swf::clipEvents::Press);
    ASSERT_EQ(five.records.size(), 1u);
    EXPECT_EQ(five.records[0].actions.size(), 2u);
    // Reaching the end shows that the closing zero flags were consumed as well, not just the one
    // record.
    EXPECT_TRUE(in5.atEnd());

    ByteWriter w6;
    w6.u16(0);
    w6.u32(swf::clipEvents::KeyPress | swf::clipEvents::Construct);
    w6.u32(swf::clipEvents::KeyPress);
    // The size covers the key code and the actions: 1 + 2 = 3. The reader has to take the key code
    // off first, which leaves the two action bytes checked below; otherwise it would hand 37 over
    // as the first action.
    w6.u32(3);
    w6.u8(37);  // key code, counted in the size
    w6.bytes({0x06, 0x00});
    w6.u32(0);
    swf::ByteReader in6(w6.data());
    swf::ClipActions six = swf::readClipActions(in6, 6);
    ASSERT_EQ(six.records.size(), 1u);
    EXPECT_EQ(six.records[0].keyCode, 37);
    EXPECT_EQ(six.records[0].actions.size(), 2u);
    EXPECT_EQ(six.records[0].actions[0], 0x06);
}

// The record claims 1000 bytes of actions while two remain, so the size must be checked against
// the rest of the tag.
TEST(ClipActions, ARecordLongerThanTheTagIsRefused) {
    ByteWriter w;
    w.u16(0);
    w.u32(swf::clipEvents::Load);
    w.u32(swf::clipEvents::Load);
    w.u32(1000);
    w.bytes({0x07, 0x00});
    swf::ByteReader in(w.data());
    EXPECT_THROW(swf::readClipActions(in, 6), swf::Error);
}

// Four filters of different kinds stand back to back with no lengths between them. If one reader
// takes a byte too many or too few, the next filter id is wrong, so the later filters also check
// the sizes of the earlier ones.
TEST(Filters, EveryKindReadsEveryField) {
    ByteWriter w;
    w.u8(4);
    w.u8(3);  // bevel
    w.rgba({1, 2, 3, 4});
    w.rgba({5, 6, 7, 8});
    w.fixed16(1.5);
    w.fixed16(2.5);
    w.fixed16(0.25);
    w.fixed16(-3);
    // 8.8 fixed point: 0x0180 is 384, and 384 / 256 = 1.5. The blur, angle and distance values
    // before it are 16.16.
    w.u16(0x0180);  // strength 1.5
    // 0xd3 is 1101 0011: the high four bits are inner, knockout, composite (clear here) and on
    // top, and the low four bits hold the pass count, 3.
    w.u8(0xd3);     // inner, knockout, on top, 3 passes
    w.u8(5);        // convolution
    // Two columns by one row, so exactly two matrix values follow the divisor and the bias. The
    // default colour and the flag byte come after the matrix.
    w.u8(2);
    w.u8(1);
    w.u32(0x40000000);  // 2.0f
    w.u32(0x3f800000);  // 1.0f
    w.u32(0x3f000000);  // 0.5f
    w.u32(0xbf000000);  // -0.5f
    w.rgba({9, 9, 9, 9});
    w.u8(0x03);
    w.u8(7);  // gradient bevel
    // The stop count is followed by all the colours and then by all the ratios, not by colour and
    // ratio pairs. The second stop is therefore blue with ratio 255.
    w.u8(2);
    w.rgba({255, 0, 0, 255});
    w.rgba({0, 0, 255, 128});
    w.u8(0);
    w.u8(255);
    // Writes 0, 1, 2 and 3 as blur X, blur Y, angle and distance. Four different values show up a
    // swapped pair; the distance is expected to be 3.
    for (int i = 0; i < 4; ++i) w.fixed16(i);
    w.u16(0x0200);
    w.u8(0x31);  // composite, on top, 1 pass
    w.u8(6);     // colour matrix
    // A colour matrix has no count of its own: it is always 20 floats, here 1.0 followed by
    // nineteen zeros.
    for (int i = 0; i < 20; ++i) w.u32(i == 0 ? 0x3f800000 : 0);
    swf::ByteReader in(w.data());
    std::vector<swf::Filter> f = swf::readFilterList(in);
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(f.size(), 4u);
    auto& bevel = std::get<swf::BevelFilter>(f[0]);
    // The highlight colour comes first (as the player reads real movies).
    EXPECT_EQ(bevel.highlightColor, (swf::Rgba{1, 2, 3, 4}));
    EXPECT_EQ(bevel.shadowColor, (swf::Rgba{5, 6, 7, 8}));
    EXPECT_DOUBLE_EQ(bevel.blurX, 1.5);
    EXPECT_DOUBLE_EQ(bevel.distance, -3);
    EXPECT_FLOAT_EQ(bevel.strength, 1.5f);
    EXPECT_TRUE(bevel.inner && bevel.knockout && bevel.onTop && !bevel.compositeSource);
    EXPECT_EQ(bevel.passes, 3);
    auto& conv = std::get<swf::ConvolutionFilter>(f[1]);
    EXPECT_EQ(conv.matrix, (std::vector<float>{0.5f, -0.5f}));
    EXPECT_FLOAT_EQ(conv.divisor, 2);
    EXPECT_FLOAT_EQ(conv.bias, 1);
    EXPECT_TRUE(conv.clamp && conv.preserveAlpha);
    auto& grad = std::get<swf::GradientBevelFilter>(f[2]);
    ASSERT_EQ(grad.stops.size(), 2u);
    EXPECT_EQ(grad.stops[1].ratio, 255);
    EXPECT_EQ(grad.stops[1].color, (swf::Rgba{0, 0, 255, 128}));
    EXPECT_DOUBLE_EQ(grad.distance, 3);
    EXPECT_TRUE(grad.compositeSource && grad.onTop);
    EXPECT_FLOAT_EQ(std::get<swf::ColorMatrixFilter>(f[3]).matrix[0], 1);

    everyPrefixIsSafe(w.data(), [](std::span<const uint8_t> b) {
        swf::ByteReader r(b);
        swf::readFilterList(r);
    });
}

// 255 x 255 is 65,025 floats, or 260,100 bytes, but the tag ends after the divisor and the bias.
// The reader has to compare the matrix size with the bytes that are left.
TEST(Filters, AHugeConvolutionMatrixIsRefusedBeforeAllocating) {
    ByteWriter w;
    w.u8(1);
    w.u8(5);
    w.u8(255);
    w.u8(255);
    w.u32(0);
    w.u32(0);
    swf::ByteReader in(w.data());
    EXPECT_THROW(swf::readFilterList(in), swf::Error);
}

TEST(Sounds, DefineStartAndButtonSoundsReadEveryField) {
    ByteWriter start;
    start.u16(9);
    soundInfoAllFields(start);
    expectSoundInfoAllFields(swf::readStartSound(start.data()).info);
    EXPECT_EQ(swf::readStartSound(start.data()).soundId, 9);

    // The second form of the tag starts with a class name where the first has a numeric id. The id
    // must stay unset rather than become 0, so that callers can tell the two forms apart.
    ByteWriter start2;
    start2.string("Chime");
    soundInfoAllFields(start2);
    swf::StartSoundTag s2 = swf::readStartSound2(start2.data());
    EXPECT_EQ(s2.className, "Chime");
    EXPECT_FALSE(s2.soundId);
    expectSoundInfoAllFields(s2.info);

    ByteWriter def;
    def.u16(4);
    // 0x2f is 0010 1111: format 2 in the high four bits, then rate index 3, the 16-bit flag and
    // the stereo flag. The rate is kept as that index, not as a frequency.
    def.u8(0x2f);  // MP3, 44 kHz, 16-bit, stereo
    def.u32(1152);
    def.bytes({0xff, 0xfb});
    swf::DefineSoundTag d = swf::readDefineSound(def.data());
    EXPECT_EQ(d.format, uint8_t(swf::SoundFormat::Mp3));
    EXPECT_EQ(d.rate, 3);
    EXPECT_TRUE(d.is16Bit && d.stereo);
    EXPECT_EQ(d.sampleCount, 1152u);
    // Whatever follows the sample count is sound data, so both remaining bytes are kept as they
    // are.
    EXPECT_EQ(d.data.size(), 2u);

    ByteWriter button;
    button.u16(3);
    // A zero id has no sound info behind it, so the id of the next transition follows directly.
    // Four transitions are written, and only the second has a sound. Reading info after a zero id
    // would take the 4 for flags.
    button.u16(0);  // no sound leaving over
    button.u16(4);
    soundInfoAllFields(button);
    button.u16(0);
    button.u16(0);
    swf::ButtonSoundTag b = swf::readButtonSound(button.data());
    EXPECT_EQ(b.buttonId, 3);
    EXPECT_EQ(b.sounds[0].soundId, 0);
    EXPECT_EQ(b.sounds[1].soundId, 4);
    expectSoundInfoAllFields(b.sounds[1].info);

    ByteWriter broken;
    broken.u16(9);
    broken.u8(0x08);  // an envelope of 200 points, none written
    // 200 points of 8 bytes need 1600 bytes and none are there, so the count alone must not be
    // believed.
    broken.u8(200);
    EXPECT_THROW(swf::readStartSound(broken.data()), swf::Error);
}

// With all sixteen flags set, each optional field is present and the order of the writes below is
// the order in the file. The font id and the font class are both read when both flags are set.
// Bounds and margins stay in the units of the file, with no scaling to pixels.
TEST(EditText, EveryFlagAndFieldInOrder) {
    ByteWriter w;
    w.u16(12);
    w.rect(0, 2000, 0, 400);
    w.u8(0xff);  // text, wrap, multiline, password, read-only, colour, max length, font
    w.u8(0xff);  // font class, auto size, layout, no select, border, was static, HTML, outlines
    w.u16(3);
    w.string("Arial");
    w.u16(240);
    w.rgba({10, 20, 30, 40});
    w.u16(50);
    w.u8(2);
    w.u16(40);
    w.u16(60);
    w.u16(80);
    // Leading is the one signed field of the layout. Read as unsigned, -20 would come back as
    // 65516.
    w.s16(-20);
    w.string("_root.name");
    w.string("hello");
    swf::EditTextTag t = swf::readEditText(w.data());
    EXPECT_EQ(t.id, 12);
    EXPECT_FLOAT_EQ(t.bounds.xMax, 2000);
    EXPECT_TRUE(t.wordWrap && t.multiline && t.password && t.readOnly);
    EXPECT_TRUE(t.autoSize && t.noSelect && t.border && t.wasStatic && t.html && t.useOutlines);
    EXPECT_EQ(t.fontId, 3);
    EXPECT_EQ(t.fontClass, "Arial");
    EXPECT_EQ(t.height, 240);
    EXPECT_EQ(t.color, (swf::Rgba{10, 20, 30, 40}));
    EXPECT_EQ(t.maxLength, 50);
    ASSERT_TRUE(t.layout);
    EXPECT_EQ(t.layout->align, 2);
    EXPECT_EQ(t.layout->leftMargin, 40);
    EXPECT_EQ(t.layout->rightMargin, 60);
    EXPECT_EQ(t.layout->indent, 80);
    EXPECT_EQ(t.layout->leading, -20);
    EXPECT_EQ(t.variableName, "_root.name");
    EXPECT_EQ(t.initialText, "hello");
    everyPrefixIsSafe(w.data(), [](auto b) { swf::readEditText(b); });
}

TEST(Fonts, InfoAlignZonesAndFont4) {
    ByteWriter info;
    info.u16(2);
    // The name is stored with a length byte and has no closing zero, unlike the strings in most of
    // the other tags here.
    info.u8(4);
    info.bytes({'S', 'a', 'n', 's'});
    // The low bit, which marks wide codes, is clear in 0x2e. Version 2 must read 16-bit codes all
    // the same, which is how 0x3042 survives.
    info.u8(0x2e);  // small text, ANSI, italic, bold
    info.u8(1);     // language (DefineFontInfo2)
    info.u16('A');
    info.u16(0x3042);
    swf::FontInfoTag i2 = swf::readFontInfo(info.data(), 2);
    EXPECT_EQ(i2.name, "Sans");
    EXPECT_TRUE(i2.flags.smallText && i2.flags.ansi && i2.flags.italic && i2.flags.bold);
    EXPECT_FALSE(i2.flags.shiftJis);
    EXPECT_EQ(i2.language, 1);
    EXPECT_EQ(i2.codes, (std::vector<uint16_t>{'A', 0x3042}));
    // Read as version 1 the same bytes are narrow codes after the flags.
    swf::FontInfoTag i1 = swf::readFontInfo(info.data(), 1);
    // Version 1 has no language byte, and the clear wide bit makes the codes one byte each. The
    // language byte and the two 16-bit codes therefore count as 1 + 2 + 2 = 5 codes.
    EXPECT_EQ(i1.codes.size(), 5u);

    ByteWriter zones;
    zones.u16(2);
    // The hint sits in the top two bits: 0x80 >> 6 = 2.
    zones.u8(0x80);  // thick
    zones.u8(2);
    // Half floats: 0x3c00 has exponent 15, equal to the bias, and an empty fraction, which gives
    // 1.0. Each zone is a pair of them, position first and size second.
    zones.u16(0x3c00);  // 1.0
    zones.u16(0xc000);  // -2.0
    zones.u16(0x3800);  // 0.5
    zones.u16(0x0000);
    zones.u8(0x03);
    swf::FontAlignZonesTag z = swf::readFontAlignZones(zones.data());
    EXPECT_EQ(z.csmTableHint, 2);
    // The tag holds no glyph count. One glyph takes 1 + 8 + 1 = 10 bytes, and the reader goes on
    // until the data is used up.
    ASSERT_EQ(z.glyphs.size(), 1u);
    ASSERT_EQ(z.glyphs[0].zones.size(), 2u);
    EXPECT_FLOAT_EQ(z.glyphs[0].zones[0].position, 1.0f);
    EXPECT_FLOAT_EQ(z.glyphs[0].zones[0].size, -2.0f);
    EXPECT_FLOAT_EQ(z.glyphs[0].zones[1].position, 0.5f);
    EXPECT_TRUE(z.glyphs[0].maskX && z.glyphs[0].maskY);

    ByteWriter f4;
    f4.u16(8);
    // 0x05 sets the font data bit (4) and the bold bit (1), with the italic bit (2) between them
    // clear. Everything after the name is then taken as font data.
    f4.u8(0x05);
    f4.string("Serif");
    f4.bytes({1, 0, 4, 2});
    swf::DefineFont4Tag d = swf::readDefineFont4(f4.data());
    EXPECT_EQ(d.id, 8);
    EXPECT_TRUE(d.hasFontData && d.bold && !d.italic);
    EXPECT_EQ(d.name, "Serif");
    EXPECT_EQ(d.data.size(), 4u);
}

// 60,000 glyphs with 4-byte offsets need 240,000 bytes of table, and only 4 follow. The count has
// to be refused before offsets are looked up.
TEST(Fonts, AGlyphCountPastTheOffsetTableIsRefused) {
    ByteWriter w;
    w.u16(1);
    w.u8(0x08);  // wide offsets
    w.u8(0);
    w.u8(0);
    w.u16(60000);
    w.u32(8);
    EXPECT_THROW(swf::readDefineFont2(w.data(), 2), swf::Error);
}

TEST(MovieWideTags, ImportsBinaryDataGridsAndScenes) {
    ByteWriter imp;
    imp.string("lib.swf");
    // These two bytes exist only in version 2 of the tag. Without the version argument the reader
    // would take them for the asset count.
    imp.u8(1);
    imp.u8(0);
    imp.u16(2);
    imp.u16(5);
    imp.string("Button");
    imp.u16(6);
    imp.string("Clip");
    swf::ImportAssetsTag i = swf::readImportAssets(imp.data(), 2);
    EXPECT_EQ(i.url, "lib.swf");
    ASSERT_EQ(i.assets.size(), 2u);
    EXPECT_EQ(i.assets[1].id, 6);
    EXPECT_EQ(i.assets[1].name, "Clip");

    ByteWriter grid;
    grid.u16(3);
    grid.rect(100, 900, 200, 800);
    swf::ScalingGridTag g = swf::readScalingGrid(grid.data());
    EXPECT_EQ(g.characterId, 3);
    EXPECT_FLOAT_EQ(g.splitter.xMin, 100);
    EXPECT_FLOAT_EQ(g.splitter.yMax, 800);

    ByteWriter scenes;
    scenes.u8(2);
    scenes.u8(0);
    scenes.string("One");
    // Counts, offsets and frames have variable length, seven bits a byte with the low bits first:
    // 0x80 gives 0 and says more follows, and 0x01 gives 1 << 7 = 128. The names in between check
    // that just two bytes were used.
    scenes.bytes({0x80, 0x01});  // 128, two bytes
    scenes.string("Two");
    scenes.u8(1);
    scenes.u8(5);
    scenes.string("five");
    swf::SceneAndFrameLabelsTag s = swf::readSceneAndFrameLabels(scenes.data());
    ASSERT_EQ(s.scenes.size(), 2u);
    EXPECT_EQ(s.scenes[1].frameOffset, 128u);
    EXPECT_EQ(s.scenes[1].name, "Two");
    ASSERT_EQ(s.labels.size(), 1u);
    EXPECT_EQ(s.labels[0].frame, 5u);

    ByteWriter label;
    label.string("anchor");
    // The byte after the string is what marks an anchor; a plain label ends with its name.
    label.u8(1);
    EXPECT_TRUE(swf::readFrameLabel(label.data()).namedAnchor);
}

// A movie with every kind of tag the model keeps, loaded whole.
SwfWriter everythingMovie() {
    SwfWriter w(8, 2000, 2000);
    ByteWriter attrs;
    attrs.u32(0x11);  // metadata, network
    w.rawTag(swf::tags::FileAttributes, attrs.data());
    ByteWriter meta;
    meta.string("<rdf/>");
    w.rawTag(swf::tags::Metadata, meta.data());
    w.rawTag(swf::tags::Protect, {});
    ByteWriter sound;
    sound.u16(7);
    sound.u8(0x2f);
    sound.u32(10);
    sound.bytes({1, 2, 3});
    w.rawTag(swf::tags::DefineSound, sound.data());
    ByteWriter text;
    text.u16(8);
    text.rect(0, 100, 0, 100);
    // Only the text flag is set, so the variable name and the text follow the flags directly. The
    // variable name is present whatever the flags say.
    text.u8(0x80);
    text.u8(0);
    text.string("v");
    text.string("hi");
    w.rawTag(swf::tags::DefineEditText, text.data());
    ByteWriter exp1, exp2;
    exp1.u16(1);
    exp1.u16(7);
    exp1.string("snd");
    exp2.u16(1);
    exp2.u16(8);
    exp2.string("snd");  // the same name again: the first export stays
    w.rawTag(swf::tags::ExportAssets, exp1.data());
    w.rawTag(swf::tags::ExportAssets, exp2.data());
    // The init action is placed between two ordinary actions on purpose, so that a model which
    // sorted scripts by kind would be caught.
    w.doAction(ActionBuilder().play());
    ByteWriter init;
    init.u16(8);
    init.bytes({0x07, 0x00});
    w.rawTag(swf::tags::DoInitAction, init.data());
    w.doAction(ActionBuilder().stop());
    ByteWriter start;
    start.u16(7);
    start.u8(0);
    w.rawTag(swf::tags::StartSound, start.data());
    // The third and fourth bytes are the samples per frame, low byte first: 0x40, 0x00 is 64.
    w.rawTag(swf::tags::SoundStreamHead, {0x0e, 0x2e, 0x40, 0x00, 0x00, 0x00});
    w.rawTag(swf::tags::SoundStreamBlock, {9, 9, 9});
    w.frameLabel("Intro");
    // Closes frame 0. The scripts, sound, stream block and label written so far belong to that
    // frame.
    w.showFrame();
    return w;
}

TEST(MovieModel, KeepsTheTagsItDoesNotPlayYet) {
    auto movie = swf::loadMovie(everythingMovie().bytes(), nullptr);
    ASSERT_TRUE(movie);
    const swf::MovieTables& t = movie->tables;
    ASSERT_TRUE(t.fileAttributes);
    EXPECT_TRUE(t.fileAttributes->hasMetadata && t.fileAttributes->useNetwork);
    EXPECT_EQ(t.metadata, "<rdf/>");
    ASSERT_TRUE(t.protect);
    EXPECT_EQ(t.protect->passwordHash, "");
    EXPECT_EQ(t.exports.at("snd"), 7);

    const swf::Character* sound = movie->character(7);
    ASSERT_TRUE(sound);
    // The kind has to be asserted before the static_cast below, which does no check of its own.
    ASSERT_EQ(sound->kind, swf::CharacterKind::Sound);
    EXPECT_EQ(static_cast<const swf::SoundCharacter*>(sound)->sound.data.size(), 3u);
    const swf::Character* text = movie->character(8);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->kind, swf::CharacterKind::EditText);
    EXPECT_EQ(static_cast<const swf::EditTextCharacter*>(text)->field.initialText, "hi");

    const swf::Frame& f = movie->root.frame(0);
    ASSERT_EQ(f.scripts.size(), 3u);
    EXPECT_EQ(f.scripts[0].kind, swf::FrameScript::Kind::DoAction);
    EXPECT_EQ(f.scripts[1].kind, swf::FrameScript::Kind::DoInitAction);
    EXPECT_EQ(f.scripts[1].spriteId, 8);
    EXPECT_EQ(f.scripts[2].kind, swf::FrameScript::Kind::DoAction);
    ASSERT_EQ(f.sounds.size(), 1u);
    EXPECT_EQ(f.sounds[0].soundId, 7);
    EXPECT_EQ(f.streamBlocks.size(), 1u);
    ASSERT_TRUE(movie->root.soundStream);
    EXPECT_EQ(movie->root.soundStream->samplesPerFrame, 0x40);
    ASSERT_EQ(movie->root.frameLabels.size(), 1u);
    EXPECT_EQ(movie->root.frameLabels[0].name, "Intro");
    // The label was written as "Intro", so finding "intro" shows that the lookup ignores case. The
    // result is a frame index counted from 0.
    EXPECT_EQ(movie->root.findLabel("intro"), 0);
}

TEST(MovieModel, PlacementKeepsFiltersBlendAndClipActions) {
    SwfWriter w(8, 2000, 2000);
    testing_support::ShapeBuilder s;
    s.fill1(s.addFill(testing_support::FillStyle::solid({255, 0, 0, 255}))).rect(0, 0, 100, 100);
    w.defineShape(1, s, 3);
    // The filter bytes are a count of 1, kind 1 (blur), two 16.16 values and a pass byte. With the
    // low byte first, 0, 0, 2, 0 is 0x00020000, which is 2.0; the pass count sits in the top five
    // bits, 0x08 >> 3 = 1.
    w.placeObject3({.depth = 1,
                    .character = 1,
                    .className = "Clip",
                    .filterList = std::vector<uint8_t>{1, 1, 0, 0, 2, 0, 0, 0, 2, 0, 0x08},
                    .blendMode = 3,
                    .cacheAsBitmap = true});
    w.showFrame();
    auto movie = swf::loadMovie(w.bytes(), nullptr);
    ASSERT_EQ(movie->root.frame(0).commands.size(), 1u);
    const swf::PlaceCommand& p = movie->root.frame(0).commands[0];
    EXPECT_EQ(p.character, 1);
    EXPECT_EQ(p.className, "Clip");
    ASSERT_TRUE(p.filters);
    ASSERT_EQ(p.filters->size(), 1u);
    EXPECT_DOUBLE_EQ(std::get<swf::BlurFilter>(p.filters->front()).blurX, 2);
    EXPECT_EQ(p.blendMode, swf::BlendMode::Multiply);
    EXPECT_EQ(p.cacheAsBitmap, true);
}

TEST(MovieModel, BrokenTagsAreDroppedAndTheRestIsKept) {
    SwfWriter w(8, 2000, 2000);
    // After the id, 0x50 begins with the five bits 01010, so each of the four bounds should take
    // 10 bits. That makes 45 bits in all, and only 8 are there.
    w.rawTag(swf::tags::DefineEditText, {8, 0, 0x50});  // bounds cut short
    // A variable-length scene count of 4,294,967,295 with no scenes after it. The test needs the
    // loader to drop this tag without reserving room for the count.
    w.rawTag(swf::tags::DefineSceneAndFrameLabelData, {0xff, 0xff, 0xff, 0xff, 0x0f});
    w.rawTag(swf::tags::StartSound, {7});
    ByteWriter sound;
    sound.u16(7);
    sound.u8(0x2f);
    // A sample count with no sound bytes is still a complete tag. It comes after the three broken
    // ones, so finding it shows that loading went on past them.
    sound.u32(10);
    w.rawTag(swf::tags::DefineSound, sound.data());
    w.showFrame();
    auto movie = swf::loadMovie(w.bytes(), nullptr);
    EXPECT_FALSE(movie->character(8));
    EXPECT_FALSE(movie->tables.scenes);
    EXPECT_TRUE(movie->root.frame(0).sounds.empty());
    ASSERT_TRUE(movie->character(7));
    EXPECT_EQ(movie->character(7)->kind, swf::CharacterKind::Sound);
}

}  // namespace
