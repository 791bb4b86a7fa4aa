/*
 * Builds the popup once, hidden by a layer scale of 0, then reshapes the same sprites for the
 * variant asked for. open() sets levelComplete_ in its time-up and level-complete branches, and
 * press() and pressPlay() read it to decide whether the glow counts and what Play means. Presses
 * come back as a Choice, and the scene change or closing is left to the caller.
 */
#include "play/play_popups.h"

#include "app/button_feedback.h"
#include "app/design_canvas.h"
#include "app/layout_tables.h"
#include "app/scaling.h"
#include "engine/action.h"
#include "play/voice_line.h"

namespace {

bool pressedOn(const engine::Sprite* button, engine::Vec2 point) {
    return button->isVisible() && button->boundingBox().contains(point);
}

}  // namespace

// A picture that fails leaves its pointer null while the rest are still tried, and the result is
// then false. The other methods use these pointers unchecked, so they need a create() that
// returned true.
bool PlayPopups::create(engine::Node& layer, engine::Vec2 centre) {
    auto popup = engine::Layer::create();
    if (!popup) return false;
    layer_ = layer.add(std::move(popup));
    layer_->setScale(0.0f);
    // Shown at the end of the level (or on a pause): its pictures are made ready meanwhile.
    layer_->setPreparedAhead(true);

    auto popupSprite = [this](const char* file, engine::Vec2 position) -> engine::Sprite* {
        auto sprite = engine::Sprite::create(file);
        if (!sprite) return nullptr;
        sprite->setPosition(position);
        setRatioScale(*sprite);
        return layer_->add(std::move(sprite));
    };
    shade_ = popupSprite("Ms_BlackBg.png", centre);
    background_ = popupSprite("Hb_PopupBG.png", centre);
    glow_ = popupSprite("Hb_PlayGlow.png", designPoint(kCompletePlayAt));
    if (glow_) glow_->setVisible(false);
    banner_ = popupSprite("Hb_PopupReady.png", designPoint(layout::kPopupBannerAt));
    if (banner_) banner_->setVisible(false);
    stars_ = popupSprite("Hb_PopupStars.png", designPoint(kBannerStarsAt));
    if (stars_) stars_->setVisible(false);
    replay_ = popupSprite("Hb_Replay.png", designPoint(layout::kPopupReplayAt));
    menu_ = popupSprite("Hb_MEnu.png", designPoint(layout::kPopupMenuAt));
    play_ = popupSprite("Hb_Play.png", designPoint(layout::kPopupPlayAt));
    return shade_ && background_ && glow_ && banner_ && stars_ && replay_ && menu_ && play_;
}

bool PlayPopups::isOpen() const { return layer_->scale() != 0.0f; }

// A pause matches neither branch, so it shows the buttons as they already stand. What the other
// two variants hide, move or rescale is not put back by close().
void PlayPopups::open(int kind) {
    using namespace engine::actions;
    shade_->setVisible(true);
    layer_->runAction(sequenceOf(easeBackOut(scaleTo(kPopupSeconds, 1.0f))));
    if (kind == Kind_TimeUp) {
        levelComplete_ = false;
        banner_->setVisible(true);
        banner_->setPicture("Hb_PopupFail.png");
        play_->setVisible(false);
        playSoundEffect("wrong.mp3");
        voice_.say("Try again.mp3");
    } else if (kind == Kind_LevelComplete) {
        levelComplete_ = true;
        banner_->setVisible(true);
        banner_->setPicture("Hb_PopupReady.png");
        banner_->setPosition(designPoint(layout::kCompleteBannerAt));
        replay_->setVisible(false);
        play_->setPosition(designPoint(kCompletePlayAt));
        setRatioScale(*play_, 0.5f);
        menu_->setPosition(designPoint(layout::kCompleteMenuAt));
        showWayForward();
    }
}

void PlayPopups::showWayForward() {
    using namespace engine::actions;
    startGlowPulse(*glow_);
    // The stars start from nothing, wait 0.3 s and grow for 0.5 s, so they reach full size 0.8 s
    // after opening, 0.3 s after the layer itself.
    stars_->setScale(0.0f);
    stars_->setVisible(true);
    stars_->runAction(
        sequenceOf(delay(kStarsDelaySeconds), easeBackOut(scaleTo(kStarsPopSeconds, SCALE_RATIO_X, SCALE_RATIO_Y))));
}

void PlayPopups::close() {
    using namespace engine::actions;
    // The shade goes at once, but isOpen() stays true for the half second the layer takes to
    // shrink.
    shade_->setVisible(false);
    layer_->runAction(sequenceOf(easeBackIn(scaleTo(kPopupSeconds, 0.0f))));
}

PlayPopups::Choice PlayPopups::press(engine::Vec2 world) {
    // Button boxes are in the layer's own space, so the world point is converted before any test.
    const engine::Vec2 point = layer_->convertToNodeSpace(world);
    // Play and its glow are tested first, so they win wherever the glow overlaps another button.
    if (pressedOn(play_, point) || (levelComplete_ && onGlow(glow_, point))) return pressPlay();
    if (pressedOn(menu_, point)) {
        menu_->runAction(buttonBounce());
        playTapSound();
        return Choice::LevelMap;
    }
    if (pressedOn(replay_, point)) {
        replay_->runAction(buttonBounce());
        playTapSound();
        return Choice::Replay;
    }
    return Choice::None;
}

PlayPopups::Choice PlayPopups::pressPlay() {
    // Returning here also skips the bounce below, which would end at the full design ratios and
    // enlarge the half-size Play of this variant.
    if (levelComplete_) return Choice::Puzzle;
    using namespace engine::actions;
    // In the pause variant the button rests at the design ratios. A second press while
    // it still bounces would otherwise take its shrunk scale as the one to return to and
    // leave it small for the rest of the attempt.
    const float sx = SCALE_RATIO_X;
    const float sy = SCALE_RATIO_Y;
    play_->runAction(sequenceOf(scaleTo(kButtonBounceSeconds, sx - 0.1f, sy - 0.1f), scaleTo(kButtonBounceSeconds, sx, sy)));
    playTapSound();
    return Choice::Resume;
}
