/*
 * Forwards each request for a screen to that screen's own createScene, so callers include only the
 * router's header, and a null scene from a factory reaches them as it is.
 */
#include "app/scene_router.h"

#include "levelmap/level_screen.h"
#include "menu/main_screen.h"
#include "play/play_area.h"
#include "puzzle/puzzle_view.h"
#include "settings/settings_screen.h"

namespace router {

std::unique_ptr<engine::Scene> mainMenu() { return MainScreen::createScene(); }
std::unique_ptr<engine::Scene> levelMap() { return LevelScreen::createScene(); }
std::unique_ptr<engine::Scene> play() { return PlayArea::createScene(); }
std::unique_ptr<engine::Scene> puzzle() { return PuzzleView::createScene(); }
std::unique_ptr<engine::Scene> grownUps() { return SettingsScreen::createScene(); }

}  // namespace router
