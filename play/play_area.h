#pragma once
// Stand-in until the real screen lands: an empty screen whose back key leads on.

#include <memory>

#include "engine/layer.h"
#include "engine/scene.h"

class PlayArea : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<PlayArea> create();
    bool init() override;
    bool onTouchBegan(const engine::Touch&) override { return true; }
    void onKeyReleased(engine::KeyCode key) override;
};
