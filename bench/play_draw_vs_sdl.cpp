// The busy play scene's frame drawn by the engine's software renderer against the same
// textured quads drawn with bare SDL calls: a recording sink captures, once, what the
// director hands the renderer (picture, world transform, opacity, flip; label texts;
// each particle's quad), the baseline makes its own textures from the decoder's
// surfaces, and then every frame maps the recorded transforms to pixels and issues one
// SDL_RenderGeometry per quad (one per particle batch), as a program without the engine
// would. Both draw into software frames of the same size and pixel format in the same
// iteration; the counters give each one's time and their ratio, for one frozen frame
// and over the busy cycle with the clock running.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/busy_screens.h"
#include "bench/frame_samples.h"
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
        const std::string key = label.font() + '\n' + std::to_string(label.fontSize()) + '\n' + label.text();
        Quad q;
        if (auto it = labelTextures_.find(key); it != labelTextures_.end()) {
            q.texture = it->second.first;
            q.size = it->second.second;
        } else {
            TTF_Font* font = path ? engine::sdl::sdlDecoder().font(*path, label.fontSize()) : nullptr;
            SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, label.text().c_str(), SDL_Color{255, 255, 255, 255})
                                  : nullptr;
            if (!s) return;
            q.texture = addTexture(SDL_CreateTextureFromSurface(renderer_, s));
            q.size = {static_cast<float>(s->w), static_cast<float>(s->h)};
            SDL_FreeSurface(s);
            labelTextures_[key] = {q.texture, q.size};
        }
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
    // Made once per picture, as a program of its own would keep them.
    int pictureTexture(const std::string& picture) {
        if (auto it = pictureTextures_.find(picture); it != pictureTextures_.end()) return it->second;
        const engine::PictureInfo info = engine::assets().picture(picture);
        SDL_Surface* s = info.ok ? engine::sdl::sdlDecoder().surface(info.path) : nullptr;
        // In the format SDL blits fastest, as a program of its own would know to ask for.
        SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        const int index = argb ? addTexture(SDL_CreateTextureFromSurface(renderer_, argb)) : -1;
        if (argb) SDL_FreeSurface(argb);
        pictureTextures_[picture] = index;
        return index;
    }

    SDL_Renderer* renderer_;
    std::vector<SDL_Texture*> textures_;
    std::map<std::string, int> pictureTextures_;
    std::map<std::string, std::pair<int, engine::Size>> labelTextures_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// Pixels that differ between two frames of the same size.
long differingPixels(const SDL_Surface* a, const SDL_Surface* b) {
    long differing = 0;
    for (int y = 0; y < b->h; ++y) {
        const auto* pa = static_cast<const Uint32*>(a->pixels) + y * a->pitch / 4;
        const auto* pb = static_cast<const Uint32*>(b->pixels) + y * b->pitch / 4;
        for (int x = 0; x < b->w; ++x) differing += pa[x] != pb[x] ? 1 : 0;
    }
    return differing;
}

// The baseline's frame buffer: a surface of the engine frame's pixel format, so both
// blit into the same kind of target.
struct RawFrame {
    explicit RawFrame(const SDL_Surface* like) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, like->w, like->h, 32, like->format->format);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~RawFrame() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    RawFrame(const RawFrame&) = delete;
    RawFrame& operator=(const RawFrame&) = delete;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// One frozen frame of the busy play scene, redrawn.
void BM_PlayDrawEngineVsRawSdl(benchmark::State& state) {
    const engine::Size pixels{1024, 768};
    bench::BusyScreen busy(bench::Screen::Play, pixels);
    if (!busy.error().empty()) {
        state.SkipWithError(busy.error().c_str());
        return;
    }
    engine::sdl::SoftwareFrame ours(pixels);
    if (!ours.ok()) {
        state.SkipWithError("cannot make the software frames");
        return;
    }
    RawFrame raw(ours.surface());
    if (!raw.renderer) {
        state.SkipWithError("cannot make the software frames");
        return;
    }
    RecordingSink recording(raw.renderer);
    engine::director().draw(recording);
    ours.draw(engine::director());  // textures and labels made once
    recording.drawBaseline(raw.renderer, pixels.width, pixels.height);

    double oursSeconds = 0.0;
    double rawSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ours.draw(engine::director());
        oursSeconds += bench::secondsSince(start);
        start = std::chrono::steady_clock::now();
        recording.drawBaseline(raw.renderer, pixels.width, pixels.height);
        rawSeconds += bench::secondsSince(start);
        benchmark::DoNotOptimize(raw.surface->pixels);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = oursSeconds / n * 1e3;
    state.counters["raw_sdl_ms"] = rawSeconds / n * 1e3;
    state.counters["ratio"] = rawSeconds > 0.0 ? oursSeconds / rawSeconds : 0.0;
    state.counters["quads"] = static_cast<double>(recording.quads.size());
    // Same picture from both, or the comparison means nothing.
    state.counters["differing_pixels"] = static_cast<double>(differingPixels(ours.surface(), raw.surface));
}

// The busy play cycle with the clock running: every frame is ticked and recorded
// (untimed), then drawn by the engine and by the baseline from the recording (timed).
// The ratio is of the summed draw times; p90 of each is given beside it.
void BM_PlayBusyCycleEngineVsRawSdl(benchmark::State& state) {
    const engine::Size pixels{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
    bench::BusyScreen busy(bench::Screen::Play, pixels);
    if (!busy.error().empty()) {
        state.SkipWithError(busy.error().c_str());
        return;
    }
    engine::sdl::SoftwareFrame ours(pixels);
    if (!ours.ok()) {
        state.SkipWithError("cannot make the software frames");
        return;
    }
    RawFrame raw(ours.surface());
    if (!raw.renderer) {
        state.SkipWithError("cannot make the software frames");
        return;
    }
    RecordingSink recording(raw.renderer);
    ours.draw(engine::director());
    double oursSeconds = 0.0;
    double rawSeconds = 0.0;
    bench::FrameSamples oursFrames;
    bench::FrameSamples rawFrames;
    long differing = 0;
    for (auto _ : state) {
        busy.keepBusy();
        busy.frame();
        recording.quads.clear();
        engine::director().draw(recording);
        auto start = std::chrono::steady_clock::now();
        ours.draw(engine::director());
        const double o = bench::secondsSince(start);
        start = std::chrono::steady_clock::now();
        recording.drawBaseline(raw.renderer, pixels.width, pixels.height);
        const double r = bench::secondsSince(start);
        benchmark::DoNotOptimize(raw.surface->pixels);
        state.SetIterationTime(o + r);
        oursSeconds += o;
        rawSeconds += r;
        oursFrames.add(o);
        rawFrames.add(r);
        differing = std::max(differing, differingPixels(ours.surface(), raw.surface));
    }
    state.counters["ratio"] = rawSeconds > 0.0 ? oursSeconds / rawSeconds : 0.0;
    oursFrames.report(state, "engine");
    rawFrames.report(state, "raw_sdl");
    state.counters["most_differing_pixels"] = static_cast<double>(differing);
}

BENCHMARK(BM_PlayDrawEngineVsRawSdl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayBusyCycleEngineVsRawSdl)
    ->Args({1024, 768})
    ->Args({2048, 1536})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
