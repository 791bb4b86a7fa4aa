#include "engine/scene.h"

#include "engine/scene_graph_host.h"

namespace engine {

std::unique_ptr<Scene> Scene::create() { return engine::create<Scene>(); }

bool Scene::init() {
    // The scene's space is the canvas itself: anchored at its lower-left corner.
    setContentSize(sceneGraphHost().windowSize());
    setAnchor({0.0f, 0.0f});
    return true;
}

}  // namespace engine
