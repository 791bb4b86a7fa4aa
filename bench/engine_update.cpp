// One frame of the director over a scene of 1,000 sprites, each repeating a sequence
// of a move, a scale and a turn: the timers, actions and update passes together.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/sprite.h"

namespace {

namespace act = engine::actions;

void BM_DirectorTick1000AnimatedSprites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::director().reset();
    engine::assets().setDecoder(nullptr);  // no picture files: sprites take the placeholder size
    auto scene = engine::Scene::create();
    auto* layer = scene->add(engine::Layer::create());
    for (int i = 0; i < count; ++i) {
        auto sprite = engine::Sprite::create("bench-sprite.png");
        const float x = static_cast<float>(i % 40) * 25.0f;
        const float y = static_cast<float>(i / 40) * 30.0f;
        sprite->setPosition(x, y);
        // Different lengths per sprite so the cycles do not all turn over on one frame.
        const float d = 0.2f + 0.01f * static_cast<float>(i % 17);
        sprite->runAction(act::repeatForever(act::sequenceOf(act::moveTo(d, {x + 40.0f, y + 20.0f}),
                                                             act::scaleTo(d, 1.5f, 0.75f),
                                                             act::rotateTo(d, 180.0f))));
        layer->add(std::move(sprite));
    }
    engine::director().runWithScene(std::move(scene));
    const float dt = 1.0f / 60.0f;
    engine::director().tick(dt);  // the switch to the scene

    for (auto _ : state) {
        engine::director().tick(dt);
    }
    state.SetItemsProcessed(state.iterations() * count);
    if (engine::director().pendingCallsAndActions() != count) state.SkipWithError("actions were lost");
    engine::director().reset();
}

BENCHMARK(BM_DirectorTick1000AnimatedSprites)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
