#include "engine/layer.h"

#include "engine/scene_graph_host.h"

namespace engine {

std::unique_ptr<Layer> Layer::create() { return engine::create<Layer>(); }

bool Layer::init() {
    setContentSize(sceneGraphHost().windowSize());
    setAnchor({0.5f, 0.5f});
    return true;
}

Affine Layer::nodeToParentTransform() const {
    // The position is the lower-left corner; rotation and scale turn about the anchor
    // point of the content (the window centre by default).
    const Size size = contentSize();
    const Vec2 pivot{anchor().x * size.width, anchor().y * size.height};
    const Vec2 at = position() + pivot;
    return Affine::translation(at.x, at.y) * Affine::rotation(rotation()) *
           Affine::scaling(scaleX(), scaleY()) * Affine::translation(-pivot.x, -pivot.y);
}

bool Layer::onTouchBegan(const Touch&) { return false; }
void Layer::onTouchMoved(const Touch&) {}
void Layer::onTouchEnded(const Touch&) {}
void Layer::onTouchCancelled(const Touch&) {}
void Layer::onKeyReleased(KeyCode) {}

void Layer::listenToTouches() { hasTouchListener_ = true; }

void Layer::listenToKeys() { hasKeyListener_ = true; }

}  // namespace engine
