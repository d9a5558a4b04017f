#pragma once
// The engine's host for the native tools and tests: images through libjpeg
// and libpng, trace lines to whatever the tool chooses.
#include <functional>
#include <memory>
#include <string_view>

#include "NativeImageDecoder.h"
#include "swf/host/Host.h"

namespace native {

class NativeHost : public swf::Host {
public:
    using TraceSink = std::function<void(std::string_view)>;

    // Trace lines go to `sink`; without one they are dropped.
    explicit NativeHost(TraceSink sink = nullptr) : sink_(std::move(sink)) {}

    std::optional<Image> decodeJpeg(std::span<const uint8_t> data) const override {
        return images_.decodeJpeg(data);
    }
    std::optional<Image> decodePng(std::span<const uint8_t> data) const override {
        return images_.decodePng(data);
    }
    void trace(std::string_view line) override {
        if (sink_) sink_(line);
    }

private:
    NativeImageDecoder images_;
    TraceSink sink_;
};

}  // namespace native
