// Turned and scaled pictures drawn into a window-format surface (RGB888) at the menu's
// sizes at 2048 x 1536: by our own code (picture_raster.h), and by SDL's software
// renderer as the frame renderer asks it (two triangles, or a scaled copy).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>

#include "engine/math.h"
#include "engine/sdl/picture_raster.h"
#include "tests/sdl/render_fixture.h"

namespace {

// A round button or a title card: opaque inside a soft rim, clear corners, shaded.
SDL_Surface* picture(int w, int h) { return render_fixture::roundPicture(w, h, 20.0); }

struct Case {
    int w, h;
    float degrees, sx, sy;
};
// A rocking button turned 4 degrees, the title squeezed across, and squeezed down.
constexpr Case kCases[] = {{256, 256, 4.0f, 1.0f, 1.0f}, {920, 360, 0.0f, 0.9f, 1.0f}, {920, 360, 0.0f, 1.0f, 0.9f}};

engine::Affine placed(const Case& c) {
    const engine::Affine toPixel{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1536.0f};
    return toPixel * engine::Affine::translation(1000.0f, 700.0f) * engine::Affine::rotation(c.degrees) *
           engine::Affine::scaling(c.sx, c.sy) *
           engine::Affine::translation(-c.w / 2.0f, -c.h / 2.0f);
}

void BM_OwnWay(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 2048, 1536, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* pic = picture(c.w, c.h);
    const engine::sdl::RasterPicture raster = engine::sdl::rasterPictureFrom(pic);
    const engine::Affine m = placed(c);
    for (auto _ : state) {
        engine::sdl::drawRasterQuad(target, SDL_Rect{0, 0, 2048, 1536}, raster, m,
                                    {static_cast<float>(c.w), static_cast<float>(c.h)}, {255, 255, 255, 255}, false);
    }
    SDL_FreeSurface(pic);
    SDL_FreeSurface(target);
}

void BM_Sdl(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 2048, 1536, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Surface* pic = picture(c.w, c.h);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pic);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const engine::Affine m = placed(c);
    const auto at = [&](float x, float y) {
        const engine::Vec2 p = m.apply({x, y});
        return SDL_FPoint{p.x, p.y};
    };
    const float w = static_cast<float>(c.w);
    const float h = static_cast<float>(c.h);
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex v[4] = {{at(0, h), white, {0, 0}}, {at(w, h), white, {1, 0}}, {at(w, 0), white, {1, 1}},
                             {at(0, 0), white, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(pic);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace

BENCHMARK(BM_OwnWay)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sdl)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
