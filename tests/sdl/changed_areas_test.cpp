// Drawing only what changed gives the frames drawn whole, pixel for pixel, and says
// what it drew: nothing for an unchanged frame, small areas for small changes, the
// whole frame after a switch, a redraw request, or when much changed.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sdl/frame_renderer.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_frame.h"
#include "engine/sprite.h"
#include "render_fixture.h"
#include "sdl_fixture.h"

namespace {

using engine::sdl::FrameRenderer;
using render_fixture::samePixels;

// Where two frames first differ, for the failure message.
std::string firstDifference(const SDL_Surface* a, const SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            if (ra[x] != rb[x]) return "first at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "none";
}

// A frame buffer of its own software renderer, in a headless frame's format or a
// window's; with bars, the picture sits in a viewport between them, as full screen draws it.
struct Output {
    Output(engine::Size pixels, int bars, Uint32 format) {
        const int w = static_cast<int>(pixels.width);
        const int h = static_cast<int>(pixels.height);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w + 2 * bars, h, 32, format);
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (bars > 0) {
            const SDL_Rect picture{bars, 0, w, h};
            SDL_RenderSetViewport(renderer, &picture);
        }
        frame = std::make_unique<FrameRenderer>(renderer);
        frame->setTargetSurface(surface);
    }
    ~Output() {
        frame.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    void draw() {
        frame->drawFrame(engine::director());
        SDL_RenderFlush(renderer);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FrameRenderer> frame;
};

class ChangedAreasTest : public sdl_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const struct {
            const char* name;
            int w, h;
            bool opaque;
        } pictures[] = {{"tile.png", 256, 192, true}, {"speckle.png", 100, 80, false}, {"card.png", 90, 60, true},
                        {"half.png", 600, 500, true}};
        unsigned seed = 1;
        for (const auto& p : pictures) {
            SDL_Surface* s = render_fixture::noise(p.w, p.h, seed++, p.opaque);
            ASSERT_EQ(IMG_SavePNG(s, (dir_.path() / p.name).string().c_str()), 0);
            SDL_FreeSurface(s);
        }
        SDL_Surface* shade = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(shade, nullptr, SDL_MapRGBA(shade->format, 0, 0, 0, 150));
        ASSERT_EQ(IMG_SavePNG(shade, (dir_.path() / "shade.png").string().c_str()), 0);
        SDL_FreeSurface(shade);
        std::error_code ec;
        std::filesystem::copy_file(render_fixture::kFontSource, dir_.path() / render_fixture::kFontName, ec);
        ASSERT_FALSE(ec);
        ASSERT_TRUE(render_fixture::writeText(
            dir_.path() / "drift.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>max_particles</key><integer>12</integer><key>rate</key><real>60</real>"
            "<key>life</key><real>0.2</real><key>speed</key><real>150</real><key>direction_var</key><real>180</real>"
            "<key>size_start</key><real>24</real><key>size_end</key><real>6</real>"
            "<key>spin_end</key><real>90</real><key>additive</key><true/>"
            "</dict></plist>\n"));
    }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        engine::sdl::sdlDecoder().clear();
        EngineTest::TearDown();
    }

    static engine::Sprite* addSprite(engine::Node& parent, const char* picture, engine::Vec2 at, int z = 0) {
        auto sprite = engine::Sprite::create(picture);
        sprite->setPosition(at);
        return parent.add(std::move(sprite), z);
    }

    // The canvas tiled with opaque pictures at scale 1 (copied pixel for pixel), but for
    // a hole under the turning card, where the black of a cleared area shows.
    static engine::Layer* tiledLayer(engine::Scene& scene) {
        auto layer = engine::Layer::create();
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                if (row == 3 && col == 2) continue;
                auto tile = engine::Sprite::create("tile.png");
                tile->setAnchor({0, 0});
                tile->setPosition(static_cast<float>(col * 256), static_cast<float>(row * 192));
                layer->add(std::move(tile), -10);
            }
        }
        return scene.add(std::move(layer));
    }
};

// What each frame of the sequence does; frame 0 shows the scene as built.
struct Cast {
    engine::Layer* layer = nullptr;
    engine::Sprite* mover = nullptr;     // translucent, crosses the others
    engine::Sprite* turned = nullptr;    // turns every frame
    engine::Sprite* leaving = nullptr;   // walks off the right edge
    engine::Sprite* removed = nullptr;   // removed
    engine::Sprite* blinking = nullptr;  // hidden, then shown
    engine::Sprite* raised = nullptr;    // brought in front of the speckle it overlaps
    engine::Sprite* flipped = nullptr;   // mirrored, made translucent
    engine::Sprite* pulse = nullptr;     // on the popup's shade, scaled a little every frame
    engine::Sprite* shade = nullptr;
    engine::Label* label = nullptr;
    engine::ParticleSystem* drift = nullptr;
};

TEST_F(ChangedAreasTest, DrawingOnlyWhatChangedGivesTheWholeFramesPixels) {
    // Headless shots scale by the nearest pixel into ARGB8888, a window filters into its
    // surface's format (often RGB888); full screen draws between bars (there a command
    // not to be cut makes its area grow).
    constexpr Uint32 kHeadless = SDL_PIXELFORMAT_ARGB8888;
    constexpr Uint32 kWindow = SDL_PIXELFORMAT_RGB888;
    // A window also draws its turned and scaled pictures our own way.
    const struct {
        const char* scaling;
        engine::Size pixels;
        int bars;
        Uint32 format;
        bool ownWay;
    } outputs[] = {{"nearest", {1024, 768}, 0, kHeadless, false}, {"nearest", {1920, 1080}, 0, kHeadless, false},
                   {"linear", {1920, 1080}, 0, kWindow, false},   {"nearest", {2048, 1536}, 0, kHeadless, false},
                   {"linear", {1024, 768}, 0, kWindow, false},    {"linear", {1024, 768}, 64, kWindow, false},
                   {"linear", {1024, 768}, 0, kWindow, true},     {"linear", {2048, 1536}, 0, kWindow, true},
                   {"linear", {1920, 1080}, 0, kWindow, true},    {"linear", {1024, 768}, 64, kWindow, true},
                   {"nearest", {1920, 1080}, 0, kHeadless, true}};
    for (const auto& [scaling, pixels, bars, format, ownWay] : outputs) {
        SCOPED_TRACE(std::string(scaling) + " " + std::to_string(static_cast<int>(pixels.width)) + " bars " +
                     std::to_string(bars) + " " + SDL_GetPixelFormatName(format) + (ownWay ? " own way" : ""));
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaling);
        useCanvas(pixels);
        Output changes(pixels, bars, format);
        Output whole(pixels, bars, format);
        changes.frame->drawOnlyChanges(true);
        changes.frame->drawTurnedAndScaledOwnWay(ownWay);
        whole.frame->drawTurnedAndScaledOwnWay(ownWay);

        Cast cast;
        auto scene = engine::Scene::create();
        cast.layer = tiledLayer(*scene);
        engine::Layer& layer = *cast.layer;
        addSprite(layer, "speckle.png", {300, 400});
        // Scaled: SDL's scaled copy must never be cut; it sits on the mover's way.
        addSprite(layer, "card.png", {460, 410})->setScale(1.5f);
        cast.mover = addSprite(layer, "speckle.png", {150, 420}, 2);
        cast.mover->setOpacity(128);
        cast.turned = addSprite(layer, "card.png", {700, 600});
        cast.leaving = addSprite(layer, "card.png", {880, 150});
        cast.removed = addSprite(layer, "speckle.png", {200, 150}, 1);
        cast.blinking = addSprite(layer, "card.png", {520, 160});
        cast.raised = addSprite(layer, "card.png", {330, 380}, -1);
        cast.flipped = addSprite(layer, "speckle.png", {640, 280});
        cast.flipped->setFlipX(true);
        auto label = engine::Label::create("Find me", render_fixture::kFontName, 40);
        label->setPosition(512, 700);
        cast.label = layer.add(std::move(label));
        auto drift = engine::ParticleSystem::create("drift.plist");
        drift->setPosition(820, 420);
        cast.drift = layer.add(std::move(drift), 3);
        engine::director().runWithScene(std::move(scene));

        const std::vector<std::pair<int, std::function<void(Cast&, int)>>> steps = {
            {1, [](Cast& c, int f) { if (f <= 20) c.mover->setPosition(150.0f + 17.0f * f, 420.0f); }},
            {1, [](Cast& c, int f) { if (f <= 20) c.turned->setRotation(7.0f * f); }},
            {12, [](Cast& c, int f) { if (f == 12) c.drift->stop(); }},
            // Frames 21 to 24: the particles have died out and nothing moves.
            {25, [](Cast& c, int f) { if (f <= 29) c.leaving->setPosition(880.0f + 45.0f * (f - 24), 150.0f); }},
            {30, [](Cast& c, int f) { if (f == 30) c.removed->removeFromParent(); }},
            {31, [](Cast& c, int f) { if (f == 31 || f == 33) c.blinking->setVisible(f == 33); }},
            {34, [](Cast& c, int f) { if (f == 34) c.raised->setZOrder(5); }},
            {35, [](Cast& c, int f) { if (f == 35) c.label->setText("Found it!"); }},
            {36, [](Cast& c, int f) { if (f == 36) c.label->setColor({255, 200, 0, 255}); }},
            {37, [](Cast& c, int f) { if (f == 37) c.flipped->setOpacity(90); }},
            {38, [](Cast& c, int f) {
                 if (f != 38) return;
                 // A popup: a shade grown past the window's edges, a picture on it.
                 c.shade = addSprite(*c.layer, "shade.png", {512, 384}, 10);
                 c.shade->setScale(16.0f * 1.3f);
                 c.pulse = addSprite(*c.layer, "card.png", {512, 384}, 11);
             }},
            {39, [](Cast& c, int f) { if (f <= 46) c.pulse->setScale(1.0f + 0.03f * (f - 38)); }},
            {47, [](Cast& c, int f) { if (f == 47) c.pulse->setPosition(530, 380); }},
            // Frames 48 to 50: the popup at rest.
            {51, [](Cast& c, int f) {
                 if (f != 51) return;
                 c.shade->removeFromParent();
                 c.pulse->removeFromParent();
             }},
            {53, [](Cast&, int f) {
                 if (f != 53) return;
                 auto next = engine::Scene::create();
                 tiledLayer(*next);
                 engine::director().replaceScene(std::move(next), 0.3f);
             }},
        };
        constexpr int kFrames = 80;
        for (int frame = 0; frame < kFrames; ++frame) {
            for (const auto& [from, step] : steps) {
                if (frame >= from) step(cast, frame);
            }
            frames(1);
            changes.draw();
            whole.draw();
            ASSERT_TRUE(samePixels(changes.surface, whole.surface))
                << "frame " << frame << ": " << firstDifference(changes.surface, whole.surface);
        }
        const FrameRenderer::Stats& drawn = changes.frame->stats();
        EXPECT_EQ(whole.frame->stats().wholeFrames, kFrames) << "a renderer not told draws every frame whole";
        EXPECT_GE(drawn.partialFrames, 20) << "whole " << drawn.wholeFrames;
        EXPECT_GE(drawn.unchangedFrames, 10) << "still frames, the popup at rest, after the fade";
        EXPECT_EQ(drawn.wholeFrames + drawn.partialFrames + drawn.unchangedFrames, kFrames);
        if (ownWay) {
            EXPECT_GE(drawn.drawnOwnWay, 40) << "the turned card and the scaled ones, in the frames drawn";
        } else {
            EXPECT_EQ(drawn.drawnOwnWay, 0);
        }
        engine::director().reset();
        engine::sdl::sdlDecoder().clear();
    }
}

TEST_F(ChangedAreasTest, SaysWhatItDrew) {
    const engine::Size pixels{1024, 768};
    useCanvas(pixels);
    engine::sdl::SoftwareFrame frame(pixels);
    FrameRenderer& renderer = *frame.frameRenderer();
    renderer.drawOnlyChanges(true);
    auto scene = engine::Scene::create();
    engine::Layer* layer = tiledLayer(*scene);
    engine::Sprite* card = addSprite(*layer, "card.png", {300, 300});
    engine::Sprite* big = addSprite(*layer, "half.png", {700, 400});
    big->setVisible(false);
    engine::director().runWithScene(std::move(scene));
    frames(1);
    auto draw = [&]() -> const FrameRenderer::FrameChange& { return renderer.drawFrame(engine::director()); };

    EXPECT_TRUE(draw().whole) << "the first frame";
    EXPECT_FALSE(draw().changed) << "nothing moved";
    card->setPosition(310, 300);
    const FrameRenderer::FrameChange& moved = draw();
    ASSERT_TRUE(moved.changed);
    EXPECT_FALSE(moved.whole);
    ASSERT_EQ(moved.areas.size(), 1u);
    // The card's old and new places (90 x 60 at 255..345 and 265..355), a pixel of slack around.
    const SDL_Rect area = moved.areas.front();
    EXPECT_LE(area.x, 255);
    EXPECT_GE(area.x + area.w, 355);
    EXPECT_LE(area.y, 768 - 330);
    EXPECT_GE(area.y + area.h, 768 - 270);
    EXPECT_LT(area.w * area.h, 120 * 90);
    EXPECT_FALSE(draw().changed);

    renderer.redrawAll();
    EXPECT_TRUE(draw().whole) << "asked for";
    big->setVisible(true);  // 600 x 500 of 1024 x 768: over a third of the window
    EXPECT_TRUE(draw().whole) << "much changed";
    EXPECT_FALSE(draw().changed);

    auto next = engine::Scene::create();
    tiledLayer(*next);
    engine::director().replaceScene(std::move(next));
    frames(1);
    EXPECT_TRUE(draw().whole) << "another scene";
    EXPECT_FALSE(draw().changed);
}

}  // namespace
