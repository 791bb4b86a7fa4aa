#pragma once
// The hidden objects of the level and finding them. A find holds a lock (an action on
// the lock node) for 1.5 s, so one touch finds at most one object and where boxes
// overlap the lowest number wins. A found object wobbles, flies to its panel slot and
// bursts there; every find counts on the score and may be praised.

#include <array>
#include <functional>

#include "engine/label.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "play/object_numbers.h"

class ItemPanel;
class VoiceLine;

class Finder {
public:
    static constexpr float kFindLockSeconds = 1.5f;

    Finder(ItemPanel& panel, VoiceLine& voice) : panel_(panel), voice_(voice) {}

    // What brings the next queued panel picture into a found object's slot (the play
    // scene's checkObject); called once per find.
    void refillWith(std::function<void(int)> refill) { refill_ = std::move(refill); }

    // Adds the level's objects to layer at their places in the table; a running
    // action on lock is the find lock.
    void hideObjects(engine::Node& layer, engine::Node& lock, int level, int objectCount);
    // The label a find counts on and the burst shown where a found object lands.
    void showFindsOn(engine::Label& score, engine::ParticleSystem& burst);

    // Finds the object under point (layer space) when a find is allowed now.
    void findAt(engine::Vec2 point);
    // Everything a find does to object i (the find test has already accepted it).
    void find(int i);
    // Plays a praise clip for a find, at random (6 chances in 15).
    void praise();
    // Puts object i back where it was hidden, not found (benchmarks replay flights).
    void forget(int i);
    // True once, when every object has been found.
    bool takeCompletion();
    // The lowest-numbered object not found yet (0 when none is left).
    int firstNotFound() const;

    // Null for numbers without an object.
    engine::Sprite* object(int i) const;
    engine::Vec2 objectPosition(int i) const;
    bool isFound(int i) const;
    int foundCount() const { return foundCount_; }
    int lastFound() const { return lastFound_; }
    engine::ParticleSystem* burst() const { return burst_; }

private:
    // The found object has landed in its panel slot.
    void onObjectArrived();

    ItemPanel& panel_;
    VoiceLine& voice_;
    std::function<void(int)> refill_;
    engine::Node* lock_ = nullptr;
    engine::Label* score_ = nullptr;
    engine::ParticleSystem* burst_ = nullptr;
    int level_ = 0;
    int objectCount_ = 0;
    int foundCount_ = 0;
    int lastFound_ = 0;
    std::array<engine::Vec2, kObjectArraySize> positions_{};
    std::array<engine::Sprite*, kObjectArraySize> objects_{};
    std::array<bool, kObjectArraySize> found_{};
};
