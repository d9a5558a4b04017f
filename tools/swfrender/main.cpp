// swfrender: the engine on the command line. Prints a movie's header facts,
// renders chosen frames to PNG files, prints what the movie traces or writes
// what it sounds like, playing the timeline from frame 1 the way a player does.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "AudioRender.h"
#include "CommandLine.h"
#include "InputScript.h"
#include "MovieLoading.h"
#include "PixelBuffer.h"
#include "TraceRun.h"
#include "native/NativeHost.h"
#include "native/PngFile.h"
#include "swf/Error.h"

namespace {

int pixelsOf(int twips) { return (twips + 10) / 20; }

std::string formatRate(double rate) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, rate);
    return ec == std::errc() ? std::string(text, end) : std::to_string(rate);
}

void printInfo(const swf::MovieInfo& info) {
    char background[8];
    std::snprintf(background, sizeof background, "#%02X%02X%02X", info.background.r,
                  info.background.g, info.background.b);
    std::cout << "version: " << info.version << '\n'
              << "compressed: " << (info.compressed ? "true" : "false") << '\n'
              << "width: " << pixelsOf(info.widthTwips) << '\n'
              << "height: " << pixelsOf(info.heightTwips) << '\n'
              << "frame_rate: " << formatRate(info.frameRate) << '\n'
              << "frame_count: " << info.frameCount << '\n'
              << "background: " << background << '\n';
}

std::string frameFileName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", frame);
    return name;
}

int render(const swfrender::Options& o, std::shared_ptr<const swf::Movie> movie) {
    const swf::MovieInfo& info = swf::movieInfo(*movie);
    int width = o.width.value_or(pixelsOf(info.widthTwips));
    int height = o.height.value_or(pixelsOf(info.heightTwips));
    if (width < 1 || height < 1) {
        std::cerr << o.movie << ": the stage is empty (" << width << "x" << height
                  << "); give --size WxH\n";
        return 1;
    }
    if (o.action == swfrender::Action::Frames) std::filesystem::create_directories(o.outDir);

    // The native host: device fonts for text fields, MP3 for sound.
    swf::Player player(movie, std::make_shared<native::NativeHost>());
    player.setQuality(o.quality);
    tools::PixelBuffer buffer(width, height);
    for (int frame = 1; frame <= o.lastFrame; ++frame) {
        if (frame > 1) player.advance(player.frameMicroseconds());
        if (frame < o.firstFrame) continue;
        player.render(buffer.surface(), o.scale);
        std::string path = o.action == swfrender::Action::Frame
                               ? o.out
                               : (std::filesystem::path(o.outDir) / frameFileName(frame)).string();
        native::writePngFile(path, native::toRgba(buffer.surface()));
    }
    return 0;
}

// Trace lines alone go to stdout, so it can be compared with a test's output.
int trace(const swfrender::Options& o) {
    std::vector<uint8_t> movie = tools::readWholeFile(o.movie);
    std::optional<tools::InputScript> input;
    if (!o.input.empty()) {
        std::vector<uint8_t> text = tools::readWholeFile(o.input);
        try {
            input = tools::readInputScript(
                std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        } catch (const std::exception& e) {
            std::cerr << o.input << ": " << e.what() << '\n';
            return 1;
        }
        if (!input->skipped.empty()) {
            std::cerr << "swfrender: skipping input the player has no call for:";
            for (const std::string& what : input->skipped) std::cerr << ' ' << what;
            std::cerr << '\n';
        }
    }
    tools::runTrace(
        movie, o.trace, input ? &*input : nullptr,
        [](std::string_view line) { std::cout << line << '\n'; },
        [](std::string_view line) { std::cerr << line << '\n'; });
    std::cout.flush();
    return 0;
}

// The sound of the movie's first seconds, with the native host's MP3 decoder.
int audio(const swfrender::Options& o, std::shared_ptr<const swf::Movie> movie) {
    swf::Player player(std::move(movie), std::make_shared<native::NativeHost>());
    swfrender::writeWavFile(o.audioOut, swfrender::playSound(player, o.seconds));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = swfrender::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "swfrender: " << parsed.error << '\n' << swfrender::kUsage;
        return 2;
    }
    const swfrender::Options& o = *parsed.options;
    try {
        if (o.action == swfrender::Action::Trace) return trace(o);
        auto movie = tools::loadMovieFile(o.movie);
        if (o.action == swfrender::Action::Info) {
            printInfo(swf::movieInfo(*movie));
            return 0;
        }
        if (o.action == swfrender::Action::Audio) return audio(o, movie);
        return render(o, movie);
    } catch (const swf::Error& e) {
        std::cerr << o.movie << ": " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "swfrender: " << e.what() << '\n';
    }
    return 1;
}
