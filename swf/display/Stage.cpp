#include "Stage.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "../audio/SoundPlayer.h"
#include "../avm1/Machine.h"

namespace swf {

Stage::Stage(std::shared_ptr<const Movie> movie, Host* host, audio::SoundPlayer* sound)
    : movie_(std::move(movie)), host_(host), sound_(sound), root_(nullptr, &movie_->root) {
    machine_ = std::make_unique<avm1::Machine>(*this, movie_->info.version);
    executionList_.push_back(root_.handle());
    enterFrame(root_, 0);
    runActions();
}

Stage::~Stage() = default;

void Stage::setTime(int64_t microseconds) { timeMicroseconds_ = microseconds; }

void Stage::tick() {
    ++tick_;
    actionsThisTick_ = 0;
    machine_->tickStarted(timeMicroseconds_ / 1000);
    std::erase_if(executionList_, [](const DisplayHandle& h) { return !h; });
    // Enter-frame events run first, newest clip first.
    forEachClipNewestFirst([this](MovieClip& clip) {
        enqueue({clip.handle(), {}, clipEvents::EnterFrame});
    });
    runActions();
    // Timelines advance in execution order, newest clip first.
    std::vector<DisplayHandle> clips(executionList_.rbegin(), executionList_.rend());
    for (const DisplayHandle& h : clips)
        if (DisplayObject* obj = h.get(); obj && obj->bornTick != tick_) advance(*obj->asClip());
    restart_ = false;
    runActions();
    machine_->frameEnded();
    if (sound_) sound_->afterTick();
}

void Stage::stopAllSounds() {
    if (sound_) sound_->stopAll();
}

void Stage::playMain() {
    if (!root_.playing && !loop_ && root_.frame + 1 >= root_.timeline->frameCount())
        restart_ = true;
    root_.playing = true;
}

void Stage::handleInput(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::MouseMove:
            input_.mouseX = e.x;
            input_.mouseY = e.y;
            break;
        case InputEvent::Kind::MouseDown:
        case InputEvent::Kind::MouseUp:
            input_.mouseX = e.x;
            input_.mouseY = e.y;
            input_.buttons[size_t(e.button)] = e.kind == InputEvent::Kind::MouseDown;
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            if (e.keyCode > 0 && size_t(e.keyCode) < input_.keys.size())
                input_.keys[size_t(e.keyCode)] = e.kind == InputEvent::Kind::KeyDown;
            input_.lastKey = e.keyCode;
            break;
        case InputEvent::Kind::MouseWheel:
        case InputEvent::Kind::Text:
            break;
    }
}

void Stage::forEachClipNewestFirst(const std::function<void(MovieClip&)>& visit) {
    std::vector<DisplayHandle> clips(executionList_.rbegin(), executionList_.rend());
    for (const DisplayHandle& h : clips)
        if (DisplayObject* obj = h.get()) visit(*obj->asClip());
}

void Stage::advance(Container& container) {
    MovieClip* clip = container.asClip();
    if (clip && clip->playing && clip->bornTick != tick_) {
        int count = clip->timeline->frameCount();
        bool isRoot = clip == &root_;
        if (clip->frame + 1 < count) {
            enterFrame(*clip, clip->frame + 1);
        } else if (isRoot && !loop_ && !restart_) {
            clip->playing = false;
        } else if (count > 1) {
            gotoFrame(*clip, 0);
        }
    }
}

void Stage::enqueue(const QueuedActions& q) {
    if (queue_.size() >= kMaxActionsPerTick) return;
    // What a running script caused (a goto, a new clip) runs right after it.
    if (insertAt_ < queue_.size())
        queue_.insert(queue_.begin() + ptrdiff_t(insertAt_++), q);
    else
        queue_.push_back(q);
}

void Stage::enterFrame(MovieClip& clip, int frame) {
    clip.frame = frame;
    // The frame's own scripts run before those of the clips it places.
    queueActions(clip, frame);
    for (const PlaceCommand& cmd : clip.timeline->frame(frame).commands) apply(clip, cmd, frame);
    if (sound_) sound_->frameEntered(clip, frame, false);
}

void Stage::queueActions(MovieClip& clip, int frame) {
    // A sprite's initialising actions run once, before the frame's own actions.
    for (const FrameScript& script : clip.timeline->frame(frame).scripts)
        if (script.kind == FrameScript::Kind::DoInitAction &&
            std::find(initialized_.begin(), initialized_.end(), script.spriteId) ==
                initialized_.end()) {
            initialized_.push_back(script.spriteId);
            enqueue({clip.handle(), script.actions});
        }
    for (const FrameScript& script : clip.timeline->frame(frame).scripts)
        if (script.kind == FrameScript::Kind::DoAction) enqueue({clip.handle(), script.actions});
}

void Stage::runClipEvent(MovieClip& clip, uint32_t event) {
    DisplayHandle handle = clip.handle();
    if (clip.clipActions)
        for (const ClipAction& action : clip.clipActions->records)
            if ((action.events & event) && handle) machine_->runFrameScript(clip, action.actions);
    if (!handle) return;
    if (event == clipEvents::EnterFrame) machine_->callHandler(clip, "onEnterFrame");
    if (event == clipEvents::Load) machine_->callHandler(clip, "onLoad");
}

void Stage::removeChild(Container& parent, int depth) {
    auto it = parent.children.find(depth);
    if (it != parent.children.end()) remove(parent, it);
}

void Stage::swapDepths(Container& parent, int depth, int other) {
    if (depth == other) return;
    auto a = parent.children.find(depth);
    if (a == parent.children.end()) return;
    std::unique_ptr<DisplayObject> moving = std::move(a->second);
    parent.children.erase(a);
    auto b = parent.children.find(other);
    if (b != parent.children.end()) {
        std::unique_ptr<DisplayObject> displaced = std::move(b->second);
        parent.children.erase(b);
        displaced->depth = depth;
        displaced->placedByScript = true;
        parent.children[depth] = std::move(displaced);
    }
    moving->depth = other;
    moving->placedByScript = true;
    parent.children[other] = std::move(moving);
}

void Stage::gotoFrame(MovieClip& clip, int frame) {
    frame = std::clamp(frame, 0, clip.timeline->frameCount() - 1);
    if (frame == clip.frame) return;
    queueActions(clip, frame);
    if (frame > clip.frame) {
        for (int f = clip.frame + 1; f <= frame; ++f)
            for (const PlaceCommand& cmd : clip.timeline->frame(f).commands) apply(clip, cmd, f);
    } else {
        rebuild(clip, frame);
    }
    clip.frame = frame;
    if (sound_) sound_->frameEntered(clip, frame, true);
}

void Stage::setProperties(DisplayObject& obj, const PlaceCommand& cmd) {
    if (cmd.matrix) obj.matrix = *cmd.matrix;
    if (cmd.cxform) obj.cxform = *cmd.cxform;
    if (cmd.ratio) obj.ratio = *cmd.ratio;
    if (cmd.name) obj.name = *cmd.name;
    if (cmd.clipDepth) obj.clipDepth = *cmd.clipDepth;
    if (cmd.visible) obj.visible = *cmd.visible;
    if (cmd.opaqueBackground) obj.opaqueBackground = cmd.opaqueBackground;
    if (cmd.blendMode) obj.blendMode = drawnBlendMode(*cmd.blendMode);
    if (cmd.filters) obj.filters = *cmd.filters;
}

void Stage::countRemoved(const DisplayObject& obj) {
    instances_ -= std::min<size_t>(instances_, 1);
    if (const Container* c = obj.asContainer())
        for (const auto& [depth, child] : c->children) countRemoved(*child);
}

void Stage::place(Container& parent, std::unique_ptr<DisplayObject> obj) {
    auto& slot = parent.children[obj->depth];
    if (slot) {
        countRemoved(*slot);
        slot->detach();
    }
    slot = std::move(obj);
}

void Stage::remove(Container& parent, ChildList::iterator it) {
    countRemoved(*it->second);
    it->second->detach();
    parent.children.erase(it);
}

void Stage::apply(MovieClip& clip, const PlaceCommand& cmd, int frame) {
    auto it = clip.children.find(cmd.depth);
    // What a script placed or moved is no longer the timeline's to change.
    if (it != clip.children.end() && it->second->placedByScript) return;
    if (cmd.kind == PlaceCommand::Kind::Remove) {
        if (it != clip.children.end()) remove(clip, it);
        return;
    }
    bool exists = it != clip.children.end();
    if (exists && cmd.move && (!cmd.character || *cmd.character == it->second->characterId())) {
        setProperties(*it->second, cmd);
        return;
    }
    if (!cmd.character || (exists && !cmd.move)) return;  // nothing to place, or the depth is taken
    auto obj = instantiate(clip, *cmd.character, cmd.depth);
    if (!obj) return;
    if (exists) {
        // Replacing the character keeps the placement's other properties.
        const DisplayObject& old = *it->second;
        obj->matrix = old.matrix;
        obj->cxform = old.cxform;
        obj->ratio = old.ratio;
        obj->name = old.name;
        obj->clipDepth = old.clipDepth;
        obj->visible = old.visible;
        obj->opaqueBackground = old.opaqueBackground;
        obj->blendMode = old.blendMode;
        obj->filters = old.filters;
    }
    setProperties(*obj, cmd);
    // Unnamed instances get the player's default names.
    if (obj->name.empty()) obj->name = "instance" + std::to_string(++unnamedInstances_);
    obj->placeFrame = frame;
    if (cmd.clipActions && obj->asClip()) {
        obj->clipActions = &*cmd.clipActions;
        enqueue({obj->handle(), {}, clipEvents::Load});
    }
    place(clip, std::move(obj));
}

void Stage::rebuild(MovieClip& clip, int frame) {
    // What the display list holds at `frame` when played from the start.
    struct Wanted {
        uint16_t character = 0;
        int placeFrame = 0;  // where this instance was made
        PlaceCommand props;
    };
    std::map<int, Wanted> wanted;
    for (int f = 0; f <= frame; ++f) {
        for (const PlaceCommand& cmd : clip.timeline->frame(f).commands) {
            auto it = wanted.find(cmd.depth);
            if (cmd.kind == PlaceCommand::Kind::Remove) {
                if (it != wanted.end()) wanted.erase(it);
                continue;
            }
            if (it != wanted.end() && cmd.move) {
                if (cmd.character && *cmd.character != it->second.character) {
                    // A new instance: it starts from the old one's placement.
                    it->second.character = *cmd.character;
                    it->second.placeFrame = f;
                }
                PlaceCommand& p = it->second.props;
                if (cmd.matrix) p.matrix = cmd.matrix;
                if (cmd.cxform) p.cxform = cmd.cxform;
                if (cmd.ratio) p.ratio = cmd.ratio;
                if (cmd.name) p.name = cmd.name;
                if (cmd.clipDepth) p.clipDepth = cmd.clipDepth;
                if (cmd.visible) p.visible = cmd.visible;
                if (cmd.opaqueBackground) p.opaqueBackground = cmd.opaqueBackground;
                if (cmd.blendMode) p.blendMode = cmd.blendMode;
                if (cmd.filters) p.filters = cmd.filters;
            } else if (it == wanted.end() && cmd.character) {
                wanted[cmd.depth] = Wanted{*cmd.character, f, cmd};
            }
        }
    }
    // Timeline children that are the same instance (the same character placed
    // at the same depth in the same frame) are kept, so sprites keep their
    // state; an instance placed after `frame` is a new one there. What a
    // script placed is left alone.
    for (auto it = clip.children.begin(); it != clip.children.end();) {
        if (it->second->placedByScript) {
            ++it;
            continue;
        }
        auto w = wanted.find(it->first);
        if (w == wanted.end() || w->second.character != it->second->characterId() ||
            w->second.placeFrame != it->second->placeFrame) {
            auto gone = it++;
            remove(clip, gone);
        } else {
            ++it;
        }
    }
    for (auto& [depth, w] : wanted) {
        auto it = clip.children.find(depth);
        DisplayObject* obj = it != clip.children.end() ? it->second.get() : nullptr;
        if (obj && obj->placedByScript) continue;
        if (!obj) {
            auto made = instantiate(clip, w.character, depth);
            if (!made) continue;
            made->placeFrame = w.placeFrame;
            obj = made.get();
            place(clip, std::move(made));
        }
        obj->matrix = w.props.matrix.value_or(Transform{});
        obj->cxform = w.props.cxform.value_or(ColorTransform{});
        obj->ratio = w.props.ratio.value_or(0);
        obj->name = w.props.name.value_or(std::string());
        obj->clipDepth = w.props.clipDepth.value_or(0);
        obj->visible = w.props.visible.value_or(true);
        obj->opaqueBackground = w.props.opaqueBackground;
        obj->blendMode = drawnBlendMode(w.props.blendMode.value_or(BlendMode::Normal));
        obj->filters = w.props.filters.value_or(std::vector<Filter>{});
    }
}

std::unique_ptr<DisplayObject> Stage::instantiate(Container& parent, uint16_t characterId,
                                                  int depth) {
    const Character* ch = movie_->character(characterId);
    if (!ch || parent.nesting + 1 > kMaxNesting || instances_ >= kMaxInstances) return nullptr;
    std::unique_ptr<DisplayObject> obj;
    switch (ch->kind) {
        case CharacterKind::Shape:
            obj = std::make_unique<Shape>(static_cast<const ShapeCharacter*>(ch));
            break;
        case CharacterKind::Morph:
            obj = std::make_unique<MorphShape>(static_cast<const MorphCharacter*>(ch));
            break;
        case CharacterKind::Bitmap:
            obj = std::make_unique<Bitmap>(static_cast<const BitmapCharacter*>(ch));
            break;
        case CharacterKind::Text:
            obj = std::make_unique<StaticText>(static_cast<const TextCharacter*>(ch));
            break;
        case CharacterKind::Sprite:
            obj =
                std::make_unique<MovieClip>(ch, &static_cast<const SpriteCharacter*>(ch)->timeline);
            break;
        case CharacterKind::Button:
            obj = std::make_unique<Button>(static_cast<const ButtonCharacter*>(ch));
            break;
        case CharacterKind::EditText:
            obj = std::make_unique<EditText>(static_cast<const EditTextCharacter*>(ch));
            break;
        case CharacterKind::Video:
            obj = std::make_unique<Video>(static_cast<const VideoCharacter*>(ch));
            break;
        default:
            return nullptr;  // fonts and other definitions are not placed
    }
    obj->depth = depth;
    obj->parent = &parent;
    obj->nesting = parent.nesting + 1;
    obj->bornTick = tick_;
    ++instances_;
    if (MovieClip* clip = obj->asClip()) {
        executionList_.push_back(clip->handle());
        enterFrame(*clip, 0);
    } else if (obj->kind() == DisplayKind::Button) {
        // Buttons show their up state.
        auto& button = static_cast<Button&>(*obj);
        for (const ButtonPart& part : button.button().parts) {
            if (!part.up) continue;
            auto child = instantiate(button, part.character, part.depth);
            if (!child) continue;
            child->matrix = part.matrix;
            child->cxform = part.cxform;
            place(button, std::move(child));
        }
    }
    return obj;
}

DisplayObject* Stage::attach(Container& parent, uint16_t characterId, int depth, std::string name) {
    auto obj = instantiate(parent, characterId, depth);
    if (!obj) return nullptr;
    obj->name = std::move(name);
    obj->placedByScript = true;
    DisplayObject* placed = obj.get();
    place(parent, std::move(obj));
    return placed;
}

void Stage::runActions() {
    for (size_t i = 0; i < queue_.size(); ++i) {
        QueuedActions q = queue_[i];
        insertAt_ = i + 1;
        DisplayObject* clip = q.clip.get();
        if (!clip) continue;
        if (q.event)
            runClipEvent(*clip->asClip(), q.event);
        else
            machine_->runFrameScript(*clip->asClip(), q.actions);
    }
    queue_.clear();
    insertAt_ = SIZE_MAX;
}

namespace {

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

DisplayObject* Stage::resolvePath(DisplayObject& from, const std::string& path) {
    DisplayObject* clip = &from;
    size_t i = 0;
    if (!path.empty() && path[0] == '/') {
        clip = &root_;
        i = 1;
    }
    while (i < path.size() && clip) {
        size_t end = path.find_first_of("/.:", i);
        if (end == std::string::npos) end = path.size();
        // ".." is a parent step written with dots.
        if (path.compare(i, 2, "..") == 0) end = i + 2;
        std::string part = path.substr(i, end - i);
        i = end + 1;
        if (part.empty() || part == "this") continue;
        if (part == ".." || sameName(part, "_parent")) {
            clip = clip->parent;
        } else if (sameName(part, "_root") || sameName(part, "_level0")) {
            clip = &root_;
        } else {
            DisplayObject* found = nullptr;
            Container* container = clip->asContainer();
            if (!container) return nullptr;
            for (auto& [depth, child] : container->children)
                if (sameName(child->name, part)) {
                    found = child.get();
                    break;
                }
            clip = found;
        }
    }
    return clip;
}

}  // namespace swf
