#pragma once
// The item panel: five slots along the bottom strip. Objects 1 to 5 are pictured from
// the start; the rest wait at scale 0 and each takes over the slot of a find. A card
// (a picture in a slot, shown or growing in) says its object's name when tapped.

#include <array>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "play/object_numbers.h"

class ItemPanel {
public:
    static constexpr int kShownSlots = 5;

    // Adds the panel pictures of the level's objects to layer.
    void create(engine::Node& layer, int level, int objectCount);
    // Brings the next queued picture into the slot of object item.
    void refillSlotOf(int item);
    // Hides the picture of object item once its find has landed.
    void hidePicture(int item);
    // A lifted finger at point (layer space) on a card says that object's name (when
    // the grown-ups leave spoken names on). True when point was on a card.
    bool sayNameAt(engine::Vec2 point);

    // Null for numbers without a picture.
    engine::Sprite* picture(int item) const;
    engine::Vec2 slotPosition(int entry) const;
    // The object name being said after a card tap (0 before any).
    unsigned nameVoiceId() const { return nameVoiceId_; }

private:
    int level_ = 0;
    int objectCount_ = 0;
    unsigned nameVoiceId_ = 0;
    std::array<engine::Vec2, kObjectArraySize> positions_{};
    std::array<engine::Sprite*, kObjectArraySize> pictures_{};
};
