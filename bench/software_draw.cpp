// One frame of the render fixture scene (rotated, flipped and faded sprites, a label,
// a scaled child, a placeholder and an additive particle) drawn by SDL's software
// renderer into a surface, with no PNG written, at the classic size and its double.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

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

BENCHMARK(BM_SoftwareDrawFixtureFrame)->Args({1024, 768})->Args({2048, 1536})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
