#pragma once
// The full-window picture of a house advert, with its close button at the top right:
// fully drawn and working from the first frame, and never smaller than kMinClosePixels
// window pixels each way, whatever the window's size. It takes every touch and key
// while it is up (it is a director overlay).

#include <functional>
#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/layer.h"
#include "engine/math.h"
#include "engine/sprite.h"

class HouseAdOverlay : public engine::Layer {
public:
    static constexpr float kMinClosePixels = 56.0f;

    // Shows "HouseAd_<placement>.png" stretched over the window. onClose runs when the
    // close button is tapped or the back key released.
    static std::unique_ptr<HouseAdOverlay> create(const std::string& placement, std::function<void()> onClose);
    ~HouseAdOverlay() override;

    bool init() override;
    // The close button's centre and box on the design canvas.
    engine::Vec2 closeButtonCentre() const;
    engine::Rect closeButtonBox() const;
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
};
