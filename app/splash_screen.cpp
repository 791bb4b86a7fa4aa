/*
 * Puts up a bare layer that listens for touches and keys; releasing the back key replaces it with
 * the main menu, while other keys are ignored and leave the scene as it is.
 */
#include "app/splash_screen.h"

#include "engine/director.h"
#include "menu/main_screen.h"

std::unique_ptr<engine::Scene> SplashScreen::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) scene->add(std::move(layer));
    return scene;
}

std::unique_ptr<SplashScreen> SplashScreen::create() { return engine::create<SplashScreen>(); }

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    setName("SplashScreen");
    listenToTouches();
    listenToKeys();
    return true;
}

void SplashScreen::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) engine::director().replaceScene(MainScreen::createScene());
}
