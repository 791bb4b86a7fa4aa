/*
 * Places a level's objects, tests touches against them and carries out each find. hideObjects()
 * and showFindsOn() must both run before the first findAt(), because a find uses the lock node,
 * the score label and the burst through plain pointers. A find updates the counts and flags at
 * once, then leaves the sprite's action sequence to finish the show and call onObjectArrived().
 * The item panel decides which objects can be found yet and where they fly to.
 */
#include "play/finder.h"

#include <cstdio>

#include "app/album.h"
#include "app/button_feedback.h"
#include "app/design_canvas.h"
#include "app/globals.h"
#include "engine/action.h"
#include "engine/services.h"
#include "play/item_panel.h"
#include "play/number_text.h"
#include "play/placement_table.h"
#include "play/voice_line.h"

namespace {

constexpr float kWobbleSeconds = 0.2f;
constexpr float kSettleSeconds = 0.1f;
// Wobble, settle and flight add up to 0.2 + 0.2 + 0.1 + 0.3 = 0.8 s. This must stay below
// kFindLockSeconds (1.5 s), because onObjectArrived() relies on lastFound_ not having changed.
constexpr float kFlightSeconds = 0.3f;
constexpr float kWobbleDegrees = 5.0f;

// Praise clip for each draw of 1..15; empty where the draw stays silent.
const char* praiseClip(int draw) {
    switch (draw) {
        case 1: return "appriciate1.mp3";
        case 3: return "appriciate2.mp3";
        case 5: return "appriciate3.mp3";
        case 7: return "appriciate5.mp3";
        case 9: return "appriciate7.mp3";
        case 11: return "appriciate9.mp3";
        default: return nullptr;
    }
}

std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

void Finder::hideObjects(engine::Node& layer, engine::Node& lock, int level, int objectCount) {
    lock_ = &lock;
    level_ = level;
    objectCount_ = objectCount;
    // The row counts from 0 and objects from 1, so row[0] goes to positions_[1] and entry 0 keeps
    // its zero value.
    const auto row = placementRow(level);
    for (std::size_t k = 0; k < row.size() && k + 1 < positions_.size(); ++k) positions_[k + 1] = designPoint(row[k]);

    for (int i = 1; i <= objectCount_ && i < kObjectArraySize; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "HbObject_Item%d_Number%d.png", level, i);
        auto sprite = engine::Sprite::create(name);
        if (!sprite) continue;
        sprite->setPosition(positions_[at(i)]);
        sprite->setScaleX(SCALE_RATIO_X);
        sprite->setScaleY(SCALE_RATIO_Y);
        // The layer owns the sprite; objects_ keeps a plain pointer that is valid only while the
        // sprite stays in the tree.
        objects_[at(i)] = layer.add(std::move(sprite));
    }
}

void Finder::showFindsOn(engine::Label& score, engine::ParticleSystem& burst) {
    score_ = &score;
    burst_ = &burst;
}

void Finder::findAt(engine::Vec2 point) {
    // The loop runs on after a find; the lock it sets turns every later object down.
    for (int i = 1; i <= objectCount_ && i < kObjectArraySize; ++i) {
        // A queued picture has scale 0, which makes its object unfindable. Object 6, for example,
        // ignores touches until a find frees a slot and its picture starts to grow there.
        const engine::Sprite* picture = panel_.picture(i);
        if (!objects_[at(i)] || !picture) continue;
        if (objects_[at(i)]->boundingBox().contains(point) && lock_->numberOfRunningActions() == 0 &&
            picture->scaleX() > 0.0f && !found_[at(i)])
            find(i);
    }
}

void Finder::find(int i) {
    if (!isObjectNumber(i)) return;
    // The lock comes first because findAt() is still looping and checks it for the objects that
    // follow.
    lock_->runAction(engine::actions::delay(kFindLockSeconds));
    lastFound_ = i;
    found_[at(i)] = true;
    playSoundEffect("ObjectTap.mp3");
    ++Score;
    ++foundCount_;
    praise();
    // The refill can start now although the old picture is still shown: the queued one waits 1 s
    // before growing, and the flight hides the old one after 0.8 s.
    if (refill_) refill_(lastFound_);
    score_->setText(decimalText(Score));
    // Kept for the sticker album at once, whether or not the level is finished.
    collectSticker(level_, i);

    using namespace engine::actions;
    engine::Sprite* picture = panel_.picture(i);
    // The find already counts at this point; only the flight is skipped.
    if (!objects_[at(i)] || !picture) return;
    objects_[at(i)]->runAction(sequenceOf(rotateTo(kWobbleSeconds, -kWobbleDegrees),
                                          rotateTo(kWobbleSeconds, kWobbleDegrees),
                                          rotateTo(kSettleSeconds, 0.0f), moveTo(kFlightSeconds, picture->position()),
                                          hide(), call([this] { onObjectArrived(); })));
}

void Finder::onObjectArrived() {
    // The lock keeps lastFound_ on this find until the flight is over.
    panel_.hidePicture(lastFound_);
    burst_->restart();
}

void Finder::praise() {
    const char* clip = praiseClip(engine::random().uniformInt(1, 15));
    if (!clip) return;
    voice_.say(clip);
}

void Finder::forget(int i) {
    engine::Sprite* hidden = object(i);
    if (!hidden) return;
    // Stopped first, so that a flight under way cannot move the sprite again or report its arrival
    // after the reset.
    hidden->stopAllActions();
    hidden->setVisible(true);
    hidden->setRotation(0.0f);
    hidden->setPosition(positions_[at(i)]);
    if (engine::Sprite* picture = panel_.picture(i)) picture->setVisible(true);
    // Only the flag is cleared: foundCount_, Score and the collected sticker stay as the find left
    // them.
    found_[at(i)] = false;
}

// After the reset the found_ flags stay set, so findAt() accepts no object again and the count
// cannot climb back by touch.
bool Finder::takeCompletion() {
    if (foundCount_ < objectCount_) return false;
    foundCount_ = 0;  // so the completion fires once
    return true;
}

int Finder::firstNotFound() const {
    for (int i = 1; i <= objectCount_ && i < kObjectArraySize; ++i)
        if (!found_[at(i)]) return i;
    // 0 is free to mean "none" because objects are numbered from 1.
    return 0;
}

// Number 0 passes the range check but gives null too, since hideObjects() fills entries from 1.
engine::Sprite* Finder::object(int i) const { return i >= 0 && i < kObjectArraySize ? objects_[at(i)] : nullptr; }

engine::Vec2 Finder::objectPosition(int i) const {
    return i >= 0 && i < kObjectArraySize ? positions_[at(i)] : engine::Vec2{};
}

bool Finder::isFound(int i) const { return i >= 0 && i < kObjectArraySize && found_[at(i)]; }
