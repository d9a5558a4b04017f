#pragma once
// The running state of a movie: the root clip with its display lists, the
// frame clock's ticks, the queue of frame actions and the execution list.
// The renderer draws what this holds; the action runner steers it.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../host/Host.h"
#include "../host/Input.h"
#include "../movie/Movie.h"
#include "../text/DeviceFonts.h"
#include "DisplayObject.h"

namespace swf {

namespace audio {
class SoundPlayer;
}
namespace avm1 {
class Machine;
}
class Interaction;

// Limits that keep hostile movies bounded.
inline constexpr int kMaxNesting = 64;           // clips inside clips
inline constexpr size_t kMaxInstances = 100000;  // live display objects
inline constexpr size_t kMaxActionsPerTick = 100000;
// Depths below this are the timeline's (negative to scripts); scripts place
// at this depth and above.
inline constexpr int kFirstScriptDepth = 16384;

class Stage {
public:
    // `host` (may be null) receives what the movie traces; `sound` (may be
    // null) hears of every frame entered and every tick.
    Stage(std::shared_ptr<const Movie> movie, Host* host, audio::SoundPlayer* sound = nullptr);
    ~Stage();

    const Movie& movie() const { return *movie_; }
    MovieClip& root() { return root_; }
    const MovieClip& root() const { return root_; }

    // One tick: every playing timeline advances one frame, then the queued
    // actions run.
    void tick();
    void setLoop(bool loop) { loop_ = loop; }
    // The host's Play: a movie stopped on its last frame without looping
    // starts over, rather than staying where it ended.
    void playMain();
    // Input as it reaches the player. It moves the mouse and presses buttons
    // and keys in the state scripts read (Key.isDown, _xmouse).
    void handleInput(const InputEvent& event);
    const InputState& input() const { return input_; }
    // Buttons, mouse and key events, focus and dragging.
    Interaction& interaction() { return *interaction_; }
    // Shows the parts of `button` for `state`; parts in both states stay.
    void setButtonState(Button& button, ButtonState state);
    // The host, or one that answers with the system's clock and zone and has
    // nothing else when the stage was made without a host.
    const Host& host() const;
    // A line the movie traced, for the host.
    void trace(std::string_view line) {
        if (host_) host_->trace(line);
    }
    // A line about what the engine cut off or refused, for the host's diagnostics.
    void diagnostic(std::string_view line) {
        if (host_) host_->diagnostic(line);
    }

    // Moves `clip`'s timeline to `frame` (0-based, clamped), applying the
    // display-list changes and queueing the target frame's actions.
    void gotoFrame(MovieClip& clip, int frame);
    // Runs queued actions until none are left (or the tick's budget is spent).
    void runActions();
    // Silences every sound playing (a script's stopAllSounds).
    void stopAllSounds();

    // Places a new instance of a character as a script does: at `depth` of
    // `parent`, replacing what is there, left alone by timeline jumps.
    // Returns null when the character cannot be placed.
    DisplayObject* attach(Container& parent, uint16_t characterId, int depth, std::string name,
                          const ClipActions* clipActions = nullptr);
    // A new empty clip made by a script (createEmptyMovieClip).
    DisplayObject* attachEmpty(Container& parent, int depth, std::string name);
    // Places an object a script made from nothing (createTextField's field)
    // the same way; null when the limits refuse it.
    DisplayObject* adopt(Container& parent, std::unique_ptr<DisplayObject> obj, int depth,
                         std::string name);
    // The device fonts scripts measure text with (textWidth, getTextExtent).
    DeviceFonts& deviceFonts();

    // Removes the object at `depth` of `parent` (a script's removeMovieClip).
    void removeChild(Container& parent, int depth);
    // Exchanges what two depths of `parent` hold (either may be empty).
    void swapDepths(Container& parent, int depth, int other);
    // The player's clock, in microseconds since the movie started.
    void setTime(int64_t microseconds);
    avm1::Machine& machine() { return *machine_; }
    // The movie's sound (null when the stage plays without one).
    audio::SoundPlayer* soundPlayer() { return sound_; }

    // Every live movie clip, newest first: the order in which frame scripts
    // and clip events run.
    void forEachClipNewestFirst(const std::function<void(MovieClip&)>& visit);

private:
    // The player's default name for a new unnamed instance of the character
    // ("instance" and a count), or nothing for kinds that go unnamed.
    std::string nextDefaultName(uint16_t characterId);
    // Makes and places the part a button shows in a state.
    void placeButtonPart(Button& button, const ButtonPart& part);
    void advance(Container& container);
    void enterFrame(MovieClip& clip, int frame);
    void apply(MovieClip& clip, const PlaceCommand& cmd, int frame);
    void rebuild(MovieClip& clip, int frame);
    // `fromTimeline`: placed by a PlaceObject, so its initialize and
    // construct events (and its registered class's constructor) are queued.
    std::unique_ptr<DisplayObject> instantiate(Container& parent, uint16_t characterId, int depth,
                                               const ClipActions* clipActions = nullptr,
                                               bool fromTimeline = false);
    // Takes an object off the list: it leaves at once; its clips' unload
    // handlers run from the queue while it is kept in `leaving_`.
    void retire(std::unique_ptr<DisplayObject> obj);
    void place(Container& parent, std::unique_ptr<DisplayObject> obj);
    void remove(Container& parent, ChildList::iterator it);
    void setProperties(DisplayObject& obj, const PlaceCommand& cmd);
    void queueActions(MovieClip& clip, int frame);
    void countRemoved(const DisplayObject& obj);
    void runClipEvent(MovieClip& clip, uint32_t event);

    // The player's action priorities: init actions, then clip construction,
    // then frame actions and clip events.
    enum class Priority : uint8_t { Init, Construct, Normal };
    struct QueuedActions {
        DisplayHandle clip;
        std::span<const uint8_t> actions;
        uint32_t event = 0;            // a clip event whose handlers run, instead of `actions`
        MovieClip* leaving = nullptr;  // an unloading clip, kept alive in `leaving_`
    };
    void enqueue(const QueuedActions& q, Priority priority = Priority::Normal);

    std::shared_ptr<const Movie> movie_;
    Host* host_;
    audio::SoundPlayer* sound_;
    InputState input_;
    MovieClip root_;
    std::deque<QueuedActions> queue_;    // what is left to run, in order
    size_t queuedThisTick_ = 0;           // held to kMaxActionsPerTick
    std::deque<QueuedActions> early_[2];  // by Priority::Init and Construct, run before queue_
    std::vector<std::unique_ptr<DisplayObject>> leaving_;
    std::vector<DisplayHandle> executionList_;  // oldest first; gone clips pruned each tick
    uint64_t tick_ = 0;
    size_t instances_ = 0;
    size_t actionsThisTick_ = 0;
    bool loop_ = true;
    bool restart_ = false;  // the host asked to play again after the end
    int64_t timeMicroseconds_ = 0;
    int unnamedInstances_ = 0;
    std::vector<uint16_t> initialized_;  // sprites whose DoInitAction ran
    std::unique_ptr<avm1::Machine> machine_;
    std::unique_ptr<Interaction> interaction_;
    std::unique_ptr<DeviceFonts> deviceFonts_;
};

}  // namespace swf
