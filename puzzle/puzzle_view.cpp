#include "puzzle/puzzle_view.h"

#include "engine/director.h"
#include "levelmap/level_screen.h"

std::unique_ptr<engine::Scene> PuzzleView::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) scene->add(std::move(layer));
    return scene;
}

std::unique_ptr<PuzzleView> PuzzleView::create() { return engine::create<PuzzleView>(); }

bool PuzzleView::init() {
    if (!Layer::init()) return false;
    setName("PuzzleView");
    listenToTouches();
    listenToKeys();
    return true;
}

void PuzzleView::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::KeyCode_Back) engine::director().replaceScene(LevelScreen::createScene());
}
