#pragma once
// A bitmap a script shows with attachBitmap. It draws a BitmapData's pixels
// through a shared image, so later changes to them show, and owns the
// character it draws (no movie holds one for it).
#include <memory>

#include "DisplayObject.h"

namespace swf {

namespace detail {
// Built before Bitmap so that Bitmap can point at the character.
struct OwnedBitmapCharacter {
    std::shared_ptr<BitmapCharacter> owned;
};
}  // namespace detail

class ScriptBitmap : private detail::OwnedBitmapCharacter, public Bitmap {
public:
    explicit ScriptBitmap(std::shared_ptr<const Image> image)
        : OwnedBitmapCharacter{characterFor(std::move(image))}, Bitmap(owned.get()) {}

private:
    static std::shared_ptr<BitmapCharacter> characterFor(std::shared_ptr<const Image> image) {
        auto c = std::make_shared<BitmapCharacter>();
        c->image = std::move(image);
        return c;
    }
};

}  // namespace swf
