#pragma once
// Where each level hides its objects: design-canvas positions (1024 x 768, origin
// bottom left) for levels 1 to 30, objects numbered from 1 in the order given.

#include <array>
#include <span>

#include "engine/math.h"

inline constexpr int kLevelCount = 30;
inline constexpr int kMostObjectsInARow = 11;

struct PlacementRow {
    int count = 0;
    std::array<engine::Vec2, kMostObjectsInARow> points{};
};

// Row i - 1 is level i.
extern const std::array<PlacementRow, kLevelCount> kPlacementTable;

// The design positions of a level's objects 1..n (element 0 is object 1); empty for a
// level number outside 1..30.
std::span<const engine::Vec2> placementRow(int level);
