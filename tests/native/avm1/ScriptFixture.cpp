#include "ScriptFixture.h"

#include "native/NativeImageDecoder.h"
#include "swf/Player.h"

namespace avm1_tests {

ScriptMovie::ScriptMovie(int version, const std::vector<testing_support::ActionBuilder>& frames)
    : host_([this](std::string_view line) { traced_.emplace_back(line); }) {
    testing_support::SwfWriter w(version, 2000, 2000, 12);
    for (const auto& frame : frames) {
        w.doAction(frame);
        w.showFrame();
    }
    auto movie = swf::loadMovie(w.bytes(), native::nativeImageDecoder());
    stage_ = std::make_unique<swf::Stage>(movie, &host_);
}

ScriptMovie::ScriptMovie(const testing_support::SwfWriter& movie)
    : host_([this](std::string_view line) { traced_.emplace_back(line); }) {
    auto loaded = swf::loadMovie(movie.bytes(), native::nativeImageDecoder());
    stage_ = std::make_unique<swf::Stage>(loaded, &host_);
}

void ScriptMovie::tick(int count) {
    for (int i = 0; i < count; ++i) stage_->tick();
}

std::vector<std::string> traceOf(int version, const testing_support::ActionBuilder& actions) {
    ScriptMovie movie(version, {actions});
    return movie.traced();
}

}  // namespace avm1_tests
