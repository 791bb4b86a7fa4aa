// One frame of the play scene while every hidden object of the level is in its find
// flight (wobble, then the move into the panel), on the headless engine.

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/globals.h"
#include "bench/busy_screens.h"
#include "engine/director.h"
#include "engine/headless/headless_engine.h"
#include "engine/services.h"
#include "play/play_area.h"

namespace {

// A flight lasts 0.8 s (48 frames); the objects are sent off again just after they land,
// so the arrival (panel picture hidden, particle burst) is among the frames measured.
constexpr int kFramesPerFlight = 50;

// Puts every object back where it was hidden and starts all the finds at once, past the
// lock that would normally allow one find at a time.
void sendAllObjectsFlying(PlayArea& play) {
    for (int i = 1; i <= play.objectCount(); ++i) bench::sendOnFindFlight(play, i);
    // Keep the countdown from running out during a long measurement.
    play.countdown().set(Countdown::kStartMinutes, Countdown::kStartSeconds);
}

void BM_PlayFrameEveryObjectInFlight(benchmark::State& state) {
    engine::headless::HeadlessOptions options;
    options.assetsRoot = HO_RES_ROOT;
    engine::sdl::initDecoders();
    options.decoder = &engine::sdl::decoder();
    engine::headless::HeadlessEngine headless(options);
    resetGlobals();
    WhichLevel = 18;  // the most objects: 11
    engine::files().addSearchPath("res");
    engine::director().setDesignResolution({1024, 768}, engine::ResolutionPolicy::ResolutionPolicy_ExactFit);
    engine::director().runWithScene(PlayArea::createScene());
    headless.frames(1);
    auto* play = headless.layerAs<PlayArea>();
    if (!play) {
        state.SkipWithError("no play scene");
        return;
    }

    int frame = 0;
    for (auto _ : state) {
        if (frame % kFramesPerFlight == 0) {
            sendAllObjectsFlying(*play);
            headless.trace().clear();
        }
        const auto start = std::chrono::steady_clock::now();
        headless.frames(1);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++frame;
    }
    state.counters["objects"] = play->objectCount();
}

BENCHMARK(BM_PlayFrameEveryObjectInFlight)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
