// The album's touches and keys: a tap on a sticker or a silhouette, the arrows, a
// sideways swipe, the home button and the back key.

#include <cmath>
#include <cstdio>

#include "album/album_screen.h"
#include "app/album.h"
#include "app/button_feedback.h"
#include "app/node_geometry.h"
#include "app/scene_router.h"
#include "app/settings.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/services.h"

namespace {

constexpr float kLeaveFadeSeconds = 0.5f;


}  // namespace

// A turn is timed by the delay that turnBy() runs on background_, which itself stays still. Any
// other action run on background_ would block taps and swipes while it lasted.
bool AlbumScreen::isTurning() const { return background_->numberOfRunningActions() > 0; }

bool AlbumScreen::onTouchBegan(const engine::Touch& touch) {
    // Recorded even while a page is turning, so that a finger put down too early can still swipe
    // once the turn is over.
    touchStart_ = convertToNodeSpace(touch.location);
    touchTurned_ = false;
    if (leaving_ || isTurning()) return true;
    const engine::Vec2 p = touchStart_;
    if (hitsShown(homeButton_, p)) {
        pressButton(homeButton_);
        leave();
    } else if (hitsShown(nextArrow_, p)) {
        // Set even when there is no page to turn to, so that sliding on from an arrow does not
        // turn a second page.
        touchTurned_ = true;
        turnBy(1);
    } else if (hitsShown(prevArrow_, p)) {
        touchTurned_ = true;
        turnBy(-1);
    } else {
        const engine::Vec2 q = pageLayer_->convertToNodeSpace(convertToWorldSpace(p));
        for (int i = 1; i <= count_; ++i)
            if (hitsShown(things_[static_cast<std::size_t>(i)], q)) {
                tapThing(i);
                break;
            }
    }
    return true;
}

void AlbumScreen::onTouchMoved(const engine::Touch& touch) {
    const engine::Vec2 p = convertToNodeSpace(touch.location);
    // Distances are compared in design units: with a ratio of 2, the finger has to travel 220
    // units of this layer to reach kSwipeDistance.
    const float dx = (p.x - touchStart_.x) / SCALE_RATIO_X;
    const float dy = (p.y - touchStart_.y) / SCALE_RATIO_Y;
    // One turn per swipe, as soon as the finger has gone far enough sideways.
    if (touchTurned_ || leaving_ || isTurning() || std::fabs(dx) < kSwipeDistance || std::fabs(dx) < std::fabs(dy))
        return;
    touchTurned_ = true;
    turnBy(dx < 0.0f ? 1 : -1);
}

// The lift counts as a last move, so a quick flick that passes the distance only where it ends
// still turns the page; touchTurned_ keeps it from turning twice.
void AlbumScreen::onTouchEnded(const engine::Touch& touch) { onTouchMoved(touch); }

void AlbumScreen::onTouchCancelled(const engine::Touch&) { touchTurned_ = true; }

void AlbumScreen::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) leave();
}

void AlbumScreen::turnBy(int step) {
    const int target = page_ + step;
    // Returning before pressButton() keeps an arrow at the book's end silent; showPage() would
    // otherwise clamp the target and the same page would slide in again.
    if (target < 1 || target > kAlbumLevels) return;
    engine::Sprite* arrow = step > 0 ? nextArrow_ : prevArrow_;
    pressButton(arrow);
    if (nameVoiceId_) engine::audio().stopEffect(nameVoiceId_);
    nameVoiceId_ = 0;
    showPage(target);
    // The new page slides in from the side it was turned towards.
    using namespace engine::actions;
    // Taken as the resting place, so no slide may be under way here; both callers check
    // isTurning() first.
    const engine::Vec2 rest = pageLayer_->position();
    const float from = (step > 0 ? 1.0f : -1.0f) * SCALE_RATIO_X * 300.0f;
    pageLayer_->setPosition(rest.x + from, rest.y);
    pageLayer_->runAction(moveTo(kPageTurnSeconds, {rest.x, rest.y}));
    background_->runAction(delay(kPageTurnSeconds));
}

void AlbumScreen::tapThing(int thing) {
    engine::Sprite* sprite = thingSprite(thing);
    if (!sprite) return;
    if (!showsSticker(thing)) {
        playSoundEffect(kKnockSound);
        return;
    }
    using namespace engine::actions;
    // A wiggle under way is left to finish at rotation 0, while the name below still starts
    // afresh.
    if (sprite->numberOfRunningActions() == 0)
        sprite->runAction(sequenceOf(rotateTo(0.08f, -12.0f), rotateTo(0.14f, 12.0f), rotateTo(0.12f, -7.0f),
                                     rotateTo(0.1f, 4.0f), rotateTo(0.08f, 0.0f)));
    if (!spokenNamesChosen()) return;
    char name[64];
    std::snprintf(name, sizeof name, "HbName_Item%d_Number%d.mp3", page_, thing);
    if (nameVoiceId_) engine::audio().stopEffect(nameVoiceId_);
    nameVoiceId_ = playSoundEffect(name);
}

void AlbumScreen::pressButton(engine::Sprite* button) {
    playTapSound();
    if (button->numberOfRunningActions() == 0) button->runAction(buttonBounce());
}

void AlbumScreen::leave() {
    // The home button and the back key can both lead here during the fade; leaving_ stays set, so
    // the scene is replaced once.
    if (leaving_) return;
    leaving_ = true;
    engine::director().replaceScene(router::mainMenu(), kLeaveFadeSeconds);
}
