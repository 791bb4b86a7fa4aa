#include "play/item_panel.h"

#include <cstdio>

#include "app/button_feedback.h"
#include "app/design_canvas.h"
#include "app/layout_tables.h"
#include "app/scaling.h"
#include "app/settings.h"
#include "engine/action.h"
#include "engine/services.h"

namespace {

constexpr const auto& kSlots = layout::kPanelSlots;
static_assert(kSlots.size() == ItemPanel::kShownSlots);

// A queued picture waits this long in its new slot before it grows in.
constexpr float kRefillWaitSeconds = 1.0f;
// Growth starts 1.0 s after the find, when the 0.8 s flight has landed, and ends at 1.2 s, inside
// the finder's 1.5 s lock.
constexpr float kRefillGrowSeconds = 0.2f;

std::size_t at(int item) { return static_cast<std::size_t>(item); }

}  // namespace

void ItemPanel::create(engine::Node& layer, int level, int objectCount) {
    level_ = level;
    objectCount_ = objectCount;
    // Entries 6 to 10 repeat the five slots; entry 11 stays at the origin (level 18's
    // last picture is moved into a slot before it is ever shown).
    for (int entry = 1; entry <= 2 * kShownSlots; ++entry)
        positions_[at(entry)] = designPoint(kSlots[at((entry - 1) % kShownSlots)]);

    for (int i = 1; i <= objectCount_ && i < kObjectArraySize; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "HbPanel_Item%d_Number%d.png", level_, i);
        auto sprite = engine::Sprite::create(name);
        if (!sprite) continue;
        sprite->setPosition(positions_[at(i)]);
        setRatioScale(*sprite);
        engine::Sprite* picture = layer.add(std::move(sprite));
        if (i > kShownSlots) picture->setScale(0.0f);
        pictures_[at(i)] = picture;
    }
}

void ItemPanel::refillSlotOf(int item) {
    if (!isObjectNumber(item) || !pictures_[at(item)]) return;
    const engine::Vec2 slot = pictures_[at(item)]->position();
    for (int j = kShownSlots + 1; j <= objectCount_ && j < kObjectArraySize; ++j) {
        engine::Sprite* queued = pictures_[at(j)];
        // The scale stays 0 during the wait, so a second refill in that time would pick the same
        // picture. The find lock keeps touches far enough apart.
        if (!queued || queued->scale() != 0.0f) continue;
        // Pictures leave the queue in number order, whichever slot is free: if object 3 is found
        // first, picture 6 is placed in slot 3, although create put it at slot 1.
        queued->runAction(engine::actions::sequenceOf(
            engine::actions::place(slot), engine::actions::delay(kRefillWaitSeconds),
            engine::actions::scaleTo(kRefillGrowSeconds, SCALE_RATIO_X, SCALE_RATIO_Y)));
        return;
    }
}

void ItemPanel::hidePicture(int item) {
    if (engine::Sprite* shown = picture(item)) shown->setVisible(false);
}

// The voice line is found in the shown language's folder first. Found and queued
// pictures are not cards.
bool ItemPanel::sayNameAt(engine::Vec2 point) {
    for (int i = 1; i <= objectCount_ && i < kObjectArraySize; ++i) {
        const engine::Sprite* card = pictures_[at(i)];
        if (!card || !card->isVisible() || card->scaleX() <= 0.0f) continue;
        if (!card->boundingBox().contains(point)) continue;
        // With spoken names off the tap still counts as a card tap, so it does not go on to the
        // find test.
        if (!spokenNamesChosen()) return true;
        char name[64];
        std::snprintf(name, sizeof name, "HbName_Item%d_Number%d.mp3", level_, i);
        // The previous name is cut off so that two quick taps do not talk over each other; 0 means
        // none has been said yet.
        if (nameVoiceId_) engine::audio().stopEffect(nameVoiceId_);
        nameVoiceId_ = playSoundEffect(name);
        return true;
    }
    return false;
}

// Number 0 passes the range check, but its entry is never filled, so it gives null as well.
engine::Sprite* ItemPanel::picture(int item) const {
    return item >= 0 && item < kObjectArraySize ? pictures_[at(item)] : nullptr;
}

engine::Vec2 ItemPanel::slotPosition(int entry) const {
    return entry >= 0 && entry < kObjectArraySize ? positions_[at(entry)] : engine::Vec2{};
}
