// Play of the puzzle: picking a loose piece, dragging it, snapping it home, the
// return of a dropped piece, completion with the stored progress, the popup buttons
// and the back key.
//
// One finger drives a drag at a time: the touch that picked the piece. Other touches
// pick nothing while it lasts, and a cancelled drag ends like a lifted finger, so a
// piece can never be left hidden.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "app/button_feedback.h"
#include "app/globals.h"
#include "app/node_geometry.h"
#include "app/progress.h"
#include "app/scaling.h"
#include "app/scene_router.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/services.h"
#include "puzzle/puzzle_view.h"

namespace {

bool pressedOn(const engine::Sprite* button, engine::Vec2 point) {
    return button && button->boundingBox().contains(point) && button->numberOfRunningActions() == 0;
}

}  // namespace

void PuzzleView::recordTouch(const engine::Touch& touch) { touchPosition = convertToNodeSpace(touch.location); }

bool PuzzleView::onTouchBegan(const engine::Touch& touch) {
    recordTouch(touch);

    if (isPopupOpen()) {
        if (!isLeaving) pressPopupButton(popupLayer->convertToNodeSpace(touch.location));
        return true;
    }
    if (isDragging || isLeaving) return true;
    if (const int piece = pieceUnderTouch(); piece > 0) pickPiece(piece, touch.id);
    return true;
}

void PuzzleView::onTouchMoved(const engine::Touch& touch) {
    recordTouch(touch);
    if (!isDragging || touch.id != dragTouchId) return;
    dragSprite->setPosition(touchPosition);
    trySnap();
}

void PuzzleView::onTouchEnded(const engine::Touch& touch) {
    recordTouch(touch);
    if (isDragging && touch.id == dragTouchId) dropSelectedPiece();
}

void PuzzleView::onTouchCancelled(const engine::Touch& touch) {
    // The location of a cancelled touch means nothing, so touchPosition stays.
    if (isDragging && touch.id == dragTouchId) dropSelectedPiece();
}

void PuzzleView::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::KeyCode_Back || isLeaving) return;
    leaveFor(router::levelMap(), kBackFadeSeconds);
}

int PuzzleView::pieceUnderTouch() const {
    for (int i = pieceCount; i >= 1; --i) {
        const engine::Sprite* item = itemSprite[static_cast<std::size_t>(i)];
        if (item->isVisible() && item->boundingBox().contains(touchPosition)) return i;
    }
    return 0;
}

void PuzzleView::pickPiece(int piece, int touchId) {
    playTapSound();
    isDragging = true;
    selectedPiece = piece;
    dragTouchId = touchId;
    itemSprite[static_cast<std::size_t>(piece)]->setVisible(false);
    dragSprite->setVisible(true);
    dragSprite->setPosition(touchPosition);
    dragSprite->setPicture("Puzzle" + std::to_string(WhichLevel) + "Part" + std::to_string(piece) + ".png");
}

void PuzzleView::trySnap() {
    // Two 50 x 50 squares with their lower-left corners at the two box centres overlap
    // or touch exactly when the centres are at most 50 apart on each axis.
    const engine::Vec2 dragged = boxCentre(*dragSprite);
    const engine::Vec2 home = boxCentre(*partSprite[static_cast<std::size_t>(selectedPiece)]);
    if (std::fabs(dragged.x - home.x) <= kSnapSide && std::fabs(dragged.y - home.y) <= kSnapSide)
        snapSelectedPiece();
}

void PuzzleView::snapSelectedPiece() {
    const auto k = static_cast<std::size_t>(selectedPiece);
    isDragging = false;
    dragTouchId = kNoTouch;
    // A piece picked while it still flew out would otherwise fly on from the parking point.
    itemSprite[k]->stopAllActions();
    itemSprite[k]->setVisible(false);
    itemSprite[k]->setPosition(kParkingPoint);
    partSprite[k]->setVisible(true);
    partSprite[k]->setPosition(partPosition[k]);
    parkDragSprite();
    ++placedCount;
    if (placedCount == pieceCount) scheduleOnce([this] { OpenPopup(); }, kCompletionDelaySeconds, "OpenPopup");
}

void PuzzleView::dropSelectedPiece() {
    isDragging = false;
    dragTouchId = kNoTouch;
    itemSprite[static_cast<std::size_t>(selectedPiece)]->setVisible(true);
    parkDragSprite();
}

void PuzzleView::parkDragSprite() {
    dragSprite->setVisible(false);
    dragSprite->setPosition(kParkingPoint);
}

void PuzzleView::OpenPopup() {
    // Replaying an earlier level must not lock the levels after the best one reached.
    progress::recordFinished(WhichLevel);

    using namespace engine::actions;
    popupLayer->runAction(sequenceOf(easeBackOut(scaleTo(kPopupSeconds, 1.0f))));
    startGlowPulse(*menuGlow);
}

void PuzzleView::pressPopupButton(engine::Vec2 point) {
    enum class Target { None, LevelMap, MainMenu, Replay };
    engine::Sprite* pressed = nullptr;
    Target target = Target::None;
    if (pressedOn(menuButton, point) || (onGlow(menuGlow, point) && menuButton->numberOfRunningActions() == 0)) {
        pressed = menuButton;
        target = Target::LevelMap;
    } else if (pressedOn(homeButton, point)) {
        pressed = homeButton;
        target = Target::MainMenu;
    } else if (pressedOn(replayButton, point)) {
        pressed = replayButton;
        target = Target::Replay;
    }
    if (!pressed) return;
    playTapSound();
    pressed->runAction(buttonBounce());
    // The next scene is built only now: its set-up (the menu's advert and music among
    // it) comes after the press has been heard.
    switch (target) {
        case Target::LevelMap: leaveFor(router::levelMap(), 0.0f); break;
        case Target::MainMenu: leaveFor(router::mainMenu(), 0.0f); break;
        case Target::Replay: leaveFor(router::play(), kReplayFadeSeconds); break;
        case Target::None: break;
    }
}

void PuzzleView::leaveFor(std::unique_ptr<engine::Scene> next, float fadeSeconds) {
    // A factory that failed leaves this scene running (the director reports it).
    if (next) isLeaving = true;
    engine::director().replaceScene(std::move(next), fadeSeconds);
}
