// The swfrender command line: header facts, frames to PNG, traces, refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CommandRunner.h"
#include "TestMovies.h"
#include "audio/SoundTags.h"
#include "native/PngFile.h"
#include "support/Files.h"
#include "support/SwfWriter.h"

namespace tools_tests {
namespace {

// The path of the program under test comes from a macro that has to be defined when this is
// compiled.
const std::string kTool = SWFRENDER_PATH;

// The channels are ints so that a failed comparison prints numbers. A uint8_t would print as a
// character.
struct Rgb {
    int r, g, b;
};
// These have to match the colours that blinkingSquareMovie uses.
constexpr Rgb kBackground{0x33, 0x66, 0x99}, kRed{255, 0, 0};

// Alpha must be 255 as well: a rendered frame has no transparent pixels where the tests look.
void expectPixel(const native::RgbaPicture& p, int x, int y, Rgb c) {
    const uint8_t* px = p.pixel(x, y);
    EXPECT_EQ(int(px[0]), c.r) << "at " << x << "," << y;
    EXPECT_EQ(int(px[1]), c.g) << "at " << x << "," << y;
    EXPECT_EQ(int(px[2]), c.b) << "at " << x << "," << y;
    EXPECT_EQ(int(px[3]), 255) << "at " << x << "," << y;
}

// Every test gets its own fixture, with a blinking square movie already written. A test that needs
// another movie overwrites the same path.
class SwfRender : public ::testing::Test {
protected:
    // Has to stay ahead of movie, since members are initialised in order of declaration and movie
    // asks dir for its path.
    ScratchDir dir;
    std::string movie = dir.file("movie.swf");
    void SetUp() override { writeBytes(movie, blinkingSquareMovie()); }
};

// Apart from the compressed line, both forms must print the same facts. Sizes come out in pixels,
// although the header stores twips: 800 / 20 = 40.
TEST_F(SwfRender, InfoPrintsTheHeaderFactsOfPlainAndCompressedMovies) {
    for (bool compressed : {false, true}) {
        writeBytes(movie, blinkingSquareMovie(compressed));
        CommandResult r = runCommand(kTool, {movie, "--info"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, std::string("version: 8\n") +
                             "compressed: " + (compressed ? "true" : "false") + "\n" +
                             "width: 40\nheight: 30\nframe_rate: 12.5\nframe_count: 3\n"
                             "background: #336699\n");
    }
}

TEST_F(SwfRender, FrameRunsTheTimelineUpToTheFrameAsked) {
    // The square is placed in frame 2 and removed in frame 3, so showing red only in the middle
    // proves that both changes were played.
    const Rgb leftAt[] = {kBackground, kRed, kBackground};
    for (int frame = 1; frame <= 3; ++frame) {
        std::string out = dir.file("frame.png");
        CommandResult r =
            runCommand(kTool, {movie, "--frame", std::to_string(frame), "--out", out});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        native::RgbaPicture p = native::readPngFile(out);
        // Fatal, because the pixel reads below rely on these dimensions.
        ASSERT_EQ(p.width, kStageWidth);
        ASSERT_EQ(p.height, kStageHeight);
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The square covers columns 0 to 19, so column 5 follows the blinking while column 30
        // stays background in each frame.
        expectPixel(p, 5, 15, leftAt[frame - 1]);
        expectPixel(p, 30, 15, kBackground);
    }
}

TEST_F(SwfRender, SizeScalesTheStageIntoThePicture) {
    std::string out = dir.file("big.png");
    CommandResult r = runCommand(kTool, {movie, "--frame", "2", "--out", out, "--size", "80x60"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    native::RgbaPicture p = native::readPngFile(out);
    ASSERT_EQ(p.width, 80);
    ASSERT_EQ(p.height, 60);
    // Doubling the 40x30 stage moves the square's right edge from column 20 to 40. Column 35 is
    // red only if the content was scaled and not merely given a larger canvas.
    expectPixel(p, 35, 30, kRed);
    expectPixel(p, 45, 30, kBackground);
}

// Stretched to 43 px, the square's edge runs through the middle of column 21:
// anti-aliased it blends there, at low quality the pixel is one colour or the other.
TEST_F(SwfRender, LowQualityDrawsNoBlendedEdges) {
    for (const std::string quality : {"low", "high"}) {
        std::string out = dir.file(quality + ".png");
        // 43x30 does not have the stage's proportions, so exactfit is needed to stretch the width
        // alone. That puts the edge at 20 * 43 / 40 = 21.5.
        CommandResult r = runCommand(kTool, {movie, "--frame", "2", "--out", out, "--size", "43x30",
                                             "--scale", "exactfit", "--quality", quality});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        native::RgbaPicture picture = native::readPngFile(out);
        const uint8_t* px = picture.pixel(21, 15);
        bool pure = (px[0] == kRed.r && px[1] == kRed.g && px[2] == kRed.b) ||
                    (px[0] == kBackground.r && px[1] == kBackground.g && px[2] == kBackground.b);
        // Both directions count: high quality must blend here, which shows that the sampled pixel
        // really lies on the edge.
        EXPECT_EQ(pure, quality == "low")
            << quality << ": " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    }
}

// The range includes both ends, and files are numbered by frame, not from the start of the range.
// Frame 1 still has to be played to reach frame 2, but it leaves no picture. Nothing here creates
// the output folder, so the tool has to.
TEST_F(SwfRender, FramesWritesOnePictureAFrame) {
    std::string outDir = dir.file("frames");
    CommandResult r = runCommand(kTool, {movie, "--frames", "2-3", "--out-dir", outDir});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(outDir + "/frame-0001.png"));
    expectPixel(native::readPngFile(outDir + "/frame-0002.png"), 5, 15, kRed);
    expectPixel(native::readPngFile(outDir + "/frame-0003.png"), 5, 15, kBackground);
}

TEST_F(SwfRender, AFileThatIsNotAReadableMovieExitsWithOne) {
    std::string garbage = dir.file("garbage.swf");
    writeBytes(garbage, {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
    for (const std::string& path : {dir.file("missing.swf"), garbage}) {
        CommandResult r = runCommand(kTool, {path, "--info"});
        EXPECT_EQ(r.exitCode, 1) << path;
        // The message must name the file, and standard output stays empty so that a caller reading
        // it gets no partial facts.
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Three frames at 12.5 a second (80 ms each) tracing "one", "two", "three";
// the timeline loops.
std::vector<uint8_t> countingMovie() {
    testing_support::SwfWriter w(6, kStageWidth * 20, kStageHeight * 20, 12.5);
    for (const char* word : {"one", "two", "three"}) {
        // The script goes ahead of the showFrame that closes its frame. After it, the word would
        // belong to the next frame.
        w.doAction(testing_support::ActionBuilder().pushString(word).trace());
        w.showFrame();
    }
    return w.bytes();
}

// --frames counts the frames played. --ticks counts steps of time after the first frame, which
// runs before any tick, so 0 ticks still print "one". Three ticks of 40 ms make 120 ms, enough for
// one 80 ms step, to "two". Two ticks of 160 ms make 320 ms, four steps, which wrap past "three"
// to "one" and "two".
TEST_F(SwfRender, TracePrintsOnlyTheTracedLinesOfTheFramesOrTicksAsked) {
    writeBytes(movie, countingMovie());
    struct Case {
        std::vector<std::string> options;
        const char* out;
    } cases[] = {
        {{}, "one\n"},
        {{"--frames", "3"}, "one\ntwo\nthree\n"},
        {{"--frames", "5"}, "one\ntwo\nthree\none\ntwo\n"},
        {{"--ticks", "0"}, "one\n"},
        {{"--ticks", "2"}, "one\ntwo\nthree\n"},              // a tick is a frame by default
        {{"--ticks", "3", "--tick-ms", "40"}, "one\ntwo\n"},  // half a frame a tick
        {{"--ticks", "2", "--tick-ms", "160"}, "one\ntwo\nthree\none\ntwo\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {movie, "--trace"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string joined;
        for (const auto& a : c.options) joined += a + " ";
        CommandResult r = runCommand(kTool, args);
        EXPECT_EQ(r.exitCode, 0) << joined << r.err;
        EXPECT_EQ(r.out, c.out) << joined;
        // Nothing but traces may be printed, and a run without skipped input leaves stderr empty.
        EXPECT_EQ(r.err, "") << joined;
    }
}

TEST_F(SwfRender, TraceOfAnUnreadableMovieOrInputFileExitsWithOne) {
    std::string garbage = dir.file("garbage.swf"), badInput = dir.file("input.json");
    // The signature is that of an uncompressed movie, but the data ends after the eight bytes of
    // signature, version and length, before the stage size.
    writeBytes(garbage, {'F', 'W', 'S', 6, 0, 0, 0, 0});
    // The array is never closed, so the JSON is invalid. The temporary stream closes at the end of
    // the statement, so the file is complete before the tool opens it.
    std::ofstream(badInput) << "[{\"type\": \"Wait\"},";
    writeBytes(movie, countingMovie());
    const std::vector<std::vector<std::string>> cases = {
        {garbage, "--trace"},
        {dir.file("missing.swf"), "--trace", "--frames", "2"},
        {movie, "--trace", "--input", badInput},
        {movie, "--trace", "--input", dir.file("missing.json")},
    };
    for (const auto& args : cases) {
        CommandResult r = runCommand(kTool, args);
        EXPECT_EQ(r.exitCode, 1) << args[0] << " " << args.back();
        // The error has to blame the right file: the input file, which is the last argument, when
        // the movie is good, and otherwise the movie.
        EXPECT_NE(r.err.find(args[0] == movie ? args.back() : args[0]), std::string::npos) << r.err;
        // The good movie would trace "one" in its first frame, so empty output shows that the
        // input file is checked before playing starts.
        EXPECT_EQ(r.out, "");
    }
}

// The engine does not answer input yet, so what shows here is that an input
// file with waits and kinds the player has no call for is played through,
// its trace untouched, with the skipped kinds named once on stderr.
TEST_F(SwfRender, TraceFeedsAnInputFileAndNamesWhatItSkipsOnce) {
    writeBytes(movie, countingMovie());
    std::string input = dir.file("input.json");
    std::ofstream(input) << R"([
        {"type": "MouseMove", "pos": [10, 5]},
        {"type": "TextControl", "code": "SelectAll"},
        {"type": "Wait"},
        {"type": "KeyDown", "key": "Tab"}, {"type": "KeyUp", "key": {"Char": "a"}},
        {"type": "TextControl", "code": "Paste"}, {"type": "FocusGained"},
        {"type": "Wait"},
        {"type": "TextInput", "codepoint": "ą"}, {"type": "MouseWheel", "lines": -1}
    ])";
    CommandResult r = runCommand(kTool, {movie, "--trace", "--frames", "3", "--input", input});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "one\ntwo\nthree\n");
    // TextControl occurs twice but is named once, and the kinds are listed in order of first
    // appearance.
    EXPECT_EQ(r.err,
              "swfrender: skipping input the player has no call for: TextControl FocusGained\n");
}

// Three frames at 10 a second, each with a stream block of its own level
// (1000, 2000, 3000) for the whole frame; the timeline loops.
std::vector<uint8_t> streamingMovie() {
    testing_support::SwfWriter w(8, kStageWidth * 20, kStageHeight * 20, 10);
    // A frame lasts a tenth of a second, so it needs 44100 / 10 = 4410 samples. The blocks below
    // have to hold the same number.
    audio_tests::soundStreamHead(w, 3, 44100, true, false, 4410);
    for (int16_t level : {1000, 2000, 3000}) {
        audio_tests::soundStreamBlock(w, audio_tests::pcm16(std::vector<int16_t>(4410, level)));
        w.showFrame();
    }
    return w.bytes();
}

TEST_F(SwfRender, AudioWritesTheStreamOfTheSecondsAskedAsAWavFile) {
    writeBytes(movie, streamingMovie());
    std::string wav = dir.file("sound.wav");
    CommandResult r = runCommand(kTool, {movie, "--audio", wav, "--seconds", "0.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<uint8_t> bytes = testing_support::readFile(wav);
    // Half a second is 22050 samples for each side. Two sides of two bytes make 4 bytes a step,
    // after a 44-byte header. The check is fatal because the reads below index up to this size.
    ASSERT_EQ(bytes.size(), 44u + 22050u * 4);
    // WAV numbers are little-endian. Two-byte fields are read through this as well and masked with
    // 0xFFFF.
    auto u32 = [&](size_t at) {
        return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(22) & 0xFFFF, 2u);  // channels
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(34) & 0xFFFF, 16u);  // bits
    EXPECT_EQ(u32(40), 22050u * 4);
    // The middle of each tenth of a second, both sides: frames 1-3, then the
    // loop starts the stream over.
    const int want[] = {1000, 2000, 3000, 1000, 2000};
    for (size_t f = 0; f < 5; ++f) {
        // For f = 1 this is 44 + (4410 + 2205) * 4 = 26504. Sampling mid-frame keeps clear of the
        // level changes at frame borders.
        size_t at = 44 + (f * 4410 + 2205) * 4;
        EXPECT_EQ(int16_t(bytes[at] | bytes[at + 1] << 8), want[f]) << "frame " << f;
        EXPECT_EQ(int16_t(bytes[at + 2] | bytes[at + 3] << 8), want[f]) << "frame " << f;
    }
}

// A wrong command line exits with 2 and the usage text, unlike an unreadable file, which exits
// with 1.
TEST_F(SwfRender, BadArgumentsPrintUsageAndExitWithTwo) {
    // Besides missing and malformed values, the rows cover options that do not go together.
    // --frames depends on the mode: pictures need a range, so "3" is refused with --out-dir, while
    // --trace needs a count, so "1-3" is refused there. --tick-ms is accepted only along with
    // --ticks. For --seconds, both 0 and 601 are out of range.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {movie},
        {"--info"},
        {movie, "--info", "--frame", "1", "--out", "x.png"},
        {movie, "--frame", "0", "--out", "x.png"},
        {movie, "--frame", "two", "--out", "x.png"},
        {movie, "--frame", "1"},
        {movie, "--frame", "1", "--out"},
        {movie, "--frames", "3-2", "--out-dir", "d"},
        {movie, "--frames", "1-3", "--out", "x.png"},
        {movie, "--frame", "1", "--out", "x.png", "--size", "10"},
        {movie, "--frame", "1", "--out", "x.png", "--size", "0x10"},
        {movie, "--frame", "1", "--out", "x.png", "--scale", "stretch"},
        {movie, "--frame", "1", "--out", "x.png", "--quality", "ultra"},
        {movie, "--frame", "1", "--out", "x.png", "--quality"},
        {movie, "--info", "--verbose"},
        {movie, movie, "--info"},
        {movie, "--trace", "--frames", "2", "--ticks", "2"},
        {movie, "--trace", "--frames", "0"},
        {movie, "--trace", "--frames", "1-3"},
        {movie, "--trace", "--frames"},
        {movie, "--trace", "--ticks", "-1"},
        {movie, "--trace", "--ticks", "2x"},
        {movie, "--trace", "--ticks", "2", "--tick-ms", "0"},
        {movie, "--trace", "--ticks", "2", "--tick-ms", "fast"},
        {movie, "--trace", "--tick-ms", "10"},
        {movie, "--trace", "--frames", "2", "--tick-ms", "10"},
        {movie, "--trace", "--input"},
        {movie, "--trace", "--info"},
        {movie, "--trace", "--frame", "1"},
        {movie, "--trace", "--out", "x.png"},
        {movie, "--trace", "--quality", "low"},
        {movie, "--frame", "1", "--out", "x.png", "--input", "input.json"},
        {movie, "--frames", "1-2", "--out-dir", "d", "--ticks", "2"},
        {movie, "--frames", "3", "--out-dir", "d"},
        {movie, "--audio"},
        {movie, "--audio", "a.wav", "--seconds", "0"},
        {movie, "--audio", "a.wav", "--seconds", "601"},
        {movie, "--audio", "a.wav", "--seconds"},
        {movie, "--audio", "a.wav", "--frame", "1", "--out", "x.png"},
        {movie, "--audio", "a.wav", "--trace"},
        {movie, "--audio", "a.wav", "--size", "10x10"},
        {movie, "--frame", "1", "--out", "x.png", "--seconds", "2"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        CommandResult r = runCommand(kTool, args);
        EXPECT_EQ(r.exitCode, 2) << joined;
        EXPECT_NE(r.err.find("usage: swfrender"), std::string::npos) << joined;
    }
}

}  // namespace
}  // namespace tools_tests
