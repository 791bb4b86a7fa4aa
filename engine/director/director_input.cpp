// Input delivery: one-by-one touch listeners at scene-graph priority with claiming,
// key releases to every key listener, host overlays taking everything, and nothing
// at all during a fade.

#include <algorithm>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace engine {

void Director::removeListeners(Node* node) {
    // Listeners are found by walking the tree; only a claim can outlive its layer.
    if (!node) return;
    std::erase_if(claims_, [node](const auto& claim) { return static_cast<Node*>(claim.second) == node; });
}

void Director::collectListeners(Node& node, std::vector<Layer*>& out, bool touch) const {
    // Reverse drawing order: children at z >= 0 last-drawn first, then the node
    // itself, then the children below it.
    const auto& children = node.children();
    std::size_t below = 0;
    while (below < children.size() && children[below]->zOrder() < 0) ++below;
    for (std::size_t i = children.size(); i > below; --i) collectListeners(*children[i - 1], out, touch);
    if (touch ? node.hasTouchListener_ : node.hasKeyListener_) {
        if (auto* layer = dynamic_cast<Layer*>(&node)) out.push_back(layer);
    }
    for (std::size_t i = below; i > 0; --i) collectListeners(*children[i - 1], out, touch);
}

bool Director::inputBlocked() const { return isInFade(); }

void Director::touchBegan(int id, Vec2 pixel) {
    DispatchScope scope(*this);
    // The id begins again while claimed: the system lost that finger's end, so the
    // layer that held it hears a cancel before anyone hears the new touch.
    if (auto held = claims_.find(id); held != claims_.end()) {
        Layer* claimer = held->second;
        claims_.erase(held);
        if (claimer->isRunning()) claimer->onTouchCancelled(Touch{id, {}});
    }
    const Touch touch{id, pixelToCanvas(pixel)};
    if (!overlays_.empty()) {
        Layer* top = overlays_.back().get();
        if (top->onTouchBegan(touch)) claims_[id] = top;
        return;
    }
    if (inputBlocked() || !running_) return;
    std::vector<Layer*> listeners;
    collectListeners(*running_, listeners, true);
    for (Layer* l : listeners) {
        // An earlier listener's callback may have removed this one.
        if (!l->isRunning()) continue;
        if (l->onTouchBegan(touch)) {
            claims_[id] = l;
            break;
        }
    }
}

Layer* Director::takeClaimer(int id, bool finishes) {
    auto it = claims_.find(id);
    if (it == claims_.end()) return nullptr;
    Layer* claimer = it->second;
    if (finishes) claims_.erase(it);
    // Not during a fade, and not to the scene while an overlay is up.
    const bool allowed = overlays_.empty() ? !inputBlocked() : claimer == overlays_.back().get();
    return allowed && claimer->isRunning() ? claimer : nullptr;
}

void Director::touchMoved(int id, Vec2 pixel) {
    DispatchScope scope(*this);
    if (Layer* l = takeClaimer(id, false)) l->onTouchMoved(Touch{id, pixelToCanvas(pixel)});
}

void Director::touchEnded(int id, Vec2 pixel) {
    DispatchScope scope(*this);
    if (Layer* l = takeClaimer(id, true)) l->onTouchEnded(Touch{id, pixelToCanvas(pixel)});
}

void Director::touchCancelled(int id) {
    DispatchScope scope(*this);
    if (Layer* l = takeClaimer(id, true)) l->onTouchCancelled(Touch{id, {}});
}

void Director::cancelClaimedTouches() {
    if (claims_.empty()) return;
    std::vector<int> ids;
    for (const auto& claim : claims_) ids.push_back(claim.first);
    DispatchScope scope(*this);
    for (int id : ids) {
        auto it = claims_.find(id);
        if (it == claims_.end()) continue;  // a cancel callback may have ended it
        Layer* claimer = it->second;
        claims_.erase(it);
        if (claimer->isRunning()) claimer->onTouchCancelled(Touch{id, {}});
    }
}

void Director::keyReleased(KeyCode key) {
    DispatchScope scope(*this);
    if (!overlays_.empty()) {
        overlays_.back()->onKeyReleased(key);
        return;
    }
    if (inputBlocked() || !running_) return;
    std::vector<Layer*> listeners;
    collectListeners(*running_, listeners, false);
    for (Layer* l : listeners) {
        if (l->isRunning()) l->onKeyReleased(key);
    }
}

}  // namespace engine
