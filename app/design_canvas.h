#pragma once
// Placing things on the 1024 x 768 design canvas: a design point (x, y) stands at
// (SCALE_RATIO_X * x, SCALE_RATIO_Y * y), and a ratio-scaled node has the two ratios
// as its x and y scale.

#include <string>

#include "app/scaling.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/sprite.h"

inline engine::Vec2 designPoint(float x, float y) { return {SCALE_RATIO_X * x, SCALE_RATIO_Y * y}; }

inline engine::Vec2 designPoint(engine::Vec2 p) { return designPoint(p.x, p.y); }

// factor 1 is full design size; the level-complete Play button uses 0.5.
inline void setRatioScale(engine::Node& node, float factor = 1.0f) {
    node.setScale(SCALE_RATIO_X * factor, SCALE_RATIO_Y * factor);
}

// A ratio-scaled picture at position, added to parent at zOrder; null only when the
// sprite could not be constructed (a missing picture still gives its placeholder).
inline engine::Sprite* addRatioSprite(engine::Node& parent, const std::string& file, engine::Vec2 position,
                                      int zOrder = 0) {
    auto sprite = engine::Sprite::create(file);
    if (!sprite) return nullptr;
    setRatioScale(*sprite);
    sprite->setPosition(position);
    return parent.add(std::move(sprite), zOrder);
}
