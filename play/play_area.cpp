#include "play/play_area.h"

#include "engine/director.h"
#include "puzzle/puzzle_view.h"

std::unique_ptr<engine::Scene> PlayArea::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) scene->add(std::move(layer));
    return scene;
}

std::unique_ptr<PlayArea> PlayArea::create() { return engine::create<PlayArea>(); }

bool PlayArea::init() {
    if (!Layer::init()) return false;
    setName("PlayArea");
    listenToTouches();
    listenToKeys();
    return true;
}

void PlayArea::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) engine::director().replaceScene(PuzzleView::createScene());
}
