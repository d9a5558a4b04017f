#pragma once
// The running state of a movie: the root timeline with its display lists,
// the frame clock and the queue of frame actions. The renderer draws what
// this holds; ActionRunner steers it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../host/Host.h"
#include "../host/Input.h"
#include "../movie/Movie.h"
#include "DisplayObject.h"

namespace swf {

// Limits that keep hostile movies bounded.
inline constexpr int kMaxNesting = 64;           // clips inside clips
inline constexpr size_t kMaxInstances = 100000;  // live display objects
inline constexpr size_t kMaxActionsPerTick = 100000;

class Stage {
public:
    // `host` (may be null) receives what the movie traces.
    Stage(std::shared_ptr<const Movie> movie, Host* host);

    const Movie& movie() const { return *movie_; }
    DisplayObject& root() { return root_; }
    const DisplayObject& root() const { return root_; }

    // One tick: every playing timeline advances one frame, then the queued
    // actions run.
    void tick();
    void setLoop(bool loop) { loop_ = loop; }
    // The input that reached the player since the last frame, for this frame's scripts.
    void setInput(std::span<const InputEvent> input) { input_.assign(input.begin(), input.end()); }
    // A line the movie traced, for the host.
    void trace(std::string_view line) {
        if (host_) host_->trace(line);
    }
    // The host's Play: a movie stopped on its last frame without looping
    // starts over, rather than staying where it ended.
    void playMain();

    // Moves `clip`'s timeline to `frame` (0-based, clamped), applying the
    // display-list changes and queueing the target frame's actions.
    void gotoFrame(DisplayObject& clip, int frame);
    // Runs queued actions until none are left (or the tick's budget is spent).
    void runActions();

    // The clip a target path names ("/a/b", "a.b", "_parent", "_root", "..").
    DisplayObject* resolvePath(DisplayObject& from, const std::string& path);

private:
    void advance(DisplayObject& clip);
    void enterFrame(DisplayObject& clip, int frame);
    void apply(DisplayObject& clip, const PlaceCommand& cmd);
    void rebuild(DisplayObject& clip, int frame);
    std::unique_ptr<DisplayObject> instantiate(DisplayObject& parent, uint16_t characterId,
                                               int depth);
    void setProperties(DisplayObject& obj, const PlaceCommand& cmd);
    void queueActions(DisplayObject& clip, int frame);
    void countRemoved(const DisplayObject& obj);

    struct QueuedActions {
        DisplayObject* clip;
        std::weak_ptr<bool> alive;
        std::span<const uint8_t> actions;
    };

    std::shared_ptr<const Movie> movie_;
    Host* host_;
    std::vector<InputEvent> input_;
    DisplayObject root_;
    std::vector<QueuedActions> queue_;
    uint64_t tick_ = 0;
    size_t instances_ = 0;
    size_t actionsThisTick_ = 0;
    bool loop_ = true;
    bool restart_ = false;  // the host asked to play again after the end
};

}  // namespace swf
