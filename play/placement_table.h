#pragma once
// Where each level hides its objects: design-canvas positions (1024 x 768, origin
// bottom left) from the generated layout tables, objects numbered from 1 in the order
// given.

#include <cstddef>
#include <span>

#include "app/layout_tables.h"
#include "engine/math.h"
#include "play/object_numbers.h"

using layout::kLevelCount;
static_assert(layout::kMostObjects < kObjectArraySize, "the play scene's arrays hold every object of a level");

// The design positions of a level's objects 1..n (element 0 is object 1); empty for a
// level number outside 1..kLevelCount.
inline std::span<const engine::Vec2> placementRow(int level) {
    if (level < 1 || level > kLevelCount) return {};
    const layout::ObjectRow& row = layout::kObjectPlaces[static_cast<std::size_t>(level - 1)];
    return std::span<const engine::Vec2>(row.at.data(), static_cast<std::size_t>(row.count));
}
