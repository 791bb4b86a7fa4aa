#pragma once
// A short message over the game ("Link copied") that fades away by itself after a
// couple of seconds, or at once when tapped. It is a director overlay, so while it is
// up it takes the touches; a tap only dismisses it.

#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/layer.h"

class NoticeOverlay : public engine::Layer {
public:
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.5f;

    static std::unique_ptr<NoticeOverlay> create(const std::string& text);
    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;

private:
    void dismiss();

    std::string text_;
    bool dismissed_ = false;
};
