#pragma once
// Every screen is one layer in a scene of its own. The scene is built only whole: when
// the layer cannot be made the factory gives null and says which screen failed, and
// the director keeps the scene that runs instead of switching to an empty one.

#include <memory>
#include <string>

#include "engine/scene.h"
#include "engine/services.h"

template <class ScreenLayer>
std::unique_ptr<engine::Scene> sceneHolding(const char* screenName) {
    auto scene = engine::Scene::create();
    auto layer = ScreenLayer::create();
    if (!scene || !layer) {
        engine::log().error(std::string("cannot build the ") + screenName + " scene");
        return nullptr;
    }
    scene->add(std::move(layer));
    return scene;
}
