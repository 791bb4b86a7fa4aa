#pragma once
// A small scene with a known picture, drawn by the software renderer: a rotated
// sprite, a flipped one, one at half opacity, a label, a sprite under a scaled
// parent, a missing picture and an additive particle. Its pictures are written into
// a directory of the caller's (no res/ needed). Shared by the tests and benchmarks.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/sdl/software_render.h"
#include "engine/sprite.h"

namespace render_fixture {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kLabelColor{255, 200, 0};

inline const char* kFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* kFontName = "Fixture.ttf";

// A w x h picture, the left half one colour, the right half another.
inline bool writePicture(const std::filesystem::path& path, int w, int h, Rgb left, Rgb right) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_Rect l{0, 0, w / 2, h};
    SDL_Rect r{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &l, SDL_MapRGBA(s->format, static_cast<Uint8>(left.r), static_cast<Uint8>(left.g),
                                    static_cast<Uint8>(left.b), 255));
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, static_cast<Uint8>(right.r), static_cast<Uint8>(right.g),
                                    static_cast<Uint8>(right.b), 255));
    const bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Noise in every channel, alpha included unless opaque (owned by the caller).
inline SDL_Surface* noise(int w, int h, unsigned seed, bool opaque) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = static_cast<Uint32>(random()) | (opaque ? 0xFF000000u : 0u);
    }
    return s;
}

// A picture that tells every way up apart, like a round button: red to the right, green
// downwards, an opaque round middle whose rim fades over 1 / rimSharpness of the radius,
// clear corners (owned by the caller).
inline SDL_Surface* roundPicture(int w, int h, double rimSharpness) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5) / w * 2.0 - 1.0;
            const double dy = (y + 0.5) / h * 2.0 - 1.0;
            const double rim = std::clamp((1.0 - std::sqrt(dx * dx + dy * dy)) * rimSharpness, 0.0, 1.0);
            const auto a = static_cast<Uint32>(std::lround(rim * 255.0));
            const auto r = static_cast<Uint32>(x * 255 / std::max(1, w - 1));
            const auto g = static_cast<Uint32>(y * 255 / std::max(1, h - 1));
            row[x] = (a << 24) | (r << 16) | (g << 8) | 90u;
        }
    }
    return s;
}

// True when two 32-bit surfaces have the same size and every pixel the same.
inline bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    }
    return true;
}

inline bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Writes the fixture's files into dir; false when one could not be written.
inline bool writeFiles(const std::filesystem::path& dir) {
    engine::sdl::initDecoders();
    std::error_code ec;
    std::filesystem::copy_file(kFontSource, dir / kFontName, std::filesystem::copy_options::overwrite_existing, ec);
    return !ec && writePicture(dir / "halves.png", 100, 50, kGreen, kBlue) &&
           writePicture(dir / "white.png", 80, 80, {255, 255, 255}, {255, 255, 255}) &&
           writePicture(dir / "red.png", 20, 20, kRed, kRed) && writePicture(dir / "blue.png", 60, 60, kBlue, kBlue) &&
           writeText(dir / "spark.plist",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>max_particles</key><integer>1</integer>"
                     "<key>rate</key><real>1000</real>"
                     "<key>life</key><real>1000</real>"
                     "<key>speed</key><real>0</real>"
                     "<key>size_start</key><real>40</real>"
                     "<key>color_start_r</key><real>1</real><key>color_start_g</key><real>0</real>"
                     "<key>color_start_b</key><real>0</real><key>color_start_a</key><real>1</real>"
                     "<key>color_end_r</key><real>1</real><key>color_end_g</key><real>0</real>"
                     "<key>color_end_b</key><real>0</real><key>color_end_a</key><real>1</real>"
                     "<key>additive</key><true/>"
                     "</dict></plist>\n");
}

struct Probe {
    const char* what;
    engine::Vec2 canvas;  // design-canvas point
    Rgb expected;
};

// What the scene shows where (canvas 1024 x 768, origin bottom left).
inline std::vector<Probe> probes() {
    return {
        // halves.png turned 90 degrees clockwise at (200, 600): green on top, blue below.
        {"rotated, top", {200, 635}, kGreen},
        {"rotated, bottom", {200, 565}, kBlue},
        {"rotated, beside (covered only without the turn)", {240, 600}, kBlack},
        // halves.png flipped at (600, 600): blue on the left now.
        {"flipped, left", {570, 600}, kBlue},
        {"flipped, right", {630, 600}, kGreen},
        {"half opacity", {200, 300}, {128, 128, 128}},
        {"label", {600, 300}, kLabelColor},
        {"beside the label", {700, 300}, kBlack},
        // red.png (anchor 0,0 at (10, 10)) under a node at (800, 600) scaled by 2.
        {"scaled parent", {840, 640}, kRed},
        {"outside the scaled child", {815, 615}, kBlack},
        {"missing picture", {400, 450}, kMagenta},
        // A red particle added onto blue.png.
        {"additive particle", {800, 300}, kMagenta},
        {"background", {50, 50}, kBlack},
    };
}

struct Scene {
    std::unique_ptr<engine::Scene> scene;
    engine::Label* label = nullptr;
    engine::Sprite* rotated = nullptr;
};

// Needs the design resolution set and the files' directory as the search root.
inline Scene build() {
    Scene out;
    out.scene = engine::Scene::create();
    auto layer = engine::Layer::create();

    auto rotated = engine::Sprite::create("halves.png");
    rotated->setPosition(200, 600);
    rotated->setRotation(90);
    out.rotated = layer->add(std::move(rotated));

    auto flipped = engine::Sprite::create("halves.png");
    flipped->setPosition(600, 600);
    flipped->setFlipX(true);
    layer->add(std::move(flipped));

    auto half = engine::Sprite::create("white.png");
    half->setPosition(200, 300);
    half->setOpacity(128);
    layer->add(std::move(half));

    // A full block glyph: solid colour in the middle of the label.
    auto label = engine::Label::create("\xE2\x96\x88\xE2\x96\x88", kFontName, 80);
    label->setColor({255, 200, 0, 255});
    label->setPosition(600, 300);
    out.label = layer->add(std::move(label));

    auto parent = std::make_unique<engine::Node>();
    parent->setPosition(800, 600);
    parent->setScale(2);
    auto child = engine::Sprite::create("red.png");
    child->setAnchor({0, 0});
    child->setPosition(10, 10);
    parent->add(std::move(child));
    layer->add(std::move(parent));

    auto missing = engine::Sprite::create("missing.png");
    missing->setPosition(400, 450);
    layer->add(std::move(missing));

    auto blue = engine::Sprite::create("blue.png");
    blue->setPosition(800, 300);
    layer->add(std::move(blue));
    auto spark = engine::ParticleSystem::create("spark.plist");
    spark->setPosition(800, 300);
    layer->add(std::move(spark), 1);

    out.scene->add(std::move(layer));
    return out;
}

}  // namespace render_fixture
