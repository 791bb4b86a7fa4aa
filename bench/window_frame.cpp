// The whole frame of the game's window over each screen's busy cycle (the popups' steady
// frames among them), as the desktop runs it: every waiting event taken, the adverts and
// overlays stepped, the director's tick, the draw of what changed and its showing. The
// window and renderer are the ones the game would choose on this display
// (engine/sdl/window_renderer.h). Counters: p50, p90 and maximum of the whole frame and
// of the present alone, over 600 frames, at 1024x768 and 2048x1536. Needs a display:
// run under xvfb-run -s "-screen 0 2100x1600x24".

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <string>

#include "bench/busy_screens.h"
#include "bench/frame_samples.h"
#include "engine/sdl/sdl_block_reuse.h"
#include "engine/sdl/frame_renderer.h"
#include "desktop/renderer_answer.h"
#include "engine/sdl/window_renderer.h"

namespace {

using bench::BusyScreen;
using bench::Screen;

constexpr Screen kScreens[] = {Screen::Splash,        Screen::Menu,       Screen::LevelView,  Screen::Play,
                               Screen::Puzzle,        Screen::LevelComplete, Screen::PuzzleDone, Screen::QuitPopup};

void BM_WindowFrame(benchmark::State& state, Screen screen) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    BusyScreen busy(screen, {static_cast<float>(w), static_cast<float>(h)});
    if (!busy.error().empty()) {
        state.SkipWithError(busy.error().c_str());
        return;
    }
    const bool software = windowDrawsInSoftware();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const engine::sdl::GameWindow window = engine::sdl::openGameWindow("bench", w, h, 0, software);
    if (!window.renderer) {
        state.SkipWithError("cannot open a window");
        if (window.window) SDL_DestroyWindow(window.window);
        return;
    }
    state.SetLabel(window.name + (window.vsync ? ", vsync" : ""));
    bench::FrameSamples whole;
    bench::FrameSamples present;
    {
        engine::sdl::FrameRenderer frame(window.renderer);
        frame.drawOnlyChanges(true);  // as the game's window draws
        frame.drawTurnedAndScaledOwnWay(true);
        frame.drawFrame(engine::director());
        SDL_RenderPresent(window.renderer);
        const float dt = bench::kFrameSeconds;
        for (auto _ : state) {
            busy.keepBusy();
            const auto start = std::chrono::steady_clock::now();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            engine::ads().update(dt);
            engine::director().tickOverlays(dt);
            busy.frame();
            const engine::sdl::FrameRenderer::FrameChange& change = frame.drawFrame(engine::director());
            const auto presenting = std::chrono::steady_clock::now();
            if (!engine::sdl::showDrawn(window.window, window.renderer, change, SDL_Point{0, 0})) frame.redrawAll();
            const double total = bench::secondsSince(start);
            state.SetIterationTime(total);
            whole.add(total);
            present.add(bench::secondsSince(presenting));
        }
    }
    whole.report(state, "frame");
    present.report(state, "present");
    SDL_DestroyRenderer(window.renderer);
    SDL_DestroyWindow(window.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

int main(int argc, char** argv) {
    engine::sdl::reuseSdlLargeBlocks();  // as the game does, before SDL starts
    for (Screen s : kScreens) {
        benchmark::RegisterBenchmark(("window_frame/" + std::string(bench::screenName(s))).c_str(), BM_WindowFrame, s)
            ->Args({1024, 768})
            ->Args({2048, 1536})
            ->Iterations(600)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
