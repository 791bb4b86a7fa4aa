// The hidden objects of the level: one sprite per object at its place in the table.

#include <cstdio>
#include <string>

#include "app/design_canvas.h"
#include "app/globals.h"
#include "play/placement_table.h"
#include "play/play_area.h"

void PlayArea::createObject() {
    const auto row = placementRow(WhichLevel);
    // The table's element 0 is object 1, so each place moves up by one and entry 0 stays unused.
    for (std::size_t k = 0; k < row.size() && k + 1 < objectPosition.size(); ++k)
        objectPosition[k + 1] = designPoint(row[k]);

    for (int i = 1; i <= objectCount && i < kArraySize; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "HbObject_Item%d_Number%d.png", WhichLevel, i);
        auto sprite = engine::Sprite::create(name);
        // A picture that cannot be created is skipped without stopping the level; runFindTest
        // passes over null entries.
        if (!sprite) continue;
        sprite->setPosition(objectPosition[static_cast<std::size_t>(i)]);
        sprite->setScaleX(SCALE_RATIO_X);
        sprite->setScaleY(SCALE_RATIO_Y);
        // The layer takes over the sprite, and the array keeps only a plain pointer to it.
        objectSprite[static_cast<std::size_t>(i)] = add(std::move(sprite));
    }
}
