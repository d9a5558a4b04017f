#pragma once
// The objects of a display list, one class per kind over a common base. The
// base holds what every placed object has (its character, depth, transform,
// colour transform, ratio, name, clip depth); containers (movie clips and
// buttons) hold a depth-ordered list of children.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "../BlendMode.h"
#include "../Color.h"
#include "../Geometry.h"
#include "../format/Filters.h"
#include "../movie/Characters.h"
#include "../text/TextFieldModel.h"
#include "Drawing.h"

namespace swf {

namespace avm1 {
class Object;
}
struct ClipActions;

enum class DisplayKind : uint8_t {
    MovieClip,
    Shape,
    MorphShape,
    Bitmap,
    StaticText,
    EditText,
    Button,
    Video,
};

class DisplayObject;
class Container;
class MovieClip;

// A reference a script or a queued action can keep: it answers null once its
// object has left the display list.
class DisplayHandle {
public:
    DisplayHandle() = default;
    DisplayObject* get() const {
        auto slot = slot_.lock();
        return slot ? *slot : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const DisplayHandle& other) const { return get() == other.get(); }

private:
    friend class DisplayObject;
    explicit DisplayHandle(std::weak_ptr<DisplayObject*> slot) : slot_(std::move(slot)) {}
    std::weak_ptr<DisplayObject*> slot_;
};

class DisplayObject {
public:
    DisplayObject(DisplayKind kind, const Character* character);
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    DisplayKind kind() const { return kind_; }
    // The dictionary entry this object shows; null for the movie's root and
    // for objects a script made from nothing.
    const Character* character() const { return character_; }
    uint16_t characterId() const { return character_ ? character_->id : 0; }

    DisplayHandle handle() const { return DisplayHandle(slot_); }
    // False once the object has left the display list; its handles then answer null.
    bool alive() const { return *slot_ != nullptr; }
    // Leaves the display list: this object and everything below it.
    virtual void detach() { *slot_ = nullptr; }
    // While a removed clip's unload handlers run, its handles answer it again
    // (revive), then not (DisplayObject::detach).
    void revive() { *slot_ = this; }

    virtual Container* asContainer() { return nullptr; }
    virtual const Container* asContainer() const { return nullptr; }
    virtual MovieClip* asClip() { return nullptr; }

    // What the object itself covers in its own space (twips), children
    // aside; empty when it draws nothing of its own.
    virtual Rect ownBounds() const { return {}; }
    // Everything its own drawing may touch (lines and outlines included);
    // nothing when that cannot be told beforehand.
    virtual std::optional<Rect> drawnBounds() const { return ownBounds(); }

    // The placement.
    int depth = 0;
    Transform matrix;
    ColorTransform cxform;
    uint16_t ratio = 0;
    std::string name;
    uint16_t clipDepth = 0;  // non-zero: a mask for the depths above it up to this one
    bool visible = true;
    std::optional<Rgba> opaqueBackground;  // filled behind the object's bounds
    // A script's scrollRect (pixels of the object's own space): only this
    // part shows, moved to the object's origin.
    std::optional<Rect> scrollRect;
    BlendMode blendMode = BlendMode::Normal;
    std::vector<Filter> filters;  // applied in order to the object drawn as a layer
    bool cacheAsBitmap = false;   // drawn as a picture of itself, kept between frames
    Container* parent = nullptr;
    int nesting = 0;  // how deep below the root
    // Made by a script (or moved by one), not by its parent's timeline:
    // timeline jumps leave it alone.
    bool placedByScript = false;
    int placeFrame = 0;     // the parent's frame whose timeline made this instance
    uint64_t bornTick = 0;  // timelines do not advance in the tick that made them
    // The script machine's object for this display object, made when a
    // script first reaches it; the machine's collector keeps it while placed.
    avm1::Object* scriptObject = nullptr;
    const ClipActions* clipActions = nullptr;  // onClipEvent handlers from the placement

private:
    DisplayKind kind_;
    const Character* character_;
    std::shared_ptr<DisplayObject*> slot_;
};

// Children by depth, lowest drawn first.
using ChildList = std::map<int, std::unique_ptr<DisplayObject>>;

class Container : public DisplayObject {
public:
    using DisplayObject::DisplayObject;
    Container* asContainer() override { return this; }
    const Container* asContainer() const override { return this; }
    void detach() override;

    ChildList children;
};

class MovieClip : public Container {
public:
    // `timeline` is the sprite's, or the movie's main timeline for the root.
    MovieClip(const Character* character, const Timeline* timeline)
        : Container(DisplayKind::MovieClip, character), timeline(timeline) {}
    MovieClip* asClip() override { return this; }
    Rect ownBounds() const override { return drawing.bounds(); }

    const Timeline* timeline;
    int frame = 0;  // 0-based
    bool playing = true;
    Drawing drawing;  // what scripts drew, under the children
};

// Which of its parts a button shows (the hit area is never shown).
enum class ButtonState : uint8_t { Up, Over, Down };

class Button : public Container {
public:
    explicit Button(const ButtonCharacter* button) : Container(DisplayKind::Button, button) {}
    ButtonState state = ButtonState::Up;
    const ButtonCharacter& button() const {
        return *static_cast<const ButtonCharacter*>(character());
    }
};

class Shape : public DisplayObject {
public:
    explicit Shape(const ShapeCharacter* shape) : DisplayObject(DisplayKind::Shape, shape) {}
    const ShapeCharacter& shape() const { return *static_cast<const ShapeCharacter*>(character()); }
    Rect ownBounds() const override { return shape().bounds; }
    std::optional<Rect> drawnBounds() const override { return shape().drawnBounds; }
};

class MorphShape : public DisplayObject {
public:
    explicit MorphShape(const MorphCharacter* morph)
        : DisplayObject(DisplayKind::MorphShape, morph) {}
    const MorphCharacter& morph() const { return *static_cast<const MorphCharacter*>(character()); }
    Rect ownBounds() const override;
    std::optional<Rect> drawnBounds() const override { return morph().drawnBounds; }
    // The shape at the current ratio, built once per ratio.
    const ShapeGeometry& geometry();

private:
    std::unique_ptr<ShapeGeometry> cache_;
    int cacheRatio_ = -1;
};

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(const BitmapCharacter* bitmap) : DisplayObject(DisplayKind::Bitmap, bitmap) {}
    const BitmapCharacter& bitmap() const {
        return *static_cast<const BitmapCharacter*>(character());
    }
    Rect ownBounds() const override;
};

class StaticText : public DisplayObject {
public:
    explicit StaticText(const TextCharacter* text) : DisplayObject(DisplayKind::StaticText, text) {}
    const TextCharacter& text() const { return *static_cast<const TextCharacter*>(character()); }
    Rect ownBounds() const override { return text().bounds; }
    // Glyph outlines may reach past the stated bounds.
    std::optional<Rect> drawnBounds() const override { return std::nullopt; }
};

// A text field: what it shows and how lives in its model, made from its
// DefineEditText record when first asked for (or empty for a field a script
// made), shared by the timeline, variable binding, scripts and the renderer.
class EditText : public DisplayObject {
public:
    explicit EditText(const EditTextCharacter* field)
        : DisplayObject(DisplayKind::EditText, field) {}
    // A field with no record: createTextField's.
    EditText() : DisplayObject(DisplayKind::EditText, nullptr) {
        model_ = std::make_unique<TextFieldModel>();
    }
    // The record; only for a field placed from the dictionary.
    const EditTextTag& field() const {
        return static_cast<const EditTextCharacter*>(character())->field;
    }
    TextFieldModel& model(const Movie& movie) {
        if (!model_) model_ = std::make_unique<TextFieldModel>(field(), movie);
        model_->setMovie(movie);  // a script's field finds the movie's fonts too
        return *model_;
    }
    Rect ownBounds() const override { return model_ ? model_->bounds : field().bounds; }

private:
    std::unique_ptr<TextFieldModel> model_;
};

class Video : public DisplayObject {
public:
    explicit Video(const VideoCharacter* stream) : DisplayObject(DisplayKind::Video, stream) {}
    const DefineVideoStreamTag& stream() const {
        return static_cast<const VideoCharacter*>(character())->stream;
    }
    Rect ownBounds() const override {
        return {0, 0, float(stream().width) * 20, float(stream().height) * 20};
    }
};

}  // namespace swf
