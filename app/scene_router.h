#pragma once
// Where a screen gets the next screen's scene. The screens ask for "the level map" or
// "the play scene" here and never include each other; only the router (defined in
// game/scene_router.cpp, above the screens) knows them all.
// Each call builds a new scene, or returns null when its factory failed (the director
// reports a null scene and keeps the current one).

#include <memory>

#include "engine/scene.h"

namespace router {

std::unique_ptr<engine::Scene> mainMenu();
std::unique_ptr<engine::Scene> levelMap();
// The hidden-object level in WhichLevel.
std::unique_ptr<engine::Scene> play();
// The jigsaw of the level in WhichLevel.
std::unique_ptr<engine::Scene> puzzle();
// The sticker album, opened on the page of the level in WhichLevel.
std::unique_ptr<engine::Scene> album();
// The grown-ups' page (only ever opened past the parental gate).
std::unique_ptr<engine::Scene> grownUps();

}  // namespace router
