#pragma once
// A scene of count sprites, each repeating a sequence of a move, a scale and a turn, laid
// out on a grid over the 1024 x 768 canvas; shared by the update and draw growth runs.

#include <memory>
#include <string>

#include "engine/action.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace bench {

// The sizes the growth runs and their plot use.
inline constexpr int kGrowthCounts[] = {10, 100, 1000, 10000};

inline std::unique_ptr<engine::Scene> animatedSprites(int count, const std::string& picture) {
    namespace act = engine::actions;
    auto scene = engine::Scene::create();
    auto* layer = scene->add(engine::Layer::create());
    for (int i = 0; i < count; ++i) {
        auto sprite = engine::Sprite::create(picture);
        const float x = static_cast<float>((i * 37) % 1000) + 12.0f;
        const float y = static_cast<float>((i * 53) % 740) + 14.0f;
        sprite->setPosition(x, y);
        // Different lengths per sprite so the cycles do not all turn over on one frame.
        const float d = 0.2f + 0.01f * static_cast<float>(i % 17);
        sprite->runAction(act::repeatForever(act::sequenceOf(act::moveTo(d, {x + 40.0f, y + 20.0f}),
                                                             act::scaleTo(d, 1.5f, 0.75f),
                                                             act::rotateTo(d, 180.0f))));
        layer->add(std::move(sprite));
    }
    return scene;
}

}  // namespace bench
