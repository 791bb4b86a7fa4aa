// One frame of the director over a scene of 10 to 10,000 sprites, each repeating a
// sequence of a move, a scale and a turn: the timers, actions and update passes
// together. The cost per sprite must stay flat as the count grows (plot_growth.sh).

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/animated_sprites.h"
#include "engine/director.h"
#include "engine/services.h"

namespace {

void BM_DirectorTickAnimatedSprites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::director().reset();
    engine::assets().setDecoder(nullptr);  // no picture files: sprites take the placeholder size
    auto scene = bench::animatedSprites(count, "bench-sprite.png");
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

BENCHMARK(BM_DirectorTickAnimatedSprites)
    ->Arg(bench::kGrowthCounts[0])
    ->Arg(bench::kGrowthCounts[1])
    ->Arg(bench::kGrowthCounts[2])
    ->Arg(bench::kGrowthCounts[3])
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
