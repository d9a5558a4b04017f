#pragma once
// The engine's host for the native tools and tests: images through libjpeg
// and libpng, device fonts through fontconfig, MP3 through libmpg123, trace
// lines to whatever the tool chooses, diagnostics to stderr unless told
// otherwise.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "NativeFonts.h"
#include "NativeImageDecoder.h"
#include "NativeMp3.h"
#include "swf/host/Host.h"

namespace native {

// A wall clock that stands still, in a zone a fixed offset from UTC: runs
// that must trace the same dates every time use one.
struct StoppedClock {
    double utc = 0;     // milliseconds since 1970-01-01 UTC
    double offset = 0;  // milliseconds the zone is ahead of UTC
};

class NativeHost : public swf::Host {
public:
    using TraceSink = std::function<void(std::string_view)>;

    // Trace lines go to `sink`; without one they are dropped. Diagnostics go
    // to `diagnostics`, by default to stderr.
    explicit NativeHost(TraceSink sink = nullptr, TraceSink diagnostics = printToStderr)
        : sink_(std::move(sink)), diagnostics_(std::move(diagnostics)) {}

    static void printToStderr(std::string_view line) {
        std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    }

    std::optional<Image> decodeJpeg(std::span<const uint8_t> data) const override {
        return images_.decodeJpeg(data);
    }
    std::optional<Image> decodePng(std::span<const uint8_t> data) const override {
        return images_.decodePng(data);
    }
    std::shared_ptr<const swf::FontFile> deviceFont(std::string_view face, bool bold,
                                                    bool italic) const override {
        return fonts_.find(face, bold, italic);
    }
    bool decodeMp3(std::span<const uint8_t> frames, swf::DecodedSound& out) const override {
        return native::decodeMp3(frames, out);
    }
    // Date reads `clock` instead of the system's clock and zone.
    void stopWallClock(StoppedClock clock) { stoppedClock_ = clock; }
    double wallClock() const override {
        return stoppedClock_ ? stoppedClock_->utc : Host::wallClock();
    }
    double utcOffset(double utc) const override {
        return stoppedClock_ ? stoppedClock_->offset : Host::utcOffset(utc);
    }
    void trace(std::string_view line) override {
        if (sink_) sink_(line);
    }
    void diagnostic(std::string_view line) override {
        if (diagnostics_) diagnostics_(line);
    }

private:
    NativeImageDecoder images_;
    NativeFonts fonts_;
    TraceSink sink_;
    TraceSink diagnostics_;
    std::optional<StoppedClock> stoppedClock_;
};

}  // namespace native
