// Touch routing and finding objects. The pause and hint buttons react when a finger
// goes down; finds and the popup buttons react when it comes up. A find holds a lock
// (an action on the background) for 1.5 s, so one touch finds at most one object and
// where boxes overlap the lowest number wins.

#include <string>

#include "app/button_feedback.h"
#include "app/globals.h"
#include "engine/action.h"
#include "engine/services.h"
#include "play/number_text.h"
#include "play/play_area.h"

namespace {

constexpr float kWobbleSeconds = 0.2f;
constexpr float kSettleSeconds = 0.1f;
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

}  // namespace

void PlayArea::recordTouch(const engine::Touch& touch) { touchPosition = convertToNodeSpace(touch.location); }

bool PlayArea::isPopupOpen() const { return popupLayer->scale() != 0.0f; }

bool PlayArea::onTouchBegan(const engine::Touch& touch) {
    recordTouch(touch);
    if (isPopupOpen()) return true;
    if (pauseButton->boundingBox().contains(touchPosition)) {
        pauseLevel();
        return true;
    }
    tryHint();
    return true;
}

void PlayArea::onTouchMoved(const engine::Touch& touch) { recordTouch(touch); }

void PlayArea::onTouchEnded(const engine::Touch& touch) {
    recordTouch(touch);
    if (isPopupOpen()) {
        pressPopupButton(popupLayer->convertToNodeSpace(convertToWorldSpace(touchPosition)));
        return;
    }
    if (sayCardName()) return;
    runFindTest();
    runCompletionTest();
}

void PlayArea::onTouchCancelled(const engine::Touch&) {}

void PlayArea::runFindTest() {
    // The loop runs on after a find; the lock it sets turns every later object down.
    for (int i = 1; i <= objectCount && i < kArraySize; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!objectSprite[k] || !panelSprite[k]) continue;
        if (objectSprite[k]->boundingBox().contains(touchPosition) &&
            backgroundSprite->numberOfRunningActions() == 0 && panelSprite[k]->scaleX() > 0.0f &&
            !objectFound[k])
            findObject(i);
    }
}

void PlayArea::findObject(int i) {
    if (i < 1 || i >= kArraySize) return;
    const auto k = static_cast<std::size_t>(i);
    backgroundSprite->runAction(engine::actions::delay(kFindLockSeconds));
    lastFoundObject = i;
    objectFound[k] = true;
    playSoundEffect("ObjectTap.mp3");
    ++Score;
    ++foundCount;
    AppriciationVocal();
    checkObject(lastFoundObject);
    scoreLabel->setText(decimalText(Score));

    using namespace engine::actions;
    if (!objectSprite[k] || !panelSprite[k]) return;
    objectSprite[k]->runAction(sequenceOf(rotateTo(kWobbleSeconds, -kWobbleDegrees),
                                          rotateTo(kWobbleSeconds, kWobbleDegrees),
                                          rotateTo(kSettleSeconds, 0.0f),
                                          moveTo(kFlightSeconds, panelSprite[k]->position()), hide(),
                                          call([this] { onObjectArrived(); })));
}

void PlayArea::onObjectArrived() {
    // The lock keeps lastFoundObject on this find until the flight is over.
    if (lastFoundObject >= 1 && lastFoundObject < kArraySize) {
        if (engine::Sprite* picture = panelSprite[static_cast<std::size_t>(lastFoundObject)])
            picture->setVisible(false);
    }
    foundParticle->restart();
}

void PlayArea::runCompletionTest() {
    if (foundCount < objectCount) return;
    foundCount = 0;  // so the completion fires once
    using namespace engine::actions;
    backgroundSprite->runAction(sequenceOf(delay(kCompletionDelaySeconds),
                                           call([this] { OpenPopup(PopupKind_LevelComplete); })));
    unschedule("setTimer");
}

void PlayArea::AppriciationVocal() {
    const char* clip = praiseClip(engine::random().uniformInt(1, 15));
    if (!clip) return;
    engine::audio().stopEffect(voiceEffectId);
    voiceEffectId = playSoundEffect(clip);
}
