#pragma once
// The full-window picture of a house advert, with its close button at the top right.
// The button is dimmed and does nothing until it is made active. It takes every touch
// and key while it is up (it is a director overlay).

#include <functional>
#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/sprite.h"

class HouseAdOverlay : public engine::Layer {
public:
    // Shows "HouseAd_<placement>.png" stretched over the window. onClose runs when the
    // active close button is tapped (or the back key is released while it is active).
    static std::unique_ptr<HouseAdOverlay> create(const std::string& placement, std::function<void()> onClose);
    ~HouseAdOverlay() override;

    bool init() override;
    void setCloseActive(bool active);
    bool isCloseActive() const { return closeActive_; }
    // The close button's centre on the design canvas.
    engine::Vec2 closeButtonCentre() const;
    // Runs once when the overlay is destroyed, however that happens.
    void setGoneHook(std::function<void()> hook) { gone_ = std::move(hook); }
    // Forgets both callbacks (their owner is going away).
    void detach();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

private:
    void requestClose();

    std::string placement_;
    std::function<void()> onClose_;
    std::function<void()> gone_;
    engine::Sprite* picture_ = nullptr;
    engine::Sprite* closeButton_ = nullptr;
    bool closeActive_ = false;
};
