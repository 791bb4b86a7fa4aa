// One frame of each of the five screens in its busiest state: the update (the
// director's tick, logic only; the puzzle's drag move included), the software draw at
// 1024x768 and 2048x1536 into a surface (no PNG written), and update plus draw at
// 1024x768 as the window host does them every frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/busy_screens.h"
#include "engine/director.h"
#include "engine/sdl/software_frame.h"

namespace {

using bench::BusyScreen;
using bench::Screen;

constexpr Screen kScreens[] = {Screen::Splash, Screen::Menu, Screen::LevelView, Screen::Play, Screen::Puzzle};

void BM_Update(benchmark::State& state, Screen screen) {
    BusyScreen busy(screen, {1024, 768});
    if (!busy.error().empty()) {
        state.SkipWithError(busy.error().c_str());
        return;
    }
    for (auto _ : state) {
        busy.keepBusy();
        const auto start = std::chrono::steady_clock::now();
        busy.frame();
        state.SetIterationTime(bench::secondsSince(start));
    }
}

void BM_Draw(benchmark::State& state, Screen screen) {
    bench::DrawnBusyScreen drawn(screen, {static_cast<float>(state.range(0)), static_cast<float>(state.range(1))});
    if (!drawn.error().empty()) {
        state.SkipWithError(drawn.error().c_str());
        return;
    }
    auto& [busy, frame] = drawn;
    for (auto _ : state) {
        frame.draw(engine::director());
        benchmark::DoNotOptimize(frame.surface()->pixels);
    }
}

void BM_UpdateAndDraw(benchmark::State& state, Screen screen) {
    bench::DrawnBusyScreen drawn(screen, {1024, 768});
    if (!drawn.error().empty()) {
        state.SkipWithError(drawn.error().c_str());
        return;
    }
    auto& [busy, frame] = drawn;
    for (auto _ : state) {
        busy.keepBusy();
        const auto start = std::chrono::steady_clock::now();
        busy.frame();
        frame.draw(engine::director());
        benchmark::DoNotOptimize(frame.surface()->pixels);
        state.SetIterationTime(bench::secondsSince(start));
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (Screen s : kScreens) {
        const std::string name = bench::screenName(s);
        benchmark::RegisterBenchmark(("update/" + name).c_str(), BM_Update, s)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("draw/" + name).c_str(), BM_Draw, s)
            ->Args({1024, 768})
            ->Args({2048, 1536})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("update_and_draw/" + name).c_str(), BM_UpdateAndDraw, s)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
