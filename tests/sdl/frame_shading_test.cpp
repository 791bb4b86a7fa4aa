// Shading the frame in place gives exactly the pixels SDL's own drawing gives: the
// fade's fill and a uniform picture's blend, over every channel value, and through the
// frame renderer a scene with a shade covering the window (as a popup's is), opaque
// pictures copied and a fade, compared pixel for pixel with the same frame drawn the
// usual way.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/action.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sdl/frame_renderer.h"
#include "engine/sdl/frame_shading.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_frame.h"
#include "engine/sprite.h"
#include "render_fixture.h"
#include "sdl_fixture.h"

namespace {

using engine::sdl::ShadeKind;

// Noise in every channel, alpha included, so every table entry is used.
using render_fixture::noise;
using render_fixture::samePixels;

enum class Drawn { PixelForPixel, ScaledOnto, ScaledPastTheEdges };

struct ShadeCase {
    const char* what;
    ShadeKind kind;
    SDL_Color colour;
    Uint8 opacity;
    Drawn drawn;  // a picture: its size, or smaller and scaled onto the output, or past it
};

// SDL's own drawing of the shade over target.
void drawTheUsualWay(const ShadeCase& c, SDL_Surface* target) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(r, nullptr);
    if (c.kind == ShadeKind::Fill) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderFillRect(r, nullptr);
    } else {
        const bool full = c.drawn == Drawn::PixelForPixel;
        SDL_Surface* uniform = SDL_CreateRGBSurfaceWithFormat(0, full ? target->w : 64, full ? target->h : 48, 32,
                                                              SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(uniform, nullptr, SDL_MapRGBA(uniform->format, c.colour.r, c.colour.g, c.colour.b, c.colour.a));
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, uniform);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(t, c.opacity);
        const SDL_Rect past{-target->w / 5, -target->h / 5, target->w * 7 / 5, target->h * 7 / 5};
        SDL_RenderCopy(r, t, nullptr, c.drawn == Drawn::ScaledPastTheEdges ? &past : nullptr);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(uniform);
    }
    SDL_RenderFlush(r);
    SDL_DestroyRenderer(r);
}

class ShadeTest : public ::testing::TestWithParam<ShadeCase> {};

// Headless frames are ARGB8888, a window's surface is often RGB888.
SDL_Surface* noiseIn(Uint32 format) {
    SDL_Surface* argb = noise(301, 203, 7, false);
    if (format == SDL_PIXELFORMAT_ARGB8888) return argb;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(argb, format, 0);
    SDL_FreeSurface(argb);
    return converted;
}

TEST_P(ShadeTest, TablesGiveSdlsOwnPixels) {
    const ShadeCase& c = GetParam();
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        for (const char* scaling : {"nearest", "linear"}) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + " " + scaling);
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaling);
            SDL_Surface* usual = noiseIn(format);
            SDL_Surface* shaded = noiseIn(format);
            drawTheUsualWay(c, usual);
            const auto tables = engine::sdl::workOutShade(c.kind, c.colour, c.opacity, format);
            ASSERT_TRUE(tables.has_value());
            engine::sdl::applyShade(shaded, *tables);
            EXPECT_TRUE(samePixels(usual, shaded));
            SDL_FreeSurface(usual);
            SDL_FreeSurface(shaded);
        }
    }
    SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
}

TEST(ShadeFormatTest, OnlyFormatsWithTheColoursInTheSameBytesAreShaded) {
    EXPECT_TRUE(engine::sdl::workOutShade(ShadeKind::Fill, {0, 0, 0, 128}, 255, SDL_PIXELFORMAT_RGB888).has_value());
    EXPECT_FALSE(engine::sdl::workOutShade(ShadeKind::Fill, {0, 0, 0, 128}, 255, SDL_PIXELFORMAT_ABGR8888).has_value());
    EXPECT_FALSE(engine::sdl::workOutShade(ShadeKind::Fill, {0, 0, 0, 128}, 255, SDL_PIXELFORMAT_RGB565).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Shades, ShadeTest,
    ::testing::Values(
        ShadeCase{"fade_faint", ShadeKind::Fill, {0, 0, 0, 1}, 255, Drawn::PixelForPixel},
        ShadeCase{"fade_half", ShadeKind::Fill, {0, 0, 0, 128}, 255, Drawn::PixelForPixel},
        ShadeCase{"fade_almost", ShadeKind::Fill, {0, 0, 0, 254}, 255, Drawn::PixelForPixel},
        ShadeCase{"fade_full", ShadeKind::Fill, {0, 0, 0, 255}, 255, Drawn::PixelForPixel},
        ShadeCase{"popup_shade", ShadeKind::Picture, {0, 0, 0, 150}, 255, Drawn::PixelForPixel},
        ShadeCase{"popup_shade_grown", ShadeKind::Picture, {0, 0, 0, 150}, 255, Drawn::ScaledPastTheEdges},
        ShadeCase{"popup_shade_stretched", ShadeKind::PictureScaled, {0, 0, 0, 150}, 255, Drawn::ScaledOnto},
        ShadeCase{"popup_shade_fading", ShadeKind::Picture, {0, 0, 0, 150}, 97, Drawn::PixelForPixel},
        ShadeCase{"coloured_veil", ShadeKind::Picture, {200, 120, 40, 90}, 200, Drawn::ScaledPastTheEdges},
        ShadeCase{"coloured_veil_stretched", ShadeKind::PictureScaled, {200, 120, 40, 90}, 200, Drawn::ScaledOnto}),
    [](const ::testing::TestParamInfo<ShadeCase>& info) { return std::string(info.param.what); });

TEST(PictureLookTest, UniformAndOpaqueAreToldFromThePixels) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 150));
    Uint32 pixel = 0;
    EXPECT_TRUE(engine::sdl::isUniform(s, &pixel));
    EXPECT_EQ(pixel, 0x96000000u);
    EXPECT_FALSE(engine::sdl::isOpaque(s));
    // One pixel off in the last row's last place.
    reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + 3 * s->pitch)[4] = 0xFF000000u;
    EXPECT_FALSE(engine::sdl::isUniform(s, nullptr));
    SDL_FillRect(s, nullptr, 0xFF102030u);
    EXPECT_TRUE(engine::sdl::isOpaque(s));
    reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + 3 * s->pitch)[4] = 0xFE102030u;
    EXPECT_FALSE(engine::sdl::isOpaque(s));
    SDL_FreeSurface(s);
}

// The frame renderer with and without its target surface: with it, shades darken the
// pixels in place and opaque pictures are copied; without it SDL draws everything.
class ShadedFrameTest : public sdl_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::sdl::initDecoders();
        for (const auto& [name, opaque] : {std::pair{"backdrop.png", true}, std::pair{"speckle.png", false}}) {
            SDL_Surface* s = noise(128, 96, name[0], opaque);
            ASSERT_EQ(IMG_SavePNG(s, (dir_.path() / name).string().c_str()), 0);
            SDL_FreeSurface(s);
        }
        SDL_Surface* shade = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(shade, nullptr, SDL_MapRGBA(shade->format, 0, 0, 0, 150));
        ASSERT_EQ(IMG_SavePNG(shade, (dir_.path() / "shade.png").string().c_str()), 0);
        SDL_FreeSurface(shade);
    }

    // A backdrop filling the canvas, a translucent picture on it, a shade over the whole
    // window grown past its edges, and a shade that covers only part of it.
    void startScene() {
        auto scene = engine::Scene::create();
        auto backdrop = engine::Sprite::create("backdrop.png");
        backdrop->setAnchor({0, 0});
        backdrop->setScale(8.0f);
        scene->add(std::move(backdrop));
        auto speckle = engine::Sprite::create("speckle.png");
        speckle->setPosition(300, 400);
        scene->add(std::move(speckle));
        auto grown = engine::Sprite::create("shade.png");
        grown->setPosition(512, 384);
        grown->setScale(16.0f * 1.3f);
        scene->add(std::move(grown));
        auto part = engine::Sprite::create("shade.png");
        part->setPosition(700, 200);
        part->setScale(3.0f);
        scene->add(std::move(part));
        engine::director().runWithScene(std::move(scene));
        frames(1);
    }

    // The current frame both ways; true when every pixel is the same. shades: how many
    // shades the frame applied in place.
    bool sameBothWays(engine::Size pixels, int& shades) {
        engine::sdl::SoftwareFrame inPlace(pixels);
        inPlace.draw(engine::director());
        shades = inPlace.frameRenderer()->stats().shadedInPlace;
        SDL_Surface* usual = SDL_CreateRGBSurfaceWithFormat(0, inPlace.surface()->w, inPlace.surface()->h, 32,
                                                            SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(usual);
        bool same = false;
        {
            engine::sdl::FrameRenderer sink(renderer);  // no target surface: SDL draws all
            sink.drawFrame(engine::director());
            SDL_RenderFlush(renderer);
            same = samePixels(inPlace.surface(), usual);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(usual);
        return same;
    }
};

TEST_F(ShadedFrameTest, ShadesCopiesAndFadesGiveTheUsualPixels) {
    // Headless shots scale by the nearest pixel, a window filters.
    for (const auto& [scaling, pixels] : {std::pair{"nearest", engine::Size{1024, 768}},
                                          std::pair{"nearest", engine::Size{2048, 1536}},
                                          std::pair{"nearest", engine::Size{1920, 1080}},
                                          std::pair{"linear", engine::Size{1920, 1080}}}) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaling);
        useCanvas(pixels);
        startScene();
        int shades = 0;
        EXPECT_TRUE(sameBothWays(pixels, shades)) << pixels.width << "x" << pixels.height;
        EXPECT_EQ(shades, 1);  // the grown shade; the partial one is drawn
        engine::director().replaceScene(engine::Scene::create(), 1.0f);
        for (int frame = 1; frame <= 29; frame += 7) {
            frames(7);
            ASSERT_TRUE(engine::director().isInFade());
            EXPECT_TRUE(sameBothWays(pixels, shades)) << "fade frame " << frame << " at " << pixels.width;
            EXPECT_GE(shades, 1);
        }
        engine::director().reset();
        engine::sdl::sdlDecoder().clear();
    }
    SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
}

}  // namespace

namespace {

// Scenes prepared ahead on the worker thread give the frames drawn without: a switch
// with a fade to a scene of new pictures (an opaque backdrop, a translucent one, one
// missing), every frame compared, however far the worker has got at each (the frames
// here take a fraction of a real frame's time).
class PreparedSceneTest : public ShadedFrameTest {};

TEST_F(PreparedSceneTest, PreparedFramesAreTheFramesDrawnWithout) {
    for (const engine::Size pixels : {engine::Size{1024, 768}, engine::Size{2048, 1536}, engine::Size{1280, 800}}) {
        useCanvas(pixels);
        engine::sdl::SoftwareFrame prepared(pixels);
        engine::sdl::SoftwareFrame usual(pixels);
        prepared.frameRenderer()->prepareScenesAhead();
        engine::director().runWithScene(engine::Scene::create());
        frames(1);
        auto next = engine::Scene::create();
        for (const char* name : {"backdrop.png", "speckle.png", "shade.png", "missing.png"}) {
            auto sprite = engine::Sprite::create(name);
            sprite->setPosition(400, 300);
            next->add(std::move(sprite));
        }
        engine::director().replaceScene(std::move(next), 1.0f);
        for (int frame = 0; frame < 70; ++frame) {
            frames(1);
            prepared.draw(engine::director());
            usual.draw(engine::director());
            ASSERT_TRUE(samePixels(prepared.surface(), usual.surface())) << "frame " << frame << " at " << pixels.width;
        }
        EXPECT_EQ(prepared.frameRenderer()->stats().texturesCreated, usual.frameRenderer()->stats().texturesCreated);
        engine::director().reset();
        engine::sdl::sdlDecoder().clear();
    }
}

// Pictures marked as soon shown (a popup at scale 0 with a hidden picture, a hidden
// piece) and pictures a frame lacks all the same (a scene switched to without a fade)
// are made by the workers: the frames are those drawn without, and the decoder the
// usual path uses decodes nothing.
TEST_F(PreparedSceneTest, PicturesMarkedAheadAndMissedOnesGiveTheFramesDrawnWithout) {
    for (const engine::Size pixels : {engine::Size{1024, 768}, engine::Size{2048, 1536}}) {
        useCanvas(pixels);
        engine::sdl::SoftwareFrame prepared(pixels);
        engine::sdl::SoftwareFrame usual(pixels);
        prepared.frameRenderer()->prepareScenesAhead();
        auto scene = engine::Scene::create();
        scene->add(engine::Sprite::create("backdrop.png"))->setPosition(512, 384);
        auto* popup = scene->add(engine::Layer::create());
        popup->setScale(0.0f);
        popup->setPreparedAhead(true);
        popup->add(engine::Sprite::create("shade.png"))->setPosition(512, 384);
        auto* late = popup->add(engine::Sprite::create("speckle.png"));
        late->setPosition(300, 200);
        late->setVisible(false);
        auto* piece = scene->add(engine::Sprite::create("speckle.png"));
        piece->setPosition(700, 500);
        piece->setVisible(false);
        piece->setPreparedAhead(true);
        engine::director().replaceScene(std::move(scene));
        const auto bothSame = [&](int count, const char* when) {
            for (int frame = 0; frame < count; ++frame) {
                frames(1);
                const int decodesBefore = engine::sdl::sdlDecoder().decodeCount();
                prepared.draw(engine::director());
                EXPECT_EQ(engine::sdl::sdlDecoder().decodeCount(), decodesBefore) << when << " at " << pixels.width;
                usual.draw(engine::director());
                ASSERT_TRUE(samePixels(prepared.surface(), usual.surface())) << when << " at " << pixels.width;
            }
        };
        bothSame(3, "before the popup");
        popup->runAction(engine::actions::sequenceOf(engine::actions::scaleTo(0.2f, 1.0f)));
        piece->setVisible(true);
        bothSame(6, "as the popup opens");
        late->setVisible(true);
        bothSame(2, "with the late picture");
        engine::director().replaceScene(engine::Scene::create());
        frames(1);
        auto next = engine::Scene::create();
        for (const char* name : {"backdrop.png", "speckle.png", "missing.png"}) {
            next->add(engine::Sprite::create(name))->setPosition(400, 300);
        }
        engine::director().replaceScene(std::move(next));
        bothSame(2, "after a switch without a fade");
        engine::director().reset();
        engine::sdl::sdlDecoder().clear();
    }
}

}  // namespace
