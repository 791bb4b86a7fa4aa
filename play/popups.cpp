// The one popup of the play scene in its three variants (pause, time up, level
// complete), its buttons and the back key. The popup is closed while its layer has
// scale 0; it opens and closes by scaling the whole layer about the window centre.

#include "app/button_feedback.h"
#include "app/design_canvas.h"
#include "app/globals.h"
#include "app/scaling.h"
#include "app/scene_router.h"
#include "engine/action.h"
#include "engine/director.h"
#include "play/play_area.h"

namespace {

bool pressedOn(const engine::Sprite* button, engine::Vec2 point) {
    return button->isVisible() && button->boundingBox().contains(point);
}

}  // namespace

void PlayArea::pauseLevel() {
    playTapSound();
    pauseButton->runAction(buttonBounce());
    isTimerPaused = true;
    OpenPopup(PopupKind_Pause);
}

void PlayArea::OpenPopup(int kind) {
    using namespace engine::actions;
    popupShade->setVisible(true);
    popupLayer->runAction(sequenceOf(easeBackOut(scaleTo(kPopupSeconds, 1.0f))));
    if (kind == PopupKind_TimeUp) {
        isLevelComplete = false;
        popupBanner->setVisible(true);
        popupBanner->setPicture("Hb_PopupFail.png");
        playButton->setVisible(false);
        playSoundEffect("wrong.mp3");
        engine::audio().stopEffect(voiceEffectId);
        voiceEffectId = playSoundEffect("Try again.mp3");
    } else if (kind == PopupKind_LevelComplete) {
        isLevelComplete = true;
        popupBanner->setVisible(true);
        popupBanner->setPicture("Hb_PopupReady.png");
        popupBanner->setPosition(designPoint(518.0f, 406.5f));
        replayButton->setVisible(false);
        playButton->setPosition(designPoint(kCompletePlayAt));
        setRatioScale(*playButton, 0.5f);
        menuButton->setPosition(designPoint(314.0f, 257.0f));
        showWayForward();
    }
}

void PlayArea::showWayForward() {
    using namespace engine::actions;
    setRatioScale(*playGlow, kGlowSmallest);
    playGlow->setVisible(true);
    playGlow->runAction(repeatForever(sequenceOf(
        scaleTo(kGlowPulseSeconds, SCALE_RATIO_X * kGlowLargest, SCALE_RATIO_Y * kGlowLargest),
        scaleTo(kGlowPulseSeconds, SCALE_RATIO_X * kGlowSmallest, SCALE_RATIO_Y * kGlowSmallest))));
    bannerStars->setScale(0.0f);
    bannerStars->setVisible(true);
    bannerStars->runAction(
        sequenceOf(delay(kStarsDelaySeconds), easeBackOut(scaleTo(kStarsPopSeconds, SCALE_RATIO_X, SCALE_RATIO_Y))));
}

void PlayArea::ClosePopup() {
    using namespace engine::actions;
    popupShade->setVisible(false);
    popupLayer->runAction(sequenceOf(easeBackIn(scaleTo(kPopupSeconds, 0.0f))));
}

void PlayArea::pressPopupButton(engine::Vec2 point) {
    if (pressedOn(playButton, point)) {
        pressPlay();
    } else if (pressedOn(menuButton, point)) {
        pressMenu();
    } else if (pressedOn(replayButton, point)) {
        pressReplay();
    }
}

void PlayArea::pressPlay() {
    if (isLevelComplete) {
        engine::director().replaceScene(router::puzzle(), kPuzzleFadeSeconds);
        return;
    }
    using namespace engine::actions;
    // In the pause variant the button rests at the design ratios. A second press while
    // it still bounces would otherwise take its shrunk scale as the one to return to and
    // leave it small for the rest of the attempt.
    const float sx = SCALE_RATIO_X;
    const float sy = SCALE_RATIO_Y;
    playButton->runAction(sequenceOf(scaleTo(kButtonBounceSeconds, sx - 0.1f, sy - 0.1f), scaleTo(kButtonBounceSeconds, sx, sy)));
    playTapSound();
    isTimerPaused = false;
    ClosePopup();
}

void PlayArea::pressMenu() {
    menuButton->runAction(buttonBounce());
    playTapSound();
    isTimerPaused = false;
    unschedule("setTimer");
    engine::director().replaceScene(router::levelMap());
}

void PlayArea::pressReplay() {
    replayButton->runAction(buttonBounce());
    playTapSound();
    isTimerPaused = false;
    unschedule("setTimer");
    engine::director().replaceScene(router::play());
}

void PlayArea::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::KeyCode_Back) return;
    engine::director().replaceScene(router::levelMap(), kBackFadeSeconds);
}
