#include "Stage.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "ActionRunner.h"

namespace swf {

Stage::Stage(std::shared_ptr<const Movie> movie, Host* host)
    : movie_(std::move(movie)), host_(host) {
    root_.timeline = &movie_->root;
    root_.frame = 0;
    enterFrame(root_, 0);
    runActions();
}

void Stage::tick() {
    ++tick_;
    actionsThisTick_ = 0;
    advance(root_);
    restart_ = false;
    runActions();
}

void Stage::playMain() {
    if (!root_.playing && !loop_ && root_.frame + 1 >= root_.timeline->frameCount())
        restart_ = true;
    root_.playing = true;
}

void Stage::advance(DisplayObject& clip) {
    if (clip.timeline && clip.playing && clip.bornTick != tick_) {
        int count = clip.timeline->frameCount();
        bool isRoot = &clip == &root_;
        if (clip.frame + 1 < count) {
            enterFrame(clip, clip.frame + 1);
        } else if (isRoot && !loop_ && !restart_) {
            clip.playing = false;
        } else if (count > 1) {
            gotoFrame(clip, 0);
        }
    }
    // Children advance after their parent; ones made in this tick wait for the next.
    std::vector<std::pair<DisplayObject*, std::weak_ptr<bool>>> kids;
    kids.reserve(clip.children.size());
    for (auto& [depth, child] : clip.children) kids.emplace_back(child.get(), child->alive);
    for (auto& [child, alive] : kids)
        if (!alive.expired() && child->bornTick != tick_) advance(*child);
}

void Stage::enterFrame(DisplayObject& clip, int frame) {
    clip.frame = frame;
    for (const PlaceCommand& cmd : clip.timeline->frame(frame).commands) apply(clip, cmd);
    queueActions(clip, frame);
}

void Stage::queueActions(DisplayObject& clip, int frame) {
    for (std::span<const uint8_t> actions : clip.timeline->frame(frame).actions)
        if (queue_.size() < kMaxActionsPerTick) queue_.push_back({&clip, clip.alive, actions});
}

void Stage::gotoFrame(DisplayObject& clip, int frame) {
    if (!clip.timeline) return;
    frame = std::clamp(frame, 0, clip.timeline->frameCount() - 1);
    if (frame == clip.frame) return;
    if (frame > clip.frame) {
        for (int f = clip.frame + 1; f <= frame; ++f)
            for (const PlaceCommand& cmd : clip.timeline->frame(f).commands) apply(clip, cmd);
    } else {
        rebuild(clip, frame);
    }
    clip.frame = frame;
    queueActions(clip, frame);
}

void Stage::setProperties(DisplayObject& obj, const PlaceCommand& cmd) {
    if (cmd.matrix) obj.matrix = *cmd.matrix;
    if (cmd.cxform) obj.cxform = *cmd.cxform;
    if (cmd.ratio) obj.ratio = *cmd.ratio;
    if (cmd.name) obj.name = *cmd.name;
    if (cmd.clipDepth) obj.clipDepth = *cmd.clipDepth;
    if (cmd.visible) obj.visible = *cmd.visible;
    if (cmd.opaqueBackground) obj.opaqueBackground = cmd.opaqueBackground;
}

void Stage::countRemoved(const DisplayObject& obj) {
    instances_ -= std::min<size_t>(instances_, 1);
    *obj.alive = false;
    for (const auto& [depth, child] : obj.children) countRemoved(*child);
}

void Stage::apply(DisplayObject& clip, const PlaceCommand& cmd) {
    auto it = clip.children.find(cmd.depth);
    if (cmd.kind == PlaceCommand::Kind::Remove) {
        if (it != clip.children.end()) {
            countRemoved(*it->second);
            clip.children.erase(it);
        }
        return;
    }
    bool exists = it != clip.children.end();
    if (exists && cmd.move && (!cmd.character || *cmd.character == it->second->characterId)) {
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
        countRemoved(old);
    }
    setProperties(*obj, cmd);
    clip.children[cmd.depth] = std::move(obj);
}

void Stage::rebuild(DisplayObject& clip, int frame) {
    // What the display list holds at `frame` when played from the start.
    struct Wanted {
        uint16_t character = 0;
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
                if (cmd.character) it->second.character = *cmd.character;
                PlaceCommand& p = it->second.props;
                if (cmd.matrix) p.matrix = cmd.matrix;
                if (cmd.cxform) p.cxform = cmd.cxform;
                if (cmd.ratio) p.ratio = cmd.ratio;
                if (cmd.name) p.name = cmd.name;
                if (cmd.clipDepth) p.clipDepth = cmd.clipDepth;
                if (cmd.visible) p.visible = cmd.visible;
                if (cmd.opaqueBackground) p.opaqueBackground = cmd.opaqueBackground;
            } else if (it == wanted.end() && cmd.character) {
                wanted[cmd.depth] = Wanted{*cmd.character, cmd};
            }
        }
    }
    // Keep what stays (same character at the same depth), so sprites keep their state.
    for (auto it = clip.children.begin(); it != clip.children.end();) {
        auto w = wanted.find(it->first);
        if (w == wanted.end() || w->second.character != it->second->characterId) {
            countRemoved(*it->second);
            it = clip.children.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [depth, w] : wanted) {
        auto it = clip.children.find(depth);
        DisplayObject* obj = it != clip.children.end() ? it->second.get() : nullptr;
        if (!obj) {
            auto made = instantiate(clip, w.character, depth);
            if (!made) continue;
            obj = made.get();
            clip.children[depth] = std::move(made);
        }
        obj->matrix = w.props.matrix.value_or(Transform{});
        obj->cxform = w.props.cxform.value_or(ColorTransform{});
        obj->ratio = w.props.ratio.value_or(0);
        obj->name = w.props.name.value_or(std::string());
        obj->clipDepth = w.props.clipDepth.value_or(0);
        obj->visible = w.props.visible.value_or(true);
        obj->opaqueBackground = w.props.opaqueBackground;
    }
}

std::unique_ptr<DisplayObject> Stage::instantiate(DisplayObject& parent, uint16_t characterId,
                                                  int depth) {
    const Character* ch = movie_->character(characterId);
    if (!ch || parent.nesting + 1 > kMaxNesting || instances_ >= kMaxInstances) return nullptr;
    auto obj = std::make_unique<DisplayObject>();
    obj->character = ch;
    obj->characterId = characterId;
    obj->depth = depth;
    obj->parent = &parent;
    obj->nesting = parent.nesting + 1;
    obj->bornTick = tick_;
    ++instances_;
    if (ch->kind == CharacterKind::Sprite) {
        obj->timeline = &static_cast<const SpriteCharacter*>(ch)->timeline;
        enterFrame(*obj, 0);
    } else if (ch->kind == CharacterKind::Button) {
        // Buttons show their up state.
        for (const ButtonPart& part : static_cast<const ButtonCharacter*>(ch)->parts) {
            if (!part.up) continue;
            auto child = instantiate(*obj, part.character, part.depth);
            if (!child) continue;
            child->matrix = part.matrix;
            child->cxform = part.cxform;
            auto& slot = obj->children[part.depth];
            if (slot) countRemoved(*slot);
            slot = std::move(child);
        }
    }
    return obj;
}

void Stage::runActions() {
    for (size_t i = 0; i < queue_.size(); ++i) {
        QueuedActions q = queue_[i];
        if (q.alive.expired() || !*q.alive.lock()) continue;
        runActionBlock(*this, *q.clip, q.actions, actionsThisTick_);
    }
    queue_.clear();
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
            for (auto& [depth, child] : clip->children)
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
