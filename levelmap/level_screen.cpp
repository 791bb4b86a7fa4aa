/*
 * Builds the level map and decides what it shows first. init() creates the nodes for every page
 * and level at once, and from then on the views change by scale and opacity rather than by making
 * or removing buttons. setMainLevel() then shows the page picture chosen from stored progress, and
 * callMapLevel() lays out one page's buttons when its picture is tapped. The touch handlers use
 * the sprite pointers set here without checking them, so init() returns false as soon as a
 * required sprite or layer cannot be made.
 */
#include "levelmap/level_screen.h"

#include <algorithm>
#include <cstdio>

#include "app/ad_listener.h"
#include "app/globals.h"
#include "app/progress.h"
#include "app/scaling.h"
#include "app/scene_shell.h"
#include "app/store_notice.h"
#include "engine/director.h"
#include "engine/services.h"
#include "levelmap/progress_marks.h"

namespace {

// Design positions of the level slots shared by every page.
constexpr const auto& kSlotPosition = layout::kLevelSlots;

// The pattern must take exactly one int. A result longer than 63 characters is cut short and does
// not run past the buffer.
std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// Page holding level c + 1; any c below 3, negatives included, gives page 1. Worked
// in a wider type so that the largest stored values cannot overflow.
int pageForCompleted(int completed) {
    // With three levels to a page, completed 3 gives 3 / 3 + 1 = 2, the page of level 4, while 2
    // gives 0 + 1 = 1. Once the levels are all finished the sum can pass the last page, and the
    // clamp holds it there.
    const long long page = static_cast<long long>(completed) / LevelScreen::kLevelsPerPage + 1;
    return static_cast<int>(std::clamp<long long>(page, 1, LevelScreen::kPageCount));
}

}  // namespace

std::unique_ptr<engine::Scene> LevelScreen::createScene() { return sceneHolding<LevelScreen>("level map"); }

std::unique_ptr<LevelScreen> LevelScreen::create() { return engine::create<LevelScreen>(); }

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    setName("LevelScreen");
    listenToTouches();
    listenToKeys();

    const engine::Size window = engine::director().windowSize();
    const engine::Vec2 centre{window.width / 2, window.height / 2};
    const float rx = SCALE_RATIO_X;
    const float ry = SCALE_RATIO_Y;

    // Every node is checked as it is made: one that cannot be made fails the screen.
    auto background = engine::Sprite::create("LevelBG.png");
    auto levels = engine::Layer::create();
    auto pages = engine::Layer::create();
    if (!background || !levels || !pages) return false;
    backgroundSprite = add(std::move(background));
    backgroundSprite->setPosition(centre);
    backgroundSprite->setScale(1.0f);

    levelLayer = add(std::move(levels));
    // Starts with the level view closed: onTouchBegan() tells the two views apart by the scales of
    // these layers.
    levelLayer->setScale(0.0f);

    for (int i = 1; i <= kLevelCount; ++i) {
        // Slots repeat from page to page: level 5 gives (5 - 1) % 3 = 1, the second slot. Buttons
        // of different pages therefore lie on the same spot, and only their scale decides which
        // one shows.
        const engine::Vec2 slot = kSlotPosition[(i - 1) % kLevelsPerPage];
        levelPosition[i] = {rx * slot.x, ry * slot.y};
    }

    for (int i = 1; i <= kLevelCount; ++i) {
        auto button = engine::Sprite::create(numbered("LevelSub%d.png", i));
        auto lock = engine::Sprite::create("Level_Lock.png");
        if (!button || !lock) return false;
        // At scale 0 the box has no area, so the button neither shows nor takes a tap until
        // callMapLevel() opens its page.
        button->setScaleX(0.0f);
        button->setScaleY(0.0f);
        button->setPosition(levelPosition[i]);
        levelButton[i] = levelLayer->add(std::move(button));
        levelButton[i]->setOpacity(kInactiveOpacity);

        lock->setScale(0.0f);
        lock->setPosition(levelButton[i]->position());
        levelLock[i] = levelLayer->add(std::move(lock));
    }

    // Level 1 is always open.
    levelButton[1]->setOpacity(kActiveOpacity);
    // Visibility, not scale, is what keeps this lock away: callMapLevel() sets the lock scales of
    // the page it opens back to 1.
    levelLock[1]->setVisible(false);

    const int stored = progress::completedLevels();
    for (int i = 1; i <= kLevelCount; ++i) {
        if (progress::isOpen(i, stored)) {
            levelButton[i]->setOpacity(kActiveOpacity);
            levelLock[i]->setScale(0.0f);
            levelLock[i]->setVisible(false);
        }
        progress_marks::markLevelButton(*levelButton[i], i, stored);
    }

    mapLayer = add(std::move(pages));
    for (int i = 1; i <= kPageCount; ++i) {
        auto picture = engine::Sprite::create(numbered("Level_Select%d.png", i));
        if (!picture) return false;
        picture->setPosition(centre);
        picture->setScale(0.0f);
        mapPicture[i] = mapLayer->add(std::move(picture));
        progress_marks::markPage(*mapPicture[i], i, stored);
    }

    auto next = engine::Sprite::create("LevelNext.png");
    auto prev = engine::Sprite::create("LevelNext.png");
    auto home = engine::Sprite::create("Hb_Home.png");
    if (!next || !prev || !home) return false;
    next->setPosition(rx * layout::kMapNextAt.x, ry * layout::kMapNextAt.y);
    next->setScaleX(rx);
    next->setScaleY(ry);
    nextArrow = mapLayer->add(std::move(next));

    prev->setPosition(rx * layout::kMapPrevAt.x, ry * layout::kMapPrevAt.y);
    prev->setScaleX(rx);
    prev->setScaleY(ry);
    prevArrow = mapLayer->add(std::move(prev));
    prevArrow->setOpacity(kInactiveOpacity);
    // Both arrows use the same picture, so this one is mirrored to point back.
    prevArrow->setFlipX(true);

    home->setPosition(rx * layout::kMapHomeAt.x, ry * layout::kMapHomeAt.y);
    home->setScaleX(rx);
    home->setScaleY(ry);
    // A child of the screen, not of mapLayer like the arrows, so it stays in both views.
    // handleHomeTap() leaves for the main menu from the page view and goes back to the page view
    // from the level view.
    homeButton = add(std::move(home));
    // Along the bottom edge, clear of the book and the rings.
    if (auto notice = makeStoreNotice({rx * 512.0f, ry * 34.0f})) add(std::move(notice), 5);

    // Optional, unlike the sprites above: without the particles the screen still opens and
    // sparkles stays null.
    if (auto particles = engine::ParticleSystem::create("sparkles.plist")) {
        particles->setScaleX(rx);
        particles->setScaleY(ry);
        particles->setPosition(0.0f, 0.0f);
        sparkles = levelLayer->add(std::move(particles));
        sparkles->stop();
    }

    // Must be set before setMainLevel(), which would otherwise work from the initial 0 and open
    // page 1 whatever the progress.
    completedLevels = progress::completedLevels();
    setMainLevel();
    waitForArrivals();

    scheduleOnce([this] { CallAds(); }, 1.5f, "CallAds");
    return true;
}

void LevelScreen::setMainLevel() {
    for (int i = 1; i <= kPageCount; ++i) mapPicture[i]->setScale(0.0f);

    const int page = pageForCompleted(completedLevels);
    // The arrows step from this value, so it has to name the page whose picture is shown.
    whichMapSelect = page;
    nextArrow->setOpacity(page == kPageCount ? kInactiveOpacity : kActiveOpacity);
    prevArrow->setOpacity(page == 1 ? kInactiveOpacity : kActiveOpacity);
    // The first page is shown at 1, not at the screen ratios.
    mapPicture[page]->setScale(1.0f);
}

// Hides all buttons and locks before showing any, because the pages share slot positions: a button
// left over from the last page opened would sit under the new one and still take taps. The caller
// switches the layer scales itself.
void LevelScreen::callMapLevel(int page) {
    for (int i = 1; i <= kLevelCount; ++i) {
        levelButton[i]->setScale(0.0f);
        levelLock[i]->setScale(0.0f);
    }
    if (page < 1 || page > kPageCount) return;

    // The last page may hold fewer levels than it has slots.
    const int last = std::min(kLevelsPerPage * page, kLevelCount);
    // Page 2 runs from 3 * 1 + 1 = 4 to 3 * 2 = 6, unless kLevelCount ends it sooner.
    for (int i = kLevelsPerPage * (page - 1) + 1; i <= last; ++i) {
        levelButton[i]->setScale(SCALE_RATIO_X, SCALE_RATIO_Y);
        // Locks of open levels stay invisible whatever their scale.
        levelLock[i]->setScale(1.0f);
    }
}

void LevelScreen::CallAds() { requestInterstitial(kGameOverPlacement); }
