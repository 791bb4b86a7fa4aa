// The level map's wait for levels whose pictures are still on their way: such a level
// is shown as a locked one, with a ring of stars filling on its padlocks, and opens by
// itself when its part of the content is all here.

#include "app/arrival_ring.h"
#include "app/globals.h"
#include "app/progress.h"
#include "engine/services.h"
#include "levelmap/level_screen.h"
#include "levelmap/progress_marks.h"

namespace {

constexpr float kCheckSeconds = 0.25f;
constexpr const char* kCheckKey = "arrivals";

bool hasArrived(int level) { return engine::content().arrived(level) >= 1.0f; }

}  // namespace

void LevelScreen::waitForArrivals() {
    using namespace progress_marks;
    bool waiting = false;
    for (int i = 1; i <= kLevelCount; ++i) {
        // A level that progress has not opened is passed over, so checkArrivals does not unlock it
        // when its content comes in.
        if (!progress::isOpen(i, completedLevels) || hasArrived(i)) continue;
        waiting = true;
        arriving[i] = true;
        levelButton[i]->setOpacity(kInactiveOpacity);
        engine::Sprite* lock = levelLock[i];
        lock->setVisible(true);
        const float lockHeight = lock->contentSize().height;
        buttonRing[i] = arrival_ring::add(*lock, {kButtonLockAt[0], lockHeight - kButtonLockAt[1]},
                                          kButtonLockRadius - 5.0f, 9.0f);

        // Pages count from 1 and slots from 0: if kLevelsPerPage were 6, level 7 would be on page
        // 2 in slot 0.
        const int page = (i - 1) / kLevelsPerPage + 1;
        const int slot = (i - 1) % kLevelsPerPage;
        pageVeil[i] = markWaiting(*mapPicture[page], slot);
        if (pageVeil[i]) {
            const engine::Size veil = pageVeil[i]->contentSize();
            arrival_ring::add(*pageVeil[i], {veil.width / 2, veil.height / 2}, kPageLockRadius - 6.0f, 11.0f);
        }
    }
    if (!waiting) return;
    // Sets the rings to the present share at once instead of after the first 0.25 s. If everything
    // arrives in between, the next timed check finds nothing waiting and stops the timer.
    checkArrivals();
    schedule([this] { checkArrivals(); }, kCheckSeconds, kCheckKey);
}

void LevelScreen::checkArrivals() {
    bool waiting = false;
    for (int i = 1; i <= kLevelCount; ++i) {
        if (!arriving[i]) continue;
        const float arrived = engine::content().arrived(i);
        if (arrived < 1.0f) {
            waiting = true;
            if (buttonRing[i]) arrival_ring::show(*buttonRing[i], arrived);
            // The veil's ring has no field of its own and is found as the first child, so nothing
            // may be added to the veil ahead of it.
            if (pageVeil[i] && !pageVeil[i]->children().empty())
                arrival_ring::show(*pageVeil[i]->children().front(), arrived);
            continue;
        }
        arriving[i] = false;
        levelButton[i]->setOpacity(kActiveOpacity);
        // A lock caught in the middle of an action could be left tilted, so it is stopped and
        // straightened before it is hidden.
        levelLock[i]->stopAllActions();
        levelLock[i]->setRotation(0.0f);
        levelLock[i]->setVisible(false);
        if (buttonRing[i]) buttonRing[i]->removeFromParent();
        if (pageVeil[i]) pageVeil[i]->removeFromParent();
        // The nodes have left their parents and may be gone, so the pointers must not be kept.
        buttonRing[i] = nullptr;
        pageVeil[i] = nullptr;
    }
    if (!waiting) unschedule(kCheckKey);
}
