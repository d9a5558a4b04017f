#include "CommandLine.h"

#include <algorithm>
#include <charconv>

namespace swfrender {

const char* const kUsage =
    "usage: swfrender MOVIE --info\n"
    "       swfrender MOVIE --frame N --out FILE.png [--size WxH] [--scale MODE] [--quality Q]\n"
    "       swfrender MOVIE --frames A-B --out-dir DIR [--size WxH] [--scale MODE] [--quality Q]\n"
    "       swfrender MOVIE --trace [--frames N | --ticks N] [--tick-ms T] [--input FILE]\n"
    "       swfrender MOVIE --audio OUT.wav [--seconds S]\n"
    "MODE is showall (default), noborder, exactfit or noscale. Q is low (no anti-aliasing),\n"
    "medium, high (default) or best. Frames count from 1.\n"
    "--trace prints the lines the movie traces, on simulated time: until N frames have run\n"
    "(default 1), or after the clock moved on N times by T milliseconds (default: one frame).\n"
    "--input feeds a test's input.json: the events up to the first \"Wait\" go in after the\n"
    "first frame, each later group after the next step.\n"
    "--audio writes what the movie sounds like over S seconds of play (default 10, at most\n"
    "600) as a 44.1 kHz stereo 16-bit WAV file.\n";

namespace {

// The largest picture side the tool draws: keeps a mistyped size from asking
// for gigabytes.
constexpr int kMaxSide = 16384;
// The most frames or ticks a trace runs, and the longest tick (an hour).
constexpr int kMaxSteps = 1 << 20;
constexpr double kMaxTickMilliseconds = 3600.0 * 1000;
// The longest sound written: ten minutes is about 100 MB of WAV.
constexpr double kMaxAudioSeconds = 600;

std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "A<sep>B" with both parts positive integers.
bool parsePair(std::string_view text, char sep, int& first, int& second) {
    size_t at = text.find(sep);
    if (at == std::string_view::npos) return false;
    auto a = parseInt(text.substr(0, at)), b = parseInt(text.substr(at + 1));
    if (!a || !b || *a < 1 || *b < 1) return false;
    first = *a;
    second = *b;
    return true;
}

std::optional<double> parseDouble(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<swf::ScaleMode> parseScale(std::string_view text) {
    if (text == "showall") return swf::ScaleMode::ShowAll;
    if (text == "noborder") return swf::ScaleMode::NoBorder;
    if (text == "exactfit") return swf::ScaleMode::ExactFit;
    if (text == "noscale") return swf::ScaleMode::NoScale;
    return std::nullopt;
}

std::optional<swf::Quality> parseQuality(std::string_view text) {
    if (text == "low") return swf::Quality::Low;
    if (text == "medium") return swf::Quality::Medium;
    if (text == "high") return swf::Quality::High;
    if (text == "best") return swf::Quality::Best;
    return std::nullopt;
}

ParseResult refuse(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    bool info = false, frame = false, frames = false, movieSeen = false, sizeSeen = false;
    bool trace = false, ticks = false, tickLength = false, looks = false;
    bool audio = false, secondsSeen = false;
    std::string framesValue;  // a range A-B to render, or a count N to trace
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--info") {
            info = true;
        } else if (arg == "--frame") {
            if (!value(v)) return refuse("--frame needs a frame number");
            auto n = parseInt(v);
            if (!n || *n < 1) return refuse("--frame needs a frame number from 1: " + v);
            o.firstFrame = o.lastFrame = *n;
            frame = true;
        } else if (arg == "--frames") {
            if (!value(framesValue)) return refuse("--frames needs a range A-B, or N with --trace");
            frames = true;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--ticks") {
            auto n = value(v) ? parseInt(v) : std::nullopt;
            if (!n || *n < 0 || *n > kMaxSteps)
                return refuse("--ticks needs a count from 0 to " + std::to_string(kMaxSteps));
            o.trace.unit = tools::TraceSchedule::Unit::Ticks;
            o.trace.count = *n;
            ticks = true;
        } else if (arg == "--tick-ms") {
            auto ms = value(v) ? parseDouble(v) : std::nullopt;
            if (!ms || !(*ms >= 0.001) || *ms > kMaxTickMilliseconds)
                return refuse("--tick-ms needs milliseconds from 0.001 to " +
                              std::to_string(int(kMaxTickMilliseconds)));
            o.trace.tickMicroseconds = std::max<int64_t>(1, int64_t(*ms * 1000 + 0.5));
            tickLength = true;
        } else if (arg == "--audio") {
            if (!value(o.audioOut) || o.audioOut.empty()) return refuse("--audio needs a file");
            audio = true;
        } else if (arg == "--seconds") {
            auto s = value(v) ? parseDouble(v) : std::nullopt;
            if (!s || !(*s >= 0.001) || *s > kMaxAudioSeconds)
                return refuse("--seconds needs seconds from 0.001 to " +
                              std::to_string(int(kMaxAudioSeconds)));
            o.seconds = *s;
            secondsSeen = true;
        } else if (arg == "--input") {
            if (!value(o.input) || o.input.empty()) return refuse("--input needs a file");
        } else if (arg == "--out") {
            if (!value(o.out) || o.out.empty()) return refuse("--out needs a file name");
        } else if (arg == "--out-dir") {
            if (!value(o.outDir) || o.outDir.empty()) return refuse("--out-dir needs a folder");
        } else if (arg == "--size") {
            int w = 0, h = 0;
            if (!value(v) || !parsePair(v, 'x', w, h) || w > kMaxSide || h > kMaxSide)
                return refuse("--size needs WxH, each from 1 to " + std::to_string(kMaxSide));
            o.width = w;
            o.height = h;
            sizeSeen = true;
        } else if (arg == "--scale") {
            if (!value(v)) return refuse("--scale needs a mode");
            auto mode = parseScale(v);
            if (!mode) return refuse("unknown scale mode: " + v);
            o.scale = *mode;
            looks = true;
        } else if (arg == "--quality") {
            if (!value(v)) return refuse("--quality needs low, medium, high or best");
            auto quality = parseQuality(v);
            if (!quality) return refuse("unknown quality: " + v);
            o.quality = *quality;
            looks = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return refuse("unknown option: " + arg);
        } else {
            if (movieSeen) return refuse("more than one movie given: " + arg);
            o.movie = arg;
            movieSeen = true;
        }
    }
    if (!movieSeen) return refuse("no movie given");
    if (secondsSeen && !audio) return refuse("--seconds goes with --audio");
    if (audio) {
        if (info || frame || frames || trace || ticks || tickLength || !o.input.empty() ||
            !o.out.empty() || !o.outDir.empty() || sizeSeen || looks)
            return refuse("--audio takes no other action or option but --seconds");
        o.action = Action::Audio;
        return {o, {}};
    }
    if (trace) {
        if (info || frame) return refuse("--trace does not go with --info or --frame");
        if (!o.out.empty() || !o.outDir.empty() || sizeSeen || looks)
            return refuse("--trace takes no picture options");
        if (frames && ticks) return refuse("give --frames or --ticks, not both");
        if (tickLength && !ticks) return refuse("--tick-ms goes with --ticks");
        if (frames) {
            auto n = parseInt(framesValue);
            if (!n || *n < 1 || *n > kMaxSteps)
                return refuse("--frames needs a count from 1 to " + std::to_string(kMaxSteps));
            o.trace.count = *n;
        }
        o.action = Action::Trace;
        return {o, {}};
    }
    if (ticks || tickLength || !o.input.empty())
        return refuse("--ticks, --tick-ms and --input go with --trace");
    if (int(info) + int(frame) + int(frames) != 1)
        return refuse("give exactly one of --info, --frame, --frames, --trace");
    if (frames &&
        (!parsePair(framesValue, '-', o.firstFrame, o.lastFrame) || o.firstFrame > o.lastFrame))
        return refuse("--frames needs a range A-B with 1 <= A <= B");
    if (info) {
        if (!o.out.empty() || !o.outDir.empty() || sizeSeen)
            return refuse("--info takes no output options");
        o.action = Action::Info;
    } else if (frame) {
        if (o.out.empty() || !o.outDir.empty()) return refuse("--frame needs --out FILE.png");
        o.action = Action::Frame;
    } else {
        if (o.outDir.empty() || !o.out.empty()) return refuse("--frames needs --out-dir DIR");
        o.action = Action::Frames;
    }
    return {o, {}};
}

}  // namespace swfrender
