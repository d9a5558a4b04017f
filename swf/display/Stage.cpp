#include "Stage.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "../audio/SoundPlayer.h"
#include "../avm1/ClipProperties.h"
#include "../avm1/Machine.h"
#include "../avm1/builtins/TextScripting.h"
#include "Interaction.h"

namespace swf {

const Host& Stage::host() const {
    struct SystemOnly : Host {
        std::optional<Image> decodeJpeg(std::span<const uint8_t>) const override { return {}; }
        std::optional<Image> decodePng(std::span<const uint8_t>) const override { return {}; }
    };
    static const SystemOnly systemOnly;
    if (host_) return *host_;
    return systemOnly;
}

Stage::Stage(std::shared_ptr<const Movie> movie, Host* host, audio::SoundPlayer* sound)
    : movie_(std::move(movie)), host_(host), sound_(sound), root_(nullptr, &movie_->root) {
    machine_ = std::make_unique<avm1::Machine>(*this, movie_->info.version);
    interaction_ = std::make_unique<Interaction>(*this);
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
    // Each clip, newest first, queues its enter-frame event and then
    // advances its timeline.
    std::vector<DisplayHandle> clips(executionList_.rbegin(), executionList_.rend());
    for (const DisplayHandle& h : clips) {
        if (DisplayObject* obj = h.get()) enqueue({obj->handle(), {}, clipEvents::EnterFrame});
        if (DisplayObject* obj = h.get(); obj && obj->bornTick != tick_) advance(*obj->asClip());
    }
    restart_ = false;
    runActions();
    machine_->frameEnded();
    avm1::syncBoundFields(*machine_);
    interaction_->afterTick();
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
            if (e.keyCode > 0 && size_t(e.keyCode) < input_.keys.size()) {
                bool down = e.kind == InputEvent::Kind::KeyDown;
                if (down && !input_.keys[size_t(e.keyCode)])
                    input_.toggled[size_t(e.keyCode)] = !input_.toggled[size_t(e.keyCode)];
                input_.keys[size_t(e.keyCode)] = down;
            }
            input_.lastKey = e.keyCode;
            input_.lastCharacter = e.character;
            break;
        case InputEvent::Kind::MouseWheel:
        case InputEvent::Kind::Text:
            break;
    }
    interaction_->handle(e);
    avm1::editFocusedField(*machine_, e);
}

void Stage::setButtonState(Button& button, ButtonState state) {
    if (button.state == state) return;
    button.state = state;
    auto shows = [state](const ButtonPart& part) {
        return state == ButtonState::Up     ? part.up
               : state == ButtonState::Over ? part.over
                                            : part.down;
    };
    std::map<int, const ButtonPart*> wanted;
    for (const ButtonPart& part : button.button().parts)
        if (shows(part)) wanted[part.depth] = &part;
    for (auto it = button.children.begin(); it != button.children.end();) {
        auto w = wanted.find(it->first);
        if (w == wanted.end() || w->second->character != it->second->characterId()) {
            auto gone = it++;
            remove(button, gone);
        } else {
            ++it;
        }
    }
    for (auto& [depth, part] : wanted)
        if (!button.children.count(depth)) placeButtonPart(button, *part);
}

std::string Stage::nextDefaultName(uint16_t characterId) {
    // Shapes, static text and the like have no names scripts could use.
    const Character* ch = movie_->character(characterId);
    if (!ch || (ch->kind != CharacterKind::Sprite && ch->kind != CharacterKind::Button &&
                ch->kind != CharacterKind::EditText))
        return {};
    return "instance" + std::to_string(++unnamedInstances_);
}

void Stage::placeButtonPart(Button& button, const ButtonPart& part) {
    // Named as made, before anything the part holds.
    std::string name = nextDefaultName(part.character);
    auto child = instantiate(button, part.character, part.depth);
    if (!child) return;
    child->name = name;
    child->matrix = part.matrix;
    child->cxform = part.cxform;
    place(button, std::move(child));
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
        // A movie whose loading stopped early waits at its last loaded frame.
        if (!clip->timeline->complete && clip->frame + 1 >= int(clip->timeline->frames.size()))
            return;
        if (clip->frame + 1 < count) {
            enterFrame(*clip, clip->frame + 1);
        } else if (isRoot && !loop_ && !restart_) {
            clip->playing = false;
        } else if (count > 1) {
            gotoFrame(*clip, 0);
        }
    }
}

void Stage::enqueue(const QueuedActions& q, Priority priority) {
    if (priority != Priority::Normal) {
        auto& early = early_[size_t(priority)];
        if (early.size() < kMaxActionsPerTick) early.push_back(q);
        return;
    }
    if (queuedThisTick_ >= kMaxActionsPerTick) return;
    ++queuedThisTick_;
    // What a running script causes (a goto's frame, a new clip's first
    // frame) waits behind everything already queued.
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
            enqueue({clip.handle(), script.actions}, Priority::Init);
        }
    for (const FrameScript& script : clip.timeline->frame(frame).scripts)
        if (script.kind == FrameScript::Kind::DoAction) enqueue({clip.handle(), script.actions});
}

void Stage::runClipEvent(MovieClip& clip, uint32_t event) {
    DisplayHandle handle = clip.handle();
    auto there = [&] { return bool(handle); };
    if (event == clipEvents::Construct) avm1::applyRegisteredClass(*machine_, clip, false);
    if (clip.clipActions)
        for (const ClipAction& action : clip.clipActions->records)
            if ((action.events & event) && there()) machine_->runFrameScript(clip, action.actions);
    if (!there()) return;
    switch (event) {
        case clipEvents::Construct:
            avm1::applyRegisteredClass(*machine_, clip, true);
            break;
        case clipEvents::EnterFrame:
            machine_->callHandler(clip, "onEnterFrame");
            break;
        case clipEvents::Load:
            machine_->callHandler(clip, "onLoad");
            break;
        case clipEvents::Unload:
            machine_->callHandler(clip, "onUnload");
            break;
        case clipEvents::Data:
            machine_->callHandler(clip, "onData");
            break;
        default:
            break;
    }
}

void Stage::retire(std::unique_ptr<DisplayObject> obj) {
    countRemoved(*obj);
    if (interaction_) interaction_->dropFocusWithin(*obj);
    obj->detach();
    std::function<void(DisplayObject&)> visit = [&](DisplayObject& o) {
        if (MovieClip* clip = o.asClip()) {
            bool handlers =
                (clip->clipActions && (clip->clipActions->allEvents & clipEvents::Unload)) ||
                clip->scriptObject;
            if (handlers) enqueue({{}, {}, clipEvents::Unload, clip});
        }
        if (Container* c = o.asContainer())
            for (auto& [depth, child] : c->children) visit(*child);
    };
    visit(*obj);
    // Kept to the end of the actions, so a parent pointer of anything
    // removed meanwhile stays good.
    leaving_.push_back(std::move(obj));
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
    if (frame > clip.frame) {
        // The frames passed over place their clips before the target frame's
        // scripts are queued; the target frame's scripts go before its own.
        for (int f = clip.frame + 1; f < frame; ++f)
            for (const PlaceCommand& cmd : clip.timeline->frame(f).commands) apply(clip, cmd, f);
        queueActions(clip, frame);
        for (const PlaceCommand& cmd : clip.timeline->frame(frame).commands)
            apply(clip, cmd, frame);
    } else {
        queueActions(clip, frame);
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
    if (cmd.cacheAsBitmap) obj.cacheAsBitmap = *cmd.cacheAsBitmap;
}

void Stage::countRemoved(const DisplayObject& obj) {
    instances_ -= std::min<size_t>(instances_, 1);
    if (const Container* c = obj.asContainer())
        for (const auto& [depth, child] : c->children) countRemoved(*child);
}

void Stage::place(Container& parent, std::unique_ptr<DisplayObject> obj) {
    auto& slot = parent.children[obj->depth];
    std::unique_ptr<DisplayObject> old = std::move(slot);
    slot = std::move(obj);
    if (old) retire(std::move(old));
}

void Stage::remove(Container& parent, ChildList::iterator it) {
    std::unique_ptr<DisplayObject> gone = std::move(it->second);
    parent.children.erase(it);
    retire(std::move(gone));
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
    if (!cmd.character) return;  // nothing to place
    if (exists && !cmd.move) {
        // The player's debugging output tells of a placement on a taken depth.
        trace("Warning: Failed to place object at depth " + std::to_string(cmd.depth) + ".");
        return;
    }
    const ClipActions* actions = cmd.clipActions ? &*cmd.clipActions : nullptr;
    // Unnamed instances get the player's default names, counted as they are
    // made: before anything they hold.
    std::string defaultName;
    if (!exists && !cmd.name) defaultName = nextDefaultName(*cmd.character);
    auto obj = instantiate(clip, *cmd.character, cmd.depth, actions, true);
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
    if (obj->name.empty()) obj->name = defaultName;
    obj->placeFrame = frame;
    if (obj->asClip()) enqueue({obj->handle(), {}, clipEvents::Load});
    place(clip, std::move(obj));
}

void Stage::rebuild(MovieClip& clip, int frame) {
    // What the display list holds at `frame` when played from the start.
    struct Wanted {
        uint16_t character = 0;
        int placeFrame = 0;  // where this instance was made
        PlaceCommand props;
        const ClipActions* actions = nullptr;  // of the placement that made it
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
                    it->second.actions = cmd.clipActions ? &*cmd.clipActions : nullptr;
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
                wanted[cmd.depth] =
                    Wanted{*cmd.character, f, cmd, cmd.clipActions ? &*cmd.clipActions : nullptr};
            }
        }
    }
    // Timeline children that are the same instance (the same character placed
    // at the same depth in the same frame) are kept, so sprites keep their
    // state; an instance placed after `frame` is a new one there. What a
    // script placed is left alone, unless it sits among the timeline's depths.
    for (auto it = clip.children.begin(); it != clip.children.end();) {
        if (it->second->placedByScript) {
            if (it->first < kFirstScriptDepth) {
                auto gone = it++;
                remove(clip, gone);
            } else {
                ++it;
            }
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
        std::string defaultName;
        if (!obj) {
            if (!w.props.name) defaultName = nextDefaultName(w.character);
            auto made = instantiate(clip, w.character, depth, w.actions, true);
            if (!made) continue;
            made->placeFrame = w.placeFrame;
            obj = made.get();
            if (made->asClip()) enqueue({made->handle(), {}, clipEvents::Load});
            place(clip, std::move(made));
        }
        obj->matrix = w.props.matrix.value_or(Transform{});
        obj->cxform = w.props.cxform.value_or(ColorTransform{});
        obj->ratio = w.props.ratio.value_or(0);
        if (w.props.name)
            obj->name = *w.props.name;
        else if (!defaultName.empty())
            obj->name = std::move(defaultName);
        obj->clipDepth = w.props.clipDepth.value_or(0);
        obj->visible = w.props.visible.value_or(true);
        obj->opaqueBackground = w.props.opaqueBackground;
        obj->blendMode = drawnBlendMode(w.props.blendMode.value_or(BlendMode::Normal));
        obj->filters = w.props.filters.value_or(std::vector<Filter>{});
    }
}

std::unique_ptr<DisplayObject> Stage::instantiate(Container& parent, uint16_t characterId,
                                                  int depth, const ClipActions* clipActions,
                                                  bool fromTimeline) {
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
        clip->clipActions = clipActions;
        // Queued before its children's, so a parent is constructed first.
        if (fromTimeline) {
            if (clipActions && (clipActions->allEvents & clipEvents::Initialize))
                enqueue({clip->handle(), {}, clipEvents::Initialize}, Priority::Init);
            enqueue({clip->handle(), {}, clipEvents::Construct}, Priority::Construct);
        }
        enterFrame(*clip, 0);
    } else if (obj->kind() == DisplayKind::Button) {
        // Buttons show their up state.
        auto& button = static_cast<Button&>(*obj);
        for (const ButtonPart& part : button.button().parts)
            if (part.up) placeButtonPart(button, part);
    }
    return obj;
}

DisplayObject* Stage::attach(Container& parent, uint16_t characterId, int depth, std::string name,
                             const ClipActions* clipActions) {
    auto obj = instantiate(parent, characterId, depth, clipActions);
    if (!obj) return nullptr;
    obj->name = std::move(name);
    obj->placedByScript = true;
    if (obj->asClip()) enqueue({obj->handle(), {}, clipEvents::Load});
    DisplayObject* placed = obj.get();
    place(parent, std::move(obj));
    return placed;
}

DisplayObject* Stage::adopt(Container& parent, std::unique_ptr<DisplayObject> obj, int depth,
                            std::string name) {
    if (!obj || parent.nesting + 1 > kMaxNesting || instances_ >= kMaxInstances) return nullptr;
    obj->depth = depth;
    obj->parent = &parent;
    obj->nesting = parent.nesting + 1;
    obj->bornTick = tick_;
    obj->name = std::move(name);
    obj->placedByScript = true;
    ++instances_;
    DisplayObject* placed = obj.get();
    place(parent, std::move(obj));
    return placed;
}

DeviceFonts& Stage::deviceFonts() {
    if (!deviceFonts_) deviceFonts_ = std::make_unique<DeviceFonts>(host_);
    return *deviceFonts_;
}

DisplayObject* Stage::attachEmpty(Container& parent, int depth, std::string name) {
    static const Timeline kEmpty{{Frame{}}, 1, {}, {}, {}};
    if (parent.nesting + 1 > kMaxNesting || instances_ >= kMaxInstances) return nullptr;
    auto clip = std::make_unique<MovieClip>(nullptr, &kEmpty);
    clip->depth = depth;
    clip->parent = &parent;
    clip->nesting = parent.nesting + 1;
    clip->bornTick = tick_;
    clip->name = std::move(name);
    clip->placedByScript = true;
    ++instances_;
    executionList_.push_back(clip->handle());
    DisplayObject* placed = clip.get();
    place(parent, std::move(clip));
    return placed;
}

void Stage::runActions() {
    // Fields placed since the last scripts give their variables their text.
    if (!queue_.empty()) avm1::syncBoundFields(*machine_);
    for (;;) {
        QueuedActions q;
        if (!early_[0].empty()) {
            q = early_[0].front();
            early_[0].pop_front();
        } else if (!early_[1].empty()) {
            q = early_[1].front();
            early_[1].pop_front();
        } else if (!queue_.empty()) {
            q = std::move(queue_.front());
            queue_.pop_front();
        } else {
            break;
        }
        MovieClip* clip = q.leaving;
        if (!clip) {
            DisplayObject* obj = q.clip.get();
            clip = obj ? obj->asClip() : nullptr;
        }
        if (!clip) continue;
        if (q.leaving) clip->revive();
        if (q.event)
            runClipEvent(*clip, q.event);
        else
            machine_->runFrameScript(*clip, q.actions);
        if (q.leaving) clip->DisplayObject::detach();
    }
    queue_.clear();
    queuedThisTick_ = 0;
    leaving_.clear();
}

}  // namespace swf
