#pragma once
// What a movie's header and first tags say about it as a whole.
#include "../Color.h"

namespace swf {

struct MovieInfo {
    int version = 0;
    bool compressed = false;
    int widthTwips = 0, heightTwips = 0;  // stage size, 20 twips a pixel
    double frameRate = 0;                 // frames a second (8.8 fixed in the file)
    int frameCount = 0;
    Rgba background{255, 255, 255, 255};  // the first SetBackgroundColor, white without
};

}  // namespace swf
