// Building each screen's scene and switching to it (the factory, then the frame that
// starts it and destroys the old one): cold, as on the first visit in the process, with
// the decoded pictures, fonts and asset look-ups thrown away before every build; warm,
// as on a later visit, with them kept. first_frame_cold adds the first draw into a new
// software frame, which makes the renderer's textures: the whole cost of a first visit
// up to the picture on screen.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/busy_screens.h"
#include "engine/director.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_frame.h"

namespace {

using bench::Screen;

constexpr Screen kScreens[] = {Screen::Splash, Screen::Menu, Screen::LevelView, Screen::Play, Screen::Puzzle};

void BM_Build(benchmark::State& state, Screen screen, bool cold, bool draw) {
    auto headless = bench::makeEngine({1024, 768});
    engine::director().replaceScene(bench::createScreenScene(screen));
    headless->frames(1);  // a first build, so "warm" has something to be warm from
    long decodes = 0;
    for (auto _ : state) {
        if (cold) {
            engine::sdl::sdlDecoder().clear();
            engine::assets().clearCache();
        }
        headless->trace().clear();
        const int before = engine::sdl::sdlDecoder().decodeCount();
        const auto start = std::chrono::steady_clock::now();
        engine::director().replaceScene(bench::createScreenScene(screen));
        engine::director().tick(bench::kFrameSeconds);
        if (draw) {
            engine::sdl::SoftwareFrame frame({1024, 768});
            frame.draw(engine::director());
            benchmark::DoNotOptimize(frame.surface()->pixels);
        }
        state.SetIterationTime(bench::secondsSince(start));
        decodes += engine::sdl::sdlDecoder().decodeCount() - before;
    }
    if (!headless->sceneLayer()) state.SkipWithError("the scene was not built");
    state.counters["pictures_decoded"] =
        static_cast<double>(decodes) / static_cast<double>(std::max<long>(1, static_cast<long>(state.iterations())));
}

}  // namespace

int main(int argc, char** argv) {
    for (Screen s : kScreens) {
        const std::string name = bench::screenName(s);
        benchmark::RegisterBenchmark(("build_cold/" + name).c_str(), BM_Build, s, true, false)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("build_warm/" + name).c_str(), BM_Build, s, false, false)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("first_frame_cold/" + name).c_str(), BM_Build, s, true, true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
