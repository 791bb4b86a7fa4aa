// The item panel: five slots along the bottom strip. Objects 1 to 5 are pictured from
// the start; the rest wait at scale 0 and each takes over the slot of a find.

#include <array>
#include <cstdio>

#include "app/design_canvas.h"
#include "app/globals.h"
#include "engine/action.h"
#include "play/play_area.h"

namespace {

constexpr std::array<engine::Vec2, PlayArea::kShownSlots> kSlots = {{
    {363.0f, 44.0f},
    {446.0f, 39.5f},
    {525.0f, 40.0f},
    {612.5f, 39.5f},
    {694.5f, 41.5f},
}};

// A queued picture waits this long in its new slot before it grows in.
constexpr float kRefillWaitSeconds = 1.0f;
constexpr float kRefillGrowSeconds = 0.2f;

}  // namespace

void PlayArea::createPanel() {
    // Entries 6 to 10 repeat the five slots; entry 11 stays at the origin (level 18's
    // last picture is moved into a slot before it is ever shown).
    for (int entry = 1; entry <= 2 * kShownSlots; ++entry)
        panelPosition[static_cast<std::size_t>(entry)] =
            designPoint(kSlots[static_cast<std::size_t>((entry - 1) % kShownSlots)]);

    for (int i = 1; i <= objectCount && i < kArraySize; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "HbPanel_Item%d_Number%d.png", WhichLevel, i);
        auto sprite = engine::Sprite::create(name);
        if (!sprite) continue;
        sprite->setPosition(panelPosition[static_cast<std::size_t>(i)]);
        setRatioScale(*sprite);
        engine::Sprite* picture = add(std::move(sprite));
        if (i > kShownSlots) picture->setScale(0.0f);
        panelSprite[static_cast<std::size_t>(i)] = picture;
    }
}

void PlayArea::checkObject(int item) {
    if (item < 1 || item >= kArraySize || !panelSprite[static_cast<std::size_t>(item)]) return;
    const engine::Vec2 slot = panelSprite[static_cast<std::size_t>(item)]->position();
    for (int j = kShownSlots + 1; j <= objectCount && j < kArraySize; ++j) {
        engine::Sprite* queued = panelSprite[static_cast<std::size_t>(j)];
        if (!queued || queued->scale() != 0.0f) continue;
        queued->runAction(engine::actions::sequenceOf(
            engine::actions::place(slot), engine::actions::delay(kRefillWaitSeconds),
            engine::actions::scaleTo(kRefillGrowSeconds, SCALE_RATIO_X, SCALE_RATIO_Y)));
        return;
    }
}
