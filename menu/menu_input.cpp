// The main menu's buttons: locks, press pulses, the sound switch and the delayed
// CallAction that leaves for the level map or asks the host to share or rate.

#include "app/button_feedback.h"
#include "app/globals.h"
#include "app/node_geometry.h"
#include "app/parental_gate.h"
#include "app/scaling.h"
#include "app/scene_router.h"
#include "app/settings.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/services.h"
#include "menu/main_screen.h"

// The lock keeps no flag of its own: whatever action runs on backgroundSprite counts, so an
// animation added to the background would block the buttons for as long as it lasts.
bool MainScreen::isLocked() const { return backgroundSprite->numberOfRunningActions() > 0; }

// The delay changes nothing on the background; it is there to be counted by isLocked() until it
// runs out.
void MainScreen::lockFor(float seconds) { backgroundSprite->runAction(engine::actions::delay(seconds)); }

// The scales are absolute, built from the screen ratios and not from the button's current scale,
// so a press in mid-animation still ends at full size. The bounce takes 0.4 s and the hold
// follows: for play 0.4 + 1.5 = 1.9 s, inside its 3 s lock.
void MainScreen::pulse(engine::Sprite* button, float holdSeconds) {
    using namespace engine::actions;
    const float rx = SCALE_RATIO_X;
    const float ry = SCALE_RATIO_Y;
    const float pressedX = static_cast<float>(static_cast<double>(rx) * 0.9);
    const float pressedY = static_cast<float>(static_cast<double>(ry) * 0.9);
    button->runAction(sequenceOf(scaleTo(0.2f, pressedX, pressedY), scaleTo(0.2f, rx, ry), delay(holdSeconds)));
}

bool MainScreen::onTouchBegan(const engine::Touch& touch) {
    touchPosition = convertToNodeSpace(touch.location);
    // The popup's buttons live in popupLayer's own space, so the point goes through world space to
    // reach it. The box tests then follow the popup's scale while it grows.
    const engine::Vec2 popupPoint = popupLayer->convertToNodeSpace(convertToWorldSpace(touchPosition));

    if (isPopupOpen()) {
        if (hits(exitButton, popupPoint)) {
            engine::director().end();
        } else if (hits(keepPlayingButton, popupPoint)) {
            // Returning here keeps the same touch from reaching the menu buttons below, whatever
            // scale closePopup() has left the popup at.
            closePopup();
            return true;
        }
    }
    // The buttons do not react while the popup is open or growing.
    if (isPopupOpen()) return true;
    if (isLocked()) return true;

    // Boxes are tested where the buttons are now: sliding in, pulsing or rocking.
    if (hits(playButton, touchPosition)) {
        // The chain stops at the first hit, so where two boxes overlap the earlier test wins.
        pressPlay();
    } else if (hits(soundButton, touchPosition)) {
        pressSound();
    } else if (hits(shareButton, touchPosition)) {
        pressShare();
    } else if (hits(rateButton, touchPosition)) {
        pressRate();
    } else if (hits(albumButton, touchPosition)) {
        pressAlbum();
    } else if (hits(grownUpsButton, touchPosition)) {
        pressGrownUps();
    }
    return true;
}

// The 3 s lock outlasts the 0.5 s wait for CallAction(), so no second press can overwrite
// pendingAction before it is acted on.
void MainScreen::pressPlay() {
    lockFor(3.0f);
    playTapSound();
    if (sparkles) {
        sparkles->restart();
        // The position is read at the press, since the button may still be sliding in.
        sparkles->setPosition(playButton->position());
    }
    pendingAction = PendingAction_Play;
    pulse(playButton, 1.5f);
    scheduleOnce([this] { CallAction(); }, 0.5f, "CallAction");
}

// The switch acts at once without CallAction(), so it leaves pendingAction alone and gets by with
// a 1 s lock.
void MainScreen::pressSound() {
    lockFor(1.0f);
    pulse(soundButton, 1.0f);
    if (isMusic) {
        // The tap is heard before the switch silences everything.
        playTapSound();
        isMusic = false;
        soundButton->setPicture("Hb_SoundOff.png");
        engine::audio().setBackgroundMusicVolume(0.0f);
        engine::audio().setEffectsVolume(0.0f);
    } else {
        isMusic = true;
        soundButton->setPicture("Hb_SoundOn.png");
        // Both volumes come back at the levels the settings functions give, not at a fixed full
        // volume.
        engine::audio().setBackgroundMusicVolume(musicVolumeLevel());
        engine::audio().setEffectsVolume(effectsVolumeLevel());
    }
}

void MainScreen::pressShare() {
    lockFor(3.0f);
    playTapSound();
    pulse(shareButton, 1.0f);
    pendingAction = PendingAction_Share;
    scheduleOnce([this] { CallAction(); }, 0.5f, "CallAction");
}

void MainScreen::pressRate() {
    lockFor(3.0f);
    playTapSound();
    pulse(rateButton, 1.0f);
    pendingAction = PendingAction_Rate;
    scheduleOnce([this] { CallAction(); }, 0.5f, "CallAction");
}

// Play, share, rate and album use the same pendingAction field and the same "CallAction" schedule
// key, so one of them at a time can be waiting.
void MainScreen::pressAlbum() {
    lockFor(3.0f);
    playTapSound();
    pulse(albumButton, 1.0f);
    pendingAction = PendingAction_Album;
    scheduleOnce([this] { CallAction(); }, 0.5f, "CallAction");
}

void MainScreen::pressGrownUps() {
    lockFor(1.0f);
    playTapSound();
    // The gate is an overlay over the menu; only its right answer leaves.
    if (grownUpsGate) return;
    auto gate = ParentalGate::create([] { engine::director().replaceScene(router::grownUps(), 0.5f); });
    // On failure grownUpsGate stays null, so a later press can try again.
    if (!gate) return;
    // Set before the std::move below, which empties gate. Clearing the pointer is what lets the
    // corner button open a new gate later.
    gate->setGoneHook([this] { grownUpsGate = nullptr; });
    grownUpsGate = static_cast<ParentalGate*>(engine::director().pushOverlay(std::move(gate)));
}

void MainScreen::CallAction() {
    switch (pendingAction) {
    case PendingAction_Play:
        engine::director().replaceScene(router::levelMap());
        break;
    case PendingAction_Share:
        callHostMethod("callShare");
        break;
    case PendingAction_Rate:
        callHostMethod("openURL");
        break;
    case PendingAction_Album:
        engine::director().replaceScene(router::album(), 0.5f);
        break;
    default:
        break;
    }
}

void MainScreen::callHostMethod(const char* method) {
    engine::HostBridge& bridge = engine::bridge();
    const engine::HostMethodRef ref = bridge.findStaticMethod(kHostActivityClass, method, kHostMethodSignature);
    // A host without the method: nothing to do.
    if (!ref) return;
    bridge.callStaticVoidMethod(ref);
    // The class reference is given back only after the call, which still uses ref.
    bridge.releaseClassRef(ref);
}

// Moves and lifts only keep touchPosition current; presses are decided in onTouchBegan().
void MainScreen::onTouchMoved(const engine::Touch& touch) { touchPosition = convertToNodeSpace(touch.location); }

void MainScreen::onTouchEnded(const engine::Touch& touch) { touchPosition = convertToNodeSpace(touch.location); }

void MainScreen::onTouchCancelled(const engine::Touch&) {}
