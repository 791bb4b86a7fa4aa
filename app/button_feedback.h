#pragma once
// What a pressed button does on every screen: the tap sound and the bounce.

#include <string>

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
