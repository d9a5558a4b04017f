#pragma once
// The engine's face to its hosts (the Windows control, the tools): load a
// movie, run its timeline, draw frames.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Color.h"
#include "Geometry.h"
#include "raster/Surface.h"

namespace swf {

class ImageDecoder;
class Movie;

struct MovieInfo {
    int version = 0;
    bool compressed = false;
    int widthTwips = 0, heightTwips = 0;  // stage size, 20 twips a pixel
    double frameRate = 0;                 // frames a second (8.8 fixed in the file)
    int frameCount = 0;
    Rgba background{255, 255, 255, 255};  // the first SetBackgroundColor, white without
};

enum class ScaleMode : uint8_t { ShowAll = 0, NoBorder = 1, ExactFit = 2, NoScale = 3 };

// How carefully frames are drawn. Low draws aliased edges (each pixel wholly
// in or out) and unsmoothed bitmaps; the others anti-alias.
enum class Quality : uint8_t { Low, Medium, High, Best };

// Reads a whole movie file. Throws swf::Error when the bytes are not a movie
// the engine can read (bad signature, LZMA, truncated header, ...).
std::shared_ptr<const Movie> loadMovie(std::span<const uint8_t> bytes,
                                       std::shared_ptr<const ImageDecoder> decoder);
const MovieInfo& movieInfo(const Movie& movie);

class Player {
public:
    explicit Player(std::shared_ptr<const Movie> movie);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // One tick of the movie's frame clock: runs the next frame of every
    // playing timeline. The first frame is shown right after construction.
    void tick();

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

    const MovieInfo& info() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace swf
