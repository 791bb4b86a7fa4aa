/*
 * Shows one centred picture and hands over to the main menu when a timer fires. The timer set at
 * the end of init is the only thing here that leads onward; touches merely update touchPosition.
 */
#include "game/splash_screen.h"

#include "app/scene_router.h"
#include "app/scene_shell.h"
#include "engine/director.h"
#include "menu/main_screen.h"

std::unique_ptr<engine::Scene> SplashScreen::createScene() { return sceneHolding<SplashScreen>("splash"); }

std::unique_ptr<SplashScreen> SplashScreen::create() { return engine::create<SplashScreen>(); }

SplashScreen::SplashScreen() : touchPosition(0.0f, 0.0f) {}

SplashScreen::~SplashScreen() = default;

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    setName("SplashScreen");
    listenToTouches();

    auto sprite = engine::Sprite::create("SplashScreen.png");
    // Without the picture init fails before the timer is scheduled.
    if (!sprite) return false;
    const engine::Size window = engine::director().windowSize();
    sprite->setPosition(window.width / 2.0f, window.height / 2.0f);
    // Drawn at the picture's own size, not ratio-scaled.
    sprite->setScale(1.0f);
    // The layer takes ownership through add; splashSprite is only a pointer to the child.
    splashSprite = add(std::move(sprite), 0);
    // The menu follows at once, without a fade: its pictures are made ready meanwhile.
    setPicturesAhead(MainScreen::picturesShownFirst());

    scheduleOnce([this] { CallMethod(); }, kShowSeconds, "CallMethod");
    return true;
}

bool SplashScreen::onTouchBegan(const engine::Touch& touch) {
    touchPosition = convertToNodeSpace(touch.location);
    // Returning true claims the touch, so its later moves and end come here.
    return true;
}

void SplashScreen::onTouchMoved(const engine::Touch& touch) { touchPosition = convertToNodeSpace(touch.location); }

void SplashScreen::onTouchEnded(const engine::Touch& touch) { touchPosition = convertToNodeSpace(touch.location); }

void SplashScreen::onTouchCancelled(const engine::Touch&) {}

// The menu is built only now, when the timer fires.
void SplashScreen::CallMethod() { engine::director().replaceScene(router::mainMenu()); }
