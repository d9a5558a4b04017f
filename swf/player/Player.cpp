// The public Player: a Stage (timelines and display lists) and a Renderer.
#include "../Player.h"

#include <algorithm>

#include "../audio/SoundPlayer.h"
#include "../avm1/Machine.h"
#include "../display/Interaction.h"
#include "../display/Stage.h"
#include "../movie/Movie.h"
#include "../render/Renderer.h"

namespace swf {

namespace {

int64_t frameLength(double frameRate) {
    // A rate of 0 (or a broken one) plays a frame a second.
    double rate = frameRate > 0 ? std::clamp(frameRate, 0.01, 1000.0) : 1.0;
    return std::max<int64_t>(1, int64_t(1e6 / rate));
}

// The most frames one advance runs to catch up with a stream sound; a host
// further behind catches up over several advances.
constexpr int kMaxStreamCatchUp = 120;

}  // namespace

struct Player::State {
    State(std::shared_ptr<const Movie> m, std::shared_ptr<Host> h)
        : movie(m),
          host(std::move(h)),
          sound(*movie, host.get()),
          stage(std::move(m), host.get(), &sound) {}
    std::shared_ptr<const Movie> movie;
    std::shared_ptr<Host> host;
    audio::SoundPlayer sound;  // before the stage, which tells it of frames from the start
    Stage stage;
    Renderer renderer{host.get()};
    int64_t time = 0;       // the player's clock
    int64_t nextFrame = 0;  // when the next frame is due
    int64_t frameLength = 0;
    void runFrame(int64_t at) {
        stage.setTime(at);
        stage.tick();
        avm1::deliverSoundCompletions(stage.machine());
    }
    // Target pixels to stage twips, from the last render.
    Transform toStage = Transform::scale(20, 20);
};

Player::Player(std::shared_ptr<const Movie> movie, std::shared_ptr<Host> host) {
    if (!movie) throw Error("no movie");
    state_ = std::make_unique<State>(std::move(movie), std::move(host));
    state_->frameLength = frameLength(state_->movie->info.frameRate);
    state_->nextFrame = state_->frameLength;
}

Player::~Player() = default;

int Player::advance(int64_t microseconds) {
    State& s = *state_;
    s.time += std::max<int64_t>(0, microseconds);
    // A stream sound never waits: frames its sound has run past are run now,
    // beyond the clock's share if need be, and the host draws only the last,
    // so the picture catches up.
    int lead = std::min(s.sound.streamLead(), kMaxStreamCatchUp);
    int ran = 0;
    while (ran < lead || (s.time >= s.nextFrame && ran < kMaxFramesPerAdvance)) {
        s.runFrame(std::min(s.nextFrame, s.time));
        if (s.time >= s.nextFrame) s.nextFrame += s.frameLength;
        ++ran;
    }
    if (s.time >= s.nextFrame) s.nextFrame = s.time + s.frameLength;  // the backlog is dropped
    return ran;
}

int64_t Player::frameMicroseconds() const { return state_->frameLength; }
int64_t Player::time() const { return state_->time; }

namespace {

InputEvent mouseEvent(InputEvent::Kind kind, const Transform& toStage, double x, double y,
                      MouseButton button) {
    InputEvent e;
    e.kind = kind;
    Point p = toStage.apply({float(x), float(y)});
    e.x = p.x;
    e.y = p.y;
    e.button = button;
    return e;
}

}  // namespace

void Player::mouseMove(double x, double y) {
    state_->stage.handleInput(
        mouseEvent(InputEvent::Kind::MouseMove, state_->toStage, x, y, MouseButton::Left));
}
void Player::mouseDown(double x, double y, MouseButton button) {
    state_->stage.handleInput(
        mouseEvent(InputEvent::Kind::MouseDown, state_->toStage, x, y, button));
}
void Player::mouseUp(double x, double y, MouseButton button) {
    state_->stage.handleInput(mouseEvent(InputEvent::Kind::MouseUp, state_->toStage, x, y, button));
}
void Player::mouseWheel(int lines) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseWheel;
    e.wheelDelta = lines;
    state_->stage.handleInput(e);
}
void Player::keyDown(int keyCode, char32_t character) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.keyCode = keyCode;
    e.character = character;
    state_->stage.handleInput(e);
}
void Player::keyUp(int keyCode, char32_t character) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyUp;
    e.keyCode = keyCode;
    e.character = character;
    state_->stage.handleInput(e);
}
void Player::textInput(char32_t character) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.character = character;
    state_->stage.handleInput(e);
}

void Player::windowFocusLost() {
    state_->stage.interaction().windowFocusLost();
    state_->stage.runActions();
}

const InputState& Player::input() const { return state_->stage.input(); }
bool Player::handCursor() { return state_->stage.interaction().handCursor(); }
void Player::resize(int width, int height) { state_->stage.interaction().resize(width, height); }

void Player::mixAudio(std::span<int16_t> out) { state_->sound.mix(out); }
void Player::play() { state_->stage.playMain(); }
void Player::stop() { state_->stage.root().playing = false; }
bool Player::isPlaying() const { return state_->stage.root().playing; }
void Player::setLoop(bool loop) { state_->stage.setLoop(loop); }
int Player::currentFrame() const { return state_->stage.root().frame + 1; }
void Player::setQuality(Quality quality) { state_->renderer.setQuality(quality); }
Quality Player::quality() const { return state_->renderer.quality(); }
const LayerCacheCounts& Player::layerCacheCounts() const {
    return state_->renderer.layerCacheCounts();
}
const MovieInfo& Player::info() const { return state_->movie->info; }

// Where the stage lands on a target of `width` x `height` pixels.
static Transform stageTransform(const MovieInfo& info, const Rect& frame, int width, int height,
                                ScaleMode mode) {
    double w = std::max(1.0, info.widthTwips / 20.0), h = std::max(1.0, info.heightTwips / 20.0);
    double sx = width / w, sy = height / h;
    switch (mode) {
        case ScaleMode::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ScaleMode::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ScaleMode::ExactFit:
            break;
        case ScaleMode::NoScale:
            sx = sy = 1;
            break;
    }
    // Centred: what does not fit, or is left over, is shared by both sides.
    double ox = (width - w * sx) / 2, oy = (height - h * sy) / 2;
    return Transform::translate(ox, oy) * Transform::scale(sx / 20, sy / 20) *
           Transform::translate(-frame.xMin, -frame.yMin);
}

void Player::render(const Surface& target, ScaleMode mode, std::optional<Rgba> background) {
    const Movie& movie = *state_->movie;
    Rgba bg = background && background->a != 0 ? *background : movie.info.background;
    Transform stage =
        stageTransform(movie.info, movie.file.header.frameSize, target.width, target.height, mode);
    Transform inverse;
    if (stage.inverted(inverse)) state_->toStage = inverse;
    state_->renderer.render(movie, state_->stage.root(), target, stage, bg);
}

}  // namespace swf
