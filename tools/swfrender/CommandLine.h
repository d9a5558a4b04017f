#pragma once
// The command line of swfrender, parsed without touching any file.
#include <optional>
#include <string>
#include <vector>

#include "TraceRun.h"
#include "swf/Player.h"

namespace swfrender {

enum class Action { Info, Frame, Frames, Trace, Audio };

struct Options {
    std::string movie;
    Action action = Action::Info;
    int firstFrame = 1;  // 1-based; Frame uses only this one
    int lastFrame = 1;
    std::string out;     // Frame: the PNG file
    std::string outDir;  // Frames: the folder for frame-NNNN.png
    std::optional<int> width, height;
    swf::ScaleMode scale = swf::ScaleMode::ShowAll;
    swf::Quality quality = swf::Quality::High;
    tools::TraceSchedule trace;  // Trace: how long to play
    std::string input;           // Trace: an input.json to feed, when given
    std::string audioOut;        // Audio: the WAV file
    double seconds = 10;         // Audio: how long to play
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // why the arguments were refused, when options is empty
};

ParseResult parseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace swfrender
