#pragma once
// A small line for the grown-ups when what is played now is not kept: another copy of
// the game has the data folder, or saving fails. The map and the grown-ups' corner show
// it; while progress is saved there is nothing to show.

#include <memory>

#include "engine/math.h"
#include "engine/node.h"

// The line centred at `at` (design canvas), or null while the store saves.
std::unique_ptr<engine::Node> makeStoreNotice(engine::Vec2 at);
