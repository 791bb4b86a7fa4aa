// The level map's touches and back key: paging with the arrows, opening a page's
// level view, starting an open level, home and back, and the position line.

#include <cstdio>

#include "app/globals.h"
#include "app/node_geometry.h"
#include "app/progress.h"
#include "app/scaling.h"
#include "app/scene_router.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/services.h"
#include "levelmap/level_screen.h"

// All the page pictures sit at the window centre; the hidden ones (scale 0) have boxes
// without area there, which contain no point (hits, app/node_geometry.h).

bool LevelScreen::isInputLocked() const { return backgroundSprite->numberOfRunningActions() > 0; }

void LevelScreen::startInputLock() { backgroundSprite->runAction(engine::actions::delay(kInputLockSeconds)); }

bool LevelScreen::onTouchBegan(const engine::Touch& touch) {
    touchPosition = convertToNodeSpace(touch.location);
    const engine::Vec2 world = convertToWorldSpace(touchPosition);
    const engine::Vec2 levelPoint = levelLayer->convertToNodeSpace(world);
    const engine::Vec2 mapPoint = mapLayer->convertToNodeSpace(world);

    if (mapLayer->scale() != 0.0f) {
        handlePageViewTap(mapPoint);
    } else if (levelLayer->scale() > 0.0f) {
        handleLevelViewTap(levelPoint);
    }
    handleHomeTap();
    return true;
}

void LevelScreen::turnToPage(int page) {
    for (int i = 1; i <= kPageCount; ++i) {
        mapPicture[i]->stopAllActions();
        mapPicture[i]->setScale(0.0f);
    }
    whichMapSelect = page;
    startInputLock();
    mapPicture[page]->runAction(engine::actions::scaleTo(0.5f, SCALE_RATIO_X, SCALE_RATIO_Y));
    nextArrow->setOpacity(page == kPageCount ? kInactiveOpacity : kActiveOpacity);
    prevArrow->setOpacity(page == 1 ? kInactiveOpacity : kActiveOpacity);
}

void LevelScreen::handlePageViewTap(engine::Vec2 mapPoint) {
    // An arrow acts while there is a page its way (its opacity shows the same).
    const bool hasNext = whichMapSelect >= 1 && whichMapSelect < kPageCount;
    const bool hasPrev = whichMapSelect > 1 && whichMapSelect <= kPageCount;
    if (hits(nextArrow, mapPoint) && hasNext && !isInputLocked()) {
        turnToPage(whichMapSelect + 1);
    } else if (hits(prevArrow, mapPoint) && hasPrev && !isInputLocked()) {
        turnToPage(whichMapSelect - 1);
    }

    // Tested whether or not an arrow acted, and without the lock: right after a page
    // turn every picture is at scale 0, so the same tap opens nothing.
    for (int i = 1; i <= kPageCount; ++i) {
        if (hits(mapPicture[i], touchPosition)) {
            callMapLevel(i);
            mapLayer->setScale(0.0f);
            levelLayer->setScale(1.0f);
            break;
        }
    }
}

void LevelScreen::handleLevelViewTap(engine::Vec2 levelPoint) {
    for (int i = 1; i <= kLevelCount; ++i) {
        const bool open = progress::isOpen(i, completedLevels) && !arriving[i];
        if (hits(levelButton[i], levelPoint) && !open && !isInputLocked()) refuseLockedLevel(i);
        if (hits(levelButton[i], levelPoint) && open && !isInputLocked()) {
            // Set before the play scene is built: its set-up reads it.
            WhichLevel = i;
            startInputLock();
            engine::director().replaceScene(router::play(), 1.5f);
        }
    }
}

void LevelScreen::refuseLockedLevel(int level) {
    engine::Sprite* lock = levelLock[level];
    if (lock->numberOfRunningActions() > 0) return;
    engine::audio().playEffect(kLockedSound, false, 1.0f, 0.0f, 1.0f);
    using namespace engine::actions;
    lock->runAction(sequenceOf(rotateTo(0.08f, -14.0f), rotateTo(0.12f, 12.0f), rotateTo(0.1f, -8.0f),
                               rotateTo(0.08f, 0.0f)));
}

void LevelScreen::handleHomeTap() {
    if (!hits(homeButton, touchPosition) || homeButton->numberOfRunningActions() > 0 || isInputLocked())
        return;

    if (mapLayer->scale() != 0.0f) {
        startInputLock();
        const float rx = SCALE_RATIO_X;
        const float ry = SCALE_RATIO_Y;
        homeButton->runAction(engine::actions::sequenceOf(engine::actions::scaleTo(0.2f, 0.8f * rx, 0.8f * ry),
                                                          engine::actions::scaleTo(0.2f, 0.9f * rx, 0.9f * ry),
                                                          engine::actions::delay(0.5f)));
        // Leaves at once; the fade shows the press.
        engine::director().replaceScene(router::mainMenu(), 1.0f);
    } else {
        mapLayer->setScale(1.0f);
        levelLayer->setScale(0.0f);
        startInputLock();
    }
}

void LevelScreen::onTouchMoved(const engine::Touch& touch) { touchPosition = convertToNodeSpace(touch.location); }

void LevelScreen::onTouchEnded(const engine::Touch& touch) {
    touchPosition = convertToNodeSpace(touch.location);
    // A layout aid: the touch point in the form the position tables are written in.
    char line[128];
    std::snprintf(line, sizeof line, "Vec2(%.3f*SCALE_RATIO_X,%.3f*SCALE_RATIO_Y));",
                  static_cast<double>(touchPosition.x), static_cast<double>(touchPosition.y));
    engine::log().info(line);
}

void LevelScreen::onTouchCancelled(const engine::Touch&) {}

void LevelScreen::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) engine::director().replaceScene(router::mainMenu(), 0.5f);
}
