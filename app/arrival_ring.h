#pragma once
// A ring of small stars around a padlock that fills as a level's pictures arrive
// (a browser still fetching them): no words, just more stars lit. A ring is a plain
// node whose children are the stars; it takes no taps.

#include <cstdint>

#include "engine/node.h"

namespace arrival_ring {

inline constexpr int kStars = 12;
inline constexpr const char* kStarFile = "particle_star.png";
inline constexpr std::uint8_t kUnlitOpacity = 70;

// Adds a ring centred at `centre` in parent's space, of `radius` and stars `starSize`
// across (parent's units). Null when its picture cannot be made.
engine::Node* add(engine::Node& parent, engine::Vec2 centre, float radius, float starSize);
// Lights the first round(fraction * kStars) stars, the others pale.
void show(engine::Node& ring, float fraction);

}  // namespace arrival_ring
