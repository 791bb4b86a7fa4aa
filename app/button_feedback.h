#pragma once
// What a pressed button does on every screen: the tap sound and the bounce.

#include <string>

#include "engine/sprite.h"

#include "app/design_canvas.h"
#include "app/scaling.h"
#include "engine/action.h"
#include "engine/services.h"

// Every effect of the game is played the same way: no loop, pitch 1, pan 0, gain 1,
// whatever the sound switch says (the switch works through the volumes).
inline unsigned playSoundEffect(const std::string& file) {
    return engine::audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

inline void playTapSound() { playSoundEffect("Tap Button.mp3"); }

inline constexpr float kButtonBounceSeconds = 0.2f;

// Down to 0.9 of the design size and back, 0.2 s each way.
inline engine::ActionPtr buttonBounce() {
    using namespace engine::actions;
    return sequenceOf(scaleTo(kButtonBounceSeconds, SCALE_RATIO_X * 0.9f, SCALE_RATIO_Y * 0.9f),
                      scaleTo(kButtonBounceSeconds, SCALE_RATIO_X, SCALE_RATIO_Y));
}

// A popup's way forward glows behind its button: the glow swells and ebbs between
// these fractions of the design ratios, each way in kGlowPulseSeconds.
inline constexpr float kGlowPulseSeconds = 0.8f;
inline constexpr float kGlowSmallest = 0.9f;
inline constexpr float kGlowLargest = 1.12f;

// Shows glow at its smallest and keeps it pulsing for as long as it lives.
inline void startGlowPulse(engine::Sprite& glow) {
    using namespace engine::actions;
    setRatioScale(glow, kGlowSmallest);
    glow.setVisible(true);
    glow.runAction(repeatForever(
        sequenceOf(scaleTo(kGlowPulseSeconds, SCALE_RATIO_X * kGlowLargest, SCALE_RATIO_Y * kGlowLargest),
                   scaleTo(kGlowPulseSeconds, SCALE_RATIO_X * kGlowSmallest, SCALE_RATIO_Y * kGlowSmallest))));
}

// A tap inside the round glow, as large as it is drawn now, is a tap on the button it
// lights: a child aims at the light. point is in the glow's parent space.
inline bool onGlow(const engine::Sprite* glow, engine::Vec2 point) {
    if (!glow || !glow->isVisible()) return false;
    const engine::Rect box = glow->boundingBox();
    const float dx = (point.x - box.midX()) / (box.width * 0.5f);
    const float dy = (point.y - box.midY()) / (box.height * 0.5f);
    return box.width > 0.0f && box.height > 0.0f && dx * dx + dy * dy <= 1.0f;
}
