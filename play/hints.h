#pragma once
// Two hints per attempt. A hint lowers the counter and plays a particle effect over the
// lowest-numbered object not found yet; an action on the counter is the 1 s cooldown.
// The hint button reacts when a finger goes down on it.

#include "engine/label.h"
#include "engine/math.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

class Finder;

class Hints {
public:
    static constexpr int kStartHints = 2;
    static constexpr float kCooldownSeconds = 1.0f;

    explicit Hints(const Finder& finder) : finder_(finder) {}

    // Shows the hints left on counter.
    void showCountOn(engine::Label& counter);
    void useButton(engine::Sprite& button) { button_ = &button; }
    void useMarker(engine::ParticleSystem& marker) { marker_ = &marker; }

    // A finger down at point (layer space): spends a hint when it is on the button,
    // one is left and the cooldown is over.
    void pressAt(engine::Vec2 point);
    // Spends a hint: marks the lowest-numbered object not found yet.
    void spend();

    int count() const { return count_; }
    engine::Label* counter() const { return counter_; }
    engine::Sprite* button() const { return button_; }
    engine::ParticleSystem* marker() const { return marker_; }

private:
    const Finder& finder_;
    int count_ = kStartHints;
    engine::Label* counter_ = nullptr;
    engine::Sprite* button_ = nullptr;
    engine::ParticleSystem* marker_ = nullptr;
};
