#include "menu/main_screen.h"

#include "engine/director.h"
#include "levelmap/level_screen.h"

std::unique_ptr<engine::Scene> MainScreen::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) scene->add(std::move(layer));
    return scene;
}

std::unique_ptr<MainScreen> MainScreen::create() { return engine::create<MainScreen>(); }

bool MainScreen::init() {
    if (!Layer::init()) return false;
    setName("MainScreen");
    listenToTouches();
    listenToKeys();
    return true;
}

void MainScreen::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) engine::director().replaceScene(LevelScreen::createScene());
}
