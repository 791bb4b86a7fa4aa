// One frame of the render fixture scene (rotated, flipped and faded sprites, a label,
// a scaled child, a placeholder and an additive particle) drawn by SDL's software
// renderer into a surface, with no PNG written, at the classic size and its double; and
// 0 to 10,000 small animated sprites at 1024x768, moving, scaling and turning with the
// clock running between draws (the tick untimed), whose cost per sprite must stay flat
// (plot_growth.sh; the 0-sprite frame is the fixed cost taken off).

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "bench/animated_sprites.h"
#include "engine/director.h"
#include "engine/sdl/software_frame.h"
#include "engine/sdl/software_render.h"
#include "engine/services.h"
#include "tests/sdl/render_fixture.h"

namespace {

void BM_SoftwareDrawFixtureFrame(benchmark::State& state) {
    const engine::Size pixels{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ho-bench-software-draw-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    if (!render_fixture::writeFiles(dir)) {
        state.SkipWithError("cannot write the fixture's files");
        return;
    }
    engine::director().reset();
    engine::files().clear();
    engine::files().setRoot(dir.string());
    engine::assets().setDecoder(&engine::sdl::decoder());
    engine::assets().clearCache();
    engine::log().setSink([](engine::LogLevel, const std::string&) {});  // the placeholder's report
    engine::director().setFramePixelSize(pixels);
    engine::director().setDesignResolution({1024, 768}, engine::ResolutionPolicy::ResolutionPolicy_ExactFit);
    engine::director().runWithScene(render_fixture::build().scene);
    engine::director().tick(1.0f / 60.0f);
    engine::director().tick(1.0f / 60.0f);

    engine::sdl::SoftwareFrame frame(pixels);
    if (!frame.ok()) {
        state.SkipWithError(frame.error().c_str());
        return;
    }
    frame.draw(engine::director());  // textures and the label made once, as in a running game
    for (auto _ : state) {
        frame.draw(engine::director());
        benchmark::DoNotOptimize(frame.surface()->pixels);
    }
    state.SetItemsProcessed(state.iterations());

    engine::director().reset();
    engine::log().setSink({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A 16 x 16 picture: a soft-edged dot, so blending does real work.
bool writeSmallPicture(const std::filesystem::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
            auto* px = static_cast<Uint32*>(s->pixels) + y * s->pitch / 4 + x;
            *px = SDL_MapRGBA(s->format, 200, 120, 40, static_cast<Uint8>(d >= 64 ? 0 : 255 - d * 4));
        }
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

void BM_SoftwareDrawAnimatedSprites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ho-bench-sprites-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    engine::sdl::initDecoders();
    if (!writeSmallPicture(dir / "dot.png")) {
        state.SkipWithError("cannot write the sprite picture");
        return;
    }
    engine::director().reset();
    engine::files().clear();
    engine::files().setRoot(dir.string());
    engine::assets().setDecoder(&engine::sdl::decoder());
    engine::assets().clearCache();
    engine::director().setDesignResolution({1024, 768}, engine::ResolutionPolicy::ResolutionPolicy_ExactFit);
    engine::director().runWithScene(bench::animatedSprites(count, "dot.png"));
    // A second into their cycles (0.6 to 1.1 s long), the sprites are spread over the
    // move, the scale and the turn; the clock then runs a frame between draws.
    for (int i = 0; i < 60; ++i) engine::director().tick(1.0f / 60.0f);

    engine::sdl::SoftwareFrame frame({1024, 768});
    if (!frame.ok()) {
        state.SkipWithError(frame.error().c_str());
        return;
    }
    frame.draw(engine::director());
    for (auto _ : state) {
        engine::director().tick(1.0f / 60.0f);
        const auto start = std::chrono::steady_clock::now();
        frame.draw(engine::director());
        benchmark::DoNotOptimize(frame.surface()->pixels);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * count);
    engine::director().reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_SoftwareDrawAnimatedSprites)
    ->Arg(0)
    ->Arg(bench::kGrowthCounts[0])
    ->Arg(bench::kGrowthCounts[1])
    ->Arg(bench::kGrowthCounts[2])
    ->Arg(bench::kGrowthCounts[3])
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SoftwareDrawFixtureFrame)->Args({1024, 768})->Args({2048, 1536})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
