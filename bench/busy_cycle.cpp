// Each screen's busy cycle as a player sees it: the clock runs between frames (the busy
// state of busy_screens.h re-armed as it runs out, outside the timed part), and every
// frame is the director's tick followed by the software draw of the whole frame. The
// counters give the p50, p90 and maximum of update + draw and of the draw alone over
// 600 frames (10 s of game time), at 1024x768, 1920x1080 and 2048x1536. The popups'
// steady frames are busy cycles of their own: the level-complete popup, the
// puzzle-done popup and the menu's quit popup, open and at rest; the map's cycle taps a
// locked level whenever its lock has stopped wiggling.
//
// first_visit/<screen> starts from nothing decoded (pictures, fonts and textures
// dropped) and times the switch to the screen and its first second, frame by frame,
// each drawn, at both sizes: the decoding that a first visit pays lands in those
// frames (at 2048x1536 the double-density pictures, as the game draws there).
//
// changes/<screen> is the same cycle drawn as the window draws it, only where a frame
// changed: its counters add how many frames were drawn whole, in part or not at all,
// and the share of the output's pixels drawn a frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/busy_screens.h"
#include "bench/frame_samples.h"
#include "engine/director.h"
#include "engine/sdl/sdl_block_reuse.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_frame.h"

namespace {

using bench::BusyScreen;
using bench::Screen;

constexpr Screen kScreens[] = {Screen::Splash,        Screen::Menu,       Screen::LevelView,
                               Screen::Play,          Screen::Puzzle,     Screen::LevelComplete,
                               Screen::PuzzleDone,    Screen::QuitPopup};
constexpr int kCycleFrames = 600;
constexpr int kFirstVisitFrames = 60;

void BM_BusyCycle(benchmark::State& state, Screen screen, bool onlyChanges) {
    bench::DrawnBusyScreen drawn(screen, {static_cast<float>(state.range(0)), static_cast<float>(state.range(1))});
    if (!drawn.error().empty()) {
        state.SkipWithError(drawn.error().c_str());
        return;
    }
    auto& [busy, frame] = drawn;
    engine::sdl::FrameRenderer& renderer = *frame.frameRenderer();
    renderer.drawOnlyChanges(onlyChanges);
    bench::FrameSamples whole;
    bench::FrameSamples draw;
    bench::FrameSamples update;
    double drawnPixels = 0.0;
    for (auto _ : state) {
        busy.keepBusy();
        const auto start = std::chrono::steady_clock::now();
        busy.frame();
        const double ticked = bench::secondsSince(start);
        frame.draw(engine::director());
        benchmark::DoNotOptimize(frame.surface()->pixels);
        const double total = bench::secondsSince(start);
        state.SetIterationTime(total);
        whole.add(total);
        update.add(ticked);
        draw.add(total - ticked);
        const engine::sdl::FrameRenderer::FrameChange& change = renderer.lastChange();
        if (change.whole) {
            drawnPixels += static_cast<double>(frame.surface()->w) * frame.surface()->h;
        } else {
            for (const SDL_Rect& area : change.areas) drawnPixels += static_cast<double>(area.w) * area.h;
        }
    }
    whole.report(state, "frame");
    update.report(state, "update");
    draw.report(state, "draw");
    if (!onlyChanges) return;
    // How the frames were drawn, and the share of the output's pixels drawn a frame.
    const engine::sdl::FrameRenderer::Stats& stats = renderer.stats();
    const double frames = std::max(1.0, static_cast<double>(state.iterations()));
    state.counters["whole_frames"] = stats.wholeFrames;
    state.counters["partial_frames"] = stats.partialFrames;
    state.counters["unchanged_frames"] = stats.unchangedFrames;
    state.counters["drawn_share"] =
        drawnPixels / frames / (static_cast<double>(frame.surface()->w) * frame.surface()->h);
}

void BM_FirstVisit(benchmark::State& state, Screen screen) {
    const engine::Size pixels{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
    auto headless = bench::makeEngine(pixels);
    bench::FrameSamples frames;
    for (auto _ : state) {
        state.PauseTiming();
        engine::sdl::sdlDecoder().clear();
        engine::assets().clearCache();
        headless->trace().clear();
        state.ResumeTiming();
        engine::sdl::SoftwareFrame frame(pixels);  // no texture made yet
        engine::director().replaceScene(bench::createScreenScene(screen));
        for (int i = 0; i < kFirstVisitFrames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            engine::director().tick(bench::kFrameSeconds);
            frame.draw(engine::director());
            benchmark::DoNotOptimize(frame.surface()->pixels);
            frames.add(bench::secondsSince(start));
        }
    }
    if (!headless->sceneLayer()) state.SkipWithError("the scene was not built");
    frames.report(state, "frame");
}

}  // namespace

int main(int argc, char** argv) {
    engine::sdl::reuseSdlLargeBlocks();  // as the game does, before SDL starts
    for (Screen s : kScreens) {
        const std::string name = bench::screenName(s);
        for (const bool onlyChanges : {false, true}) {
            benchmark::RegisterBenchmark((std::string(onlyChanges ? "changes/" : "busy_cycle/") + name).c_str(),
                                         BM_BusyCycle, s, onlyChanges)
                ->Args({1024, 768})
                ->Args({1920, 1080})
                ->Args({2048, 1536})
                ->Iterations(kCycleFrames)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
        // A popup's screen is first visited as its screen is.
        if (s == Screen::LevelComplete || s == Screen::PuzzleDone || s == Screen::QuitPopup) continue;
        benchmark::RegisterBenchmark(("first_visit/" + name).c_str(), BM_FirstVisit, s)
            ->Args({1024, 768})
            ->Args({2048, 1536})
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
