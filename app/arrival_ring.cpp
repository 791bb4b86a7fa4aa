/*
 * Builds the ring as a node with its stars as children, and lights them by their order. add() must
 * therefore put in the stars in the order they are to fill, and show() relies on the ring having
 * no other children.
 */
#include "app/arrival_ring.h"

#include <algorithm>
#include <cmath>

#include "engine/sprite.h"

namespace arrival_ring {

engine::Node* add(engine::Node& parent, engine::Vec2 centre, float radius, float starSize) {
    auto ring = engine::create<engine::Node>();
    if (!ring) return nullptr;
    ring->setName("arrivalRing");
    ring->setPosition(centre);
    constexpr float kPi = 3.14159265f;
    for (int i = 0; i < kStars; ++i) {
        auto star = engine::Sprite::create(kStarFile);
        // The ring joins parent only at the end, so a failure here leaves nothing behind in it.
        if (!star) return nullptr;
        // Clockwise from the top, as a clock's hand would fill it.
        const float angle = kPi / 2 - 2 * kPi * static_cast<float>(i) / kStars;
        // Star 0 stands at the top; star 3 has angle 0 and stands at the right.
        star->setPosition(radius * std::cos(angle), radius * std::sin(angle));
        const float side = std::max(star->contentSize().width, 1.0f);
        star->setScale(starSize / side);
        star->setOpacity(kUnlitOpacity);
        ring->add(std::move(star));
    }
    return parent.add(std::move(ring));
}

void show(engine::Node& ring, float fraction) {
    // Rounded to the nearest star: 0.5 lights 6, and 0.96 gives 11.52 and lights all 12, so a full
    // ring can show shortly before everything is here.
    const int lit = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * kStars));
    int i = 0;
    for (const auto& star : ring.children()) star->setOpacity(i++ < lit ? 255 : kUnlitOpacity);
}

}  // namespace arrival_ring
