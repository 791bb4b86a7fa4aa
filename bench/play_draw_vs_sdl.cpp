// The busy play scene's frame drawn by the engine's software renderer against the same
// textured quads drawn with bare SDL calls: a recording sink captures, once, what the
// director hands the renderer (picture, world transform, opacity, flip; label texts;
// each particle's quad), the baseline makes its own textures from the decoder's
// surfaces, and then every frame maps the recorded transforms to pixels and issues one
// SDL_RenderGeometry per quad (one per particle batch), as a program without the engine
// would. Both draw into 1024x768 software frames in the same iteration; the counters
// give each one's time and their ratio.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/busy_screens.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/render_sink.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_frame.h"

namespace {

Uint8 toByte(float unit) {
    if (!(unit > 0.0f)) return 0;
    return static_cast<Uint8>(std::lround(std::min(unit, 1.0f) * 255.0f));
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// One textured quad: texture index, node-to-canvas transform, size, tint, flip; or, for
// a particle batch, its vertices already in canvas space.
struct Quad {
    int texture = -1;
    engine::Affine world;
    engine::Size size;
    SDL_Color color{255, 255, 255, 255};
    bool flipX = false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> batch;  // particles only
};

// Captures one frame and owns the baseline's textures (made on the baseline's renderer).
class RecordingSink final : public engine::RenderSink {
public:
    explicit RecordingSink(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~RecordingSink() override {
        for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
    }

    void drawPicture(const std::string& picture, engine::Size size, const engine::Affine& world, bool flipX,
                     float opacity, bool) override {
        const Uint8 alpha = toByte(opacity);
        if (alpha == 0) return;
        Quad q;
        q.texture = pictureTexture(picture);
        if (q.texture < 0) return;
        q.world = world;
        q.size = size;
        q.color.a = alpha;
        q.flipX = flipX;
        quads.push_back(std::move(q));
    }

    void drawLabel(const engine::Label& label, const engine::Affine& world, float opacity) override {
        const engine::Color c = label.color();
        const Uint8 alpha = toByte(opacity * (static_cast<float>(c.a) / 255.0f));
        if (alpha == 0 || label.text().empty()) return;
        const auto path = engine::assets().fontPath(label.font());
        TTF_Font* font = path ? engine::sdl::sdlDecoder().font(*path, label.fontSize()) : nullptr;
        SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, label.text().c_str(), SDL_Color{255, 255, 255, 255})
                              : nullptr;
        if (!s) return;
        Quad q;
        q.texture = addTexture(SDL_CreateTextureFromSurface(renderer_, s));
        q.size = {static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
        if (q.texture < 0) return;
        q.world = world;
        q.color = SDL_Color{c.r, c.g, c.b, alpha};
        quads.push_back(std::move(q));
    }

    void drawParticles(const engine::ParticleSystem& system, const engine::Affine& world, float opacity) override {
        const engine::ParticleConfig& config = system.config();
        if (config.texture.empty() || system.particles().empty()) return;
        Quad q;
        q.texture = pictureTexture(config.texture);
        if (q.texture < 0) return;
        q.blend = config.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        for (const engine::Particle& p : system.particles()) {
            const float t = std::clamp(p.progress(), 0.0f, 1.0f);
            const float endSize = p.sizeEnd < 0.0f ? p.sizeStart : p.sizeEnd;
            const float half = std::max(0.0f, lerp(p.sizeStart, endSize, t)) * 0.5f;
            const SDL_Color color{toByte(lerp(p.colorStart[0], p.colorEnd[0], t)),
                                  toByte(lerp(p.colorStart[1], p.colorEnd[1], t)),
                                  toByte(lerp(p.colorStart[2], p.colorEnd[2], t)),
                                  toByte(lerp(p.colorStart[3], p.colorEnd[3], t) * opacity)};
            if (!(half > 0.0f) || color.a == 0) continue;
            const engine::Affine local = world * engine::Affine::translation(p.position.x, p.position.y) *
                                         engine::Affine::rotation(lerp(p.spinStart, p.spinEnd, t));
            const auto at = [&](float x, float y) {
                const engine::Vec2 v = local.apply({x, y});
                return SDL_FPoint{v.x, v.y};
            };
            q.batch.push_back({at(-half, half), color, {0.0f, 0.0f}});
            q.batch.push_back({at(half, half), color, {1.0f, 0.0f}});
            q.batch.push_back({at(half, -half), color, {1.0f, 1.0f}});
            q.batch.push_back({at(-half, -half), color, {0.0f, 1.0f}});
        }
        if (!q.batch.empty()) quads.push_back(std::move(q));
    }

    void drawBlackOverlay(float) override {}  // no fade in the measured frame

    // The recorded frame drawn with bare SDL calls into the baseline's renderer.
    void drawBaseline(SDL_Renderer* r, float pixelsWide, float pixelsHigh) {
        const engine::Affine toPixel{pixelsWide / 1024.0f, 0.0f, 0.0f, -pixelsHigh / 768.0f, 0.0f, pixelsHigh};
        static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Quad& q : quads) {
            SDL_Texture* texture = textures_[static_cast<std::size_t>(q.texture)];
            if (!q.batch.empty()) {
                vertices_.resize(q.batch.size());
                indices_.clear();
                for (std::size_t i = 0; i < q.batch.size(); ++i) {
                    const engine::Vec2 p = toPixel.apply({q.batch[i].position.x, q.batch[i].position.y});
                    vertices_[i] = {{p.x, p.y}, q.batch[i].color, q.batch[i].tex_coord};
                }
                for (int base = 0; base < static_cast<int>(q.batch.size()); base += 4)
                    for (int i : kQuadIndices) indices_.push_back(base + i);
                SDL_SetTextureBlendMode(texture, q.blend);
                SDL_RenderGeometry(r, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                                   static_cast<int>(indices_.size()));
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                continue;
            }
            const engine::Affine m = toPixel * q.world;
            const auto at = [&](float x, float y) {
                const engine::Vec2 v = m.apply({x, y});
                return SDL_FPoint{v.x, v.y};
            };
            const float u0 = q.flipX ? 1.0f : 0.0f;
            const float u1 = q.flipX ? 0.0f : 1.0f;
            const SDL_Vertex v[4] = {{at(0.0f, q.size.height), q.color, {u0, 0.0f}},
                                     {at(q.size.width, q.size.height), q.color, {u1, 0.0f}},
                                     {at(q.size.width, 0.0f), q.color, {u1, 1.0f}},
                                     {at(0.0f, 0.0f), q.color, {u0, 1.0f}}};
            SDL_RenderGeometry(r, texture, v, 4, kQuadIndices, 6);
        }
        SDL_RenderFlush(r);
    }

    std::vector<Quad> quads;

private:
    int addTexture(SDL_Texture* t) {
        if (!t) return -1;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures_.push_back(t);
        return static_cast<int>(textures_.size()) - 1;
    }
    int pictureTexture(const std::string& picture) {
        const engine::PictureInfo info = engine::assets().picture(picture);
        SDL_Surface* s = info.ok ? engine::sdl::sdlDecoder().surface(info.path) : nullptr;
        return s ? addTexture(SDL_CreateTextureFromSurface(renderer_, s)) : -1;
    }

    SDL_Renderer* renderer_;
    std::vector<SDL_Texture*> textures_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

void BM_PlayDrawEngineVsRawSdl(benchmark::State& state) {
    const engine::Size pixels{1024, 768};
    bench::BusyScreen busy(bench::Screen::Play, pixels);
    if (!busy.error().empty()) {
        state.SkipWithError(busy.error().c_str());
        return;
    }
    engine::sdl::SoftwareFrame ours(pixels);
    SDL_Surface* rawSurface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* raw = rawSurface ? SDL_CreateSoftwareRenderer(rawSurface) : nullptr;
    if (!ours.ok() || !raw) {
        state.SkipWithError("cannot make the software frames");
        return;
    }
    {
        RecordingSink recording(raw);
        engine::director().draw(recording);
        ours.draw(engine::director());  // textures and labels made once
        recording.drawBaseline(raw, pixels.width, pixels.height);

        double oursSeconds = 0.0;
        double rawSeconds = 0.0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            ours.draw(engine::director());
            oursSeconds += bench::secondsSince(start);
            start = std::chrono::steady_clock::now();
            recording.drawBaseline(raw, pixels.width, pixels.height);
            rawSeconds += bench::secondsSince(start);
            benchmark::DoNotOptimize(rawSurface->pixels);
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["engine_ms"] = oursSeconds / n * 1e3;
        state.counters["raw_sdl_ms"] = rawSeconds / n * 1e3;
        state.counters["ratio"] = rawSeconds > 0.0 ? oursSeconds / rawSeconds : 0.0;
        state.counters["quads"] = static_cast<double>(recording.quads.size());
        // Same picture from both, or the comparison means nothing.
        long differing = 0;
        for (int y = 0; y < rawSurface->h; ++y) {
            const auto* a = static_cast<const Uint32*>(ours.surface()->pixels) + y * ours.surface()->pitch / 4;
            const auto* b = static_cast<const Uint32*>(rawSurface->pixels) + y * rawSurface->pitch / 4;
            for (int x = 0; x < rawSurface->w; ++x) differing += a[x] != b[x] ? 1 : 0;
        }
        state.counters["differing_pixels"] = static_cast<double>(differing);
    }
    SDL_DestroyRenderer(raw);
    SDL_FreeSurface(rawSurface);
}

BENCHMARK(BM_PlayDrawEngineVsRawSdl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
