/*
 * Builds the game's scenes for callers that need not know the screen classes. Each function
 * applies the language first and then creates its scene, so the screen is built with the language
 * already in place. The caller owns the returned scene and has to run it.
 */
#include "app/scene_router.h"

#include "album/album_screen.h"
#include "app/language.h"
#include "levelmap/level_screen.h"
#include "menu/main_screen.h"
#include "play/play_area.h"
#include "puzzle/puzzle_view.h"
#include "settings/settings_screen.h"

namespace router {

// The menu and the map are where the player comes back to between levels.
std::unique_ptr<engine::Scene> mainMenu() {
    applyLanguage();
    auto scene = MainScreen::createScene();
    // Set only on the menu and the map, before the scene is handed over.
    scene->setRevisitedPlace("menu");
    return scene;
}
std::unique_ptr<engine::Scene> levelMap() {
    applyLanguage();
    auto scene = LevelScreen::createScene();
    scene->setRevisitedPlace("map");
    return scene;
}
std::unique_ptr<engine::Scene> play() {
    applyLanguage();
    return PlayArea::createScene();
}
std::unique_ptr<engine::Scene> puzzle() {
    applyLanguage();
    return PuzzleView::createScene();
}
std::unique_ptr<engine::Scene> album() {
    applyLanguage();
    return AlbumScreen::createScene();
}
std::unique_ptr<engine::Scene> grownUps() {
    applyLanguage();
    return SettingsScreen::createScene();
}

}  // namespace router
