#include "levelmap/level_screen.h"

#include "engine/director.h"
#include "play/play_area.h"

std::unique_ptr<engine::Scene> LevelScreen::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) scene->add(std::move(layer));
    return scene;
}

std::unique_ptr<LevelScreen> LevelScreen::create() { return engine::create<LevelScreen>(); }

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    setName("LevelScreen");
    listenToTouches();
    listenToKeys();
    return true;
}

void LevelScreen::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) engine::director().replaceScene(PlayArea::createScene());
}
