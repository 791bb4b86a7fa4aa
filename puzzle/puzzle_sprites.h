#pragma once
// Design-canvas placement for the puzzle scene: a design point (x, y) stands at
// (SCALE_RATIO_X * x, SCALE_RATIO_Y * y), and a picture drawn at design size has the
// two ratios as its x and y scale.

#include <string>

#include "app/scaling.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/services.h"
#include "engine/sprite.h"

namespace puzzle {

inline engine::Vec2 designPoint(float x, float y) { return {SCALE_RATIO_X * x, SCALE_RATIO_Y * y}; }

inline void setRatioScale(engine::Node& node) { node.setScale(SCALE_RATIO_X, SCALE_RATIO_Y); }

// A ratio-scaled picture at position, added to parent at z-order 0; null only when
// the sprite could not be constructed.
inline engine::Sprite* addRatioSprite(engine::Node& parent, const std::string& file, engine::Vec2 position) {
    auto sprite = engine::Sprite::create(file);
    if (!sprite) return nullptr;
    setRatioScale(*sprite);
    sprite->setPosition(position);
    return parent.add(std::move(sprite), 0);
}

// Every effect is played the same way: no loop, pitch 1, pan 0, gain 1, whatever the
// sound switch says (the switch works through the volumes).
inline void playTapSound() { engine::audio().playEffect("Tap Button.mp3", false, 1.0f, 0.0f, 1.0f); }

}  // namespace puzzle
