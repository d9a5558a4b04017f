#pragma once
// The engine's face to its hosts (the Windows control, the tools): load a
// movie, run it on the host's clock, hand it input, draw frames, mix sound.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Color.h"
#include "Geometry.h"
#include "host/Host.h"
#include "host/Input.h"
#include "movie/MovieInfo.h"
#include "raster/Surface.h"

namespace swf {

class ImageDecoder;
class Movie;

// The most frames one advance runs; a host that falls further behind skips.
inline constexpr int kMaxFramesPerAdvance = 8;

enum class ScaleMode : uint8_t { ShowAll = 0, NoBorder = 1, ExactFit = 2, NoScale = 3 };

// How carefully frames are drawn. Low draws aliased edges (each pixel wholly
// in or out) and unsmoothed bitmaps; the others anti-alias.
enum class Quality : uint8_t { Low, Medium, High, Best };

// Reads a whole movie file. Throws swf::Error when the bytes are not a movie
// the engine can read (bad signature, LZMA, truncated header, ...).
std::shared_ptr<const Movie> loadMovie(std::span<const uint8_t> bytes,
                                       std::shared_ptr<const ImageDecoder> decoder);
const MovieInfo& movieInfo(const Movie& movie);

struct LayerCacheCounts;

class Player {
public:
    // `host` serves images, fonts, sound decoding and trace output; without
    // one the movie plays with none of them.
    explicit Player(std::shared_ptr<const Movie> movie, std::shared_ptr<Host> host = nullptr);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Moves the movie's clock on by `microseconds` and runs every frame that
    // came due at the movie's frame rate (each runs the next frame of every
    // playing timeline, then its scripts); returns how many ran. The first
    // frame is shown right after construction, at time 0. A clock far behind
    // runs kMaxFramesPerAdvance frames and lets the rest of the backlog go.
    int advance(int64_t microseconds);
    // The length of one frame at the movie's rate.
    int64_t frameMicroseconds() const;
    // Microseconds the player's clock has run since the movie started.
    int64_t time() const;

    // Input, in the pixels of the surface last drawn into (stage pixels
    // before the first render). It reaches the movie at once, between frames.
    void mouseMove(double x, double y);
    void mouseDown(double x, double y, MouseButton button = MouseButton::Left);
    void mouseUp(double x, double y, MouseButton button = MouseButton::Left);
    void mouseWheel(int lines);
    void keyDown(int keyCode, char32_t character = 0);
    void keyUp(int keyCode, char32_t character = 0);
    void textInput(char32_t character);
    // The host's window lost the keyboard: the movie's focus goes.
    void windowFocusLost();
    // Where the mouse is (stage twips) and what is held down.
    const InputState& input() const;
    // Whether the pointer should be the hand now (over a button or a clip
    // with button handlers whose useHandCursor holds).
    bool handCursor();
    // The host's window or screen size in pixels: scripts read it as the
    // Stage's size when the movie is not scaled, and Stage listeners hear
    // onResize.
    void resize(int width, int height);

    // Fills `out` with the next stereo samples of the movie's sound
    // (interleaved signed 16-bit, kAudioRate a second): every sound playing,
    // mixed. Sounds start and stop as frames run, so a host pulls the mix in
    // step with advance(), from the same thread.
    void mixAudio(std::span<int16_t> out);
    static constexpr int kAudioRate = 44100;

    // Play resumes the main timeline; one that ended without looping starts over.
    void play();
    void stop();
    bool isPlaying() const;
    // true: the main timeline starts over after its last frame; false: it
    // stops there. Default true.
    void setLoop(bool loop);
    int currentFrame() const;  // 1-based frame of the main timeline

    // Draws the current frame over the whole surface. `background` replaces
    // the movie's own colour when set (alpha 0 = use the movie's).
    void render(const Surface& target, ScaleMode mode = ScaleMode::ShowAll,
                std::optional<Rgba> background = std::nullopt);

    // High unless set.
    void setQuality(Quality quality);
    Quality quality() const;
    // How often objects' kept pictures were drawn afresh and reused (render/Renderer.h).
    const LayerCacheCounts& layerCacheCounts() const;

    const MovieInfo& info() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace swf
