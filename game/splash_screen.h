#pragma once
// The first scene: one full-window picture for half a second, then the main menu.
// It cannot be skipped or left, and it takes no keys.

#include <memory>

#include "engine/layer.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sprite.h"

class SplashScreen : public engine::Layer {
public:
    static constexpr float kShowSeconds = 0.5f;

    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<SplashScreen> create();

    SplashScreen();
    ~SplashScreen() override;

    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;

    // Replaces the running scene with a new main menu, without a transition.
    void CallMethod();

    engine::Vec2 touchPosition;
    engine::Sprite* splashSprite = nullptr;
};
