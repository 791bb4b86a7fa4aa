// Decoded pictures and textures stay bounded: the decoder keeps its surfaces within a
// byte budget and lets go of those a texture holds, a renderer frees the textures of a
// scene that has gone but keeps those of a place the player comes back to (its last
// visit's), a texture about to be made first frees older ones to stay within the
// budget, a uniform shade drawn in place holds no texture, and a software renderer
// pre-scales pictures to the size the canvas is drawn at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_frame.h"
#include "engine/sprite.h"
#include "render_fixture.h"
#include "sdl_fixture.h"

namespace {

using render_fixture::Rgb;

// 100 x 100 RGBA pictures: 40,000 bytes each once decoded.
constexpr std::size_t kPictureBytes = 100 * 100 * 4;

class PictureCacheTest : public sdl_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* name : {"a.png", "b.png", "c.png"})
            ASSERT_TRUE(render_fixture::writePicture(dir_.path() / name, 100, 100, {255, 0, 0}, {0, 0, 255}));
        engine::sdl::sdlDecoder().clear();
    }
    void TearDown() override {
        engine::sdl::sdlDecoder().setSurfaceBudget(engine::sdl::SdlDecoder::kDefaultSurfaceBudget);
        EngineTest::TearDown();
    }

    SDL_Surface* decode(const std::string& name) {
        return engine::sdl::sdlDecoder().surface((dir_.path() / name).string());
    }

    // Runs a scene of a.png under a 64 x 48 shade of (10, 20, 30) at 150 of 255, both at
    // the canvas centre; the shade's node, or null when its picture cannot be written.
    engine::Node* runShadeOverA() {
        SDL_Surface* shade = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(shade, nullptr, SDL_MapRGBA(shade->format, 10, 20, 30, 150));
        const bool saved = IMG_SavePNG(shade, (dir_.path() / "shade.png").string().c_str()) == 0;
        SDL_FreeSurface(shade);
        if (!saved) return nullptr;
        useCanvas();
        auto scene = sceneOf({"a.png", "shade.png"});
        engine::Node* cover = scene->children().front()->children()[1].get();
        engine::director().runWithScene(std::move(scene));
        return cover;
    }

    // A scene of one layer holding a sprite of each picture at the canvas centre; a
    // place the player comes back to when place is given.
    static std::unique_ptr<engine::Scene> sceneOf(std::initializer_list<const char*> pictures,
                                                  const std::string& place = "") {
        auto scene = engine::Scene::create();
        scene->setRevisitedPlace(place);
        auto layer = engine::Layer::create();
        for (const char* name : pictures) {
            auto sprite = engine::Sprite::create(name);
            sprite->setPosition(512, 384);
            layer->add(std::move(sprite));
        }
        scene->add(std::move(layer));
        return scene;
    }
};

TEST_F(PictureCacheTest, DecoderFreesTheLeastRecentlyUsedSurfaceOverItsBudget) {
    engine::sdl::SdlDecoder& decoder = engine::sdl::sdlDecoder();
    decoder.setSurfaceBudget(2 * kPictureBytes);
    const int before = decoder.decodeCount();
    ASSERT_NE(decode("a.png"), nullptr);
    ASSERT_NE(decode("b.png"), nullptr);
    ASSERT_NE(decode("a.png"), nullptr);  // a is now the more recent of the two
    ASSERT_NE(decode("c.png"), nullptr);  // over budget: b goes
    EXPECT_EQ(decoder.surfaceBytes(), 2 * kPictureBytes);
    EXPECT_EQ(decoder.decodeCount() - before, 3);
    decode("a.png");
    decode("c.png");
    EXPECT_EQ(decoder.decodeCount() - before, 3) << "a and c were kept";
    ASSERT_NE(decode("b.png"), nullptr);
    EXPECT_EQ(decoder.decodeCount() - before, 4) << "b was freed and is decoded again";
    // A freed picture's size is still known without decoding it.
    const auto size = decoder.pictureSize((dir_.path() / "a.png").string());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 100.0f);
    EXPECT_EQ(decoder.decodeCount() - before, 4);
}

TEST_F(PictureCacheTest, DecoderKeepsThePictureJustAskedForEvenOverBudget) {
    engine::sdl::sdlDecoder().setSurfaceBudget(1);
    SDL_Surface* a = decode("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->w, 100);
    EXPECT_EQ(engine::sdl::sdlDecoder().surfaceBytes(), kPictureBytes);
}

TEST_F(PictureCacheTest, SceneSwitchFreesTexturesOnlyTheOldSceneDrew) {
    useCanvas();
    engine::director().runWithScene(sceneOf({"a.png", "b.png"}));
    frames(1);
    engine::sdl::SoftwareFrame frame({1024, 768});
    frame.draw(engine::director());
    EXPECT_EQ(frame.frameRenderer()->textureCount(), 2u);

    engine::director().replaceScene(sceneOf({"b.png", "c.png"}));
    frames(1);
    frame.draw(engine::director());
    EXPECT_EQ(frame.frameRenderer()->textureCount(), 2u) << "a went with the old scene";
    EXPECT_EQ(frame.frameRenderer()->stats().texturesCreated, 3) << "b was kept, c made";
    EXPECT_EQ(frame.frameRenderer()->textureBytes(), 2 * kPictureBytes);
}

TEST_F(PictureCacheTest, TexturesOverBudgetGoLeastRecentlyDrawnFirstButNeverOffScreen) {
    useCanvas();
    engine::director().runWithScene(sceneOf({"a.png", "b.png", "c.png"}));
    frames(1);
    engine::sdl::SoftwareFrame frame({1024, 768});
    engine::sdl::FrameRenderer* renderer = frame.frameRenderer();
    renderer->setTextureBudget(kPictureBytes);
    frame.draw(engine::director());
    EXPECT_EQ(renderer->textureCount(), 3u) << "all three are on screen";

    auto* layer = engine::director().runningScene()->children().front().get();
    layer->children()[0]->setVisible(false);
    layer->children()[1]->setVisible(false);
    frame.draw(engine::director());
    EXPECT_EQ(renderer->textureCount(), 1u);
    EXPECT_EQ(renderer->textureBytes(), kPictureBytes);
    // Shown again, a freed picture is drawn as it was.
    layer->children()[0]->setVisible(true);
    frame.draw(engine::director());
    EXPECT_EQ(renderer->stats().texturesCreated, 4);
}

// The colour of a pixel of an ARGB8888 frame.
Rgb pixel(const SDL_Surface* s, int x, int y) {
    const Uint32 v = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
}

TEST_F(PictureCacheTest, APlaceKeepsWhatItsLastVisitDrewForTheNextVisit) {
    useCanvas();
    engine::sdl::SoftwareFrame frame({1024, 768});
    engine::sdl::FrameRenderer* renderer = frame.frameRenderer();
    const auto visit = [&](std::unique_ptr<engine::Scene> scene) {
        engine::director().replaceScene(std::move(scene));
        frames(1);
        frame.draw(engine::director());
    };
    visit(sceneOf({"a.png", "b.png"}, "menu"));
    EXPECT_EQ(engine::sdl::sdlDecoder().surfaceBytes(), 0u) << "the textures hold the pixels";
    visit(sceneOf({"c.png"}));
    EXPECT_EQ(renderer->textureCount(), 3u) << "the menu's two are kept beside c";
    visit(sceneOf({"a.png"}, "menu"));
    EXPECT_EQ(renderer->stats().texturesCreated, 3) << "back on the menu, nothing is made again";
    EXPECT_EQ(renderer->textureCount(), 2u) << "c went with its scene";
    // This visit of the menu drew only a: b is not kept past it.
    visit(sceneOf({"c.png"}));
    EXPECT_EQ(renderer->textureCount(), 2u) << "a kept, b gone, c made";
    visit(sceneOf({"b.png"}, "map"));
    visit(sceneOf({"c.png"}));
    EXPECT_EQ(renderer->textureCount(), 3u) << "the menu's a and the map's b, each place its own";
    EXPECT_EQ(renderer->stats().texturesCreated, 6);
}

TEST_F(PictureCacheTest, ATextureAboutToBeMadeFreesOlderOnesFirstAndKeptOnesLast) {
    useCanvas();
    engine::sdl::SoftwareFrame frame({1024, 768});
    engine::sdl::FrameRenderer* renderer = frame.frameRenderer();
    renderer->setTextureBudget(2 * kPictureBytes);
    engine::director().runWithScene(sceneOf({"a.png", "b.png"}, "menu"));
    frames(1);
    frame.draw(engine::director());
    // The menu's a has not been on screen for a while, b was drawn last.
    auto* layer = engine::director().runningScene()->children().front().get();
    layer->children()[0]->setVisible(false);
    frame.draw(engine::director());
    frame.draw(engine::director());
    ASSERT_EQ(renderer->textureCount(), 2u);
    engine::director().replaceScene(sceneOf({"c.png"}));
    frames(1);
    frame.draw(engine::director());
    EXPECT_EQ(renderer->textureBytes(), 2 * kPictureBytes) << "never past the budget, not even for a frame";
    engine::director().replaceScene(sceneOf({"a.png", "b.png"}, "menu"));
    frames(1);
    frame.draw(engine::director());
    EXPECT_EQ(renderer->stats().texturesCreated, 4) << "a was the one freed for c; b was kept";

    // Over the budget, a picture of the scene on screen that is not drawn now goes
    // before one kept for a place.
    renderer->setTextureBudget(3 * kPictureBytes);
    auto scene = sceneOf({"a.png", "b.png", "c.png"});
    engine::Node* shown = scene->children().front().get();
    engine::director().replaceScene(std::move(scene));
    frames(1);
    frame.draw(engine::director());  // a and b kept for the menu, c made
    shown->children()[0]->setVisible(false);
    shown->children()[1]->setVisible(false);
    frame.draw(engine::director());
    shown->children()[2]->setVisible(false);
    frame.draw(engine::director());  // nothing on screen: within the budget, all stay
    EXPECT_EQ(renderer->textureCount(), 3u);
    renderer->setTextureBudget(2 * kPictureBytes);
    frame.draw(engine::director());
    EXPECT_EQ(renderer->textureCount(), 2u);
    engine::director().replaceScene(sceneOf({"a.png", "b.png"}, "menu"));
    frames(1);
    const int made = renderer->stats().texturesCreated;
    frame.draw(engine::director());
    EXPECT_EQ(renderer->stats().texturesCreated, made) << "c went, the menu's two stayed";
}

// A uniform picture covering the window is a shade of the frame: no texture while it
// is drawn in place; drawn the usual way (growing in, over part of the window) its
// texture is made of its one pixel value, and given up again once it shades in place.
TEST_F(PictureCacheTest, AUniformShadeHoldsATextureOnlyWhileDrawnTheUsualWay) {
    engine::Node* cover = runShadeOverA();
    ASSERT_NE(cover, nullptr);
    cover->setScale(16.0f * 1.2f);  // past the window's edges
    frames(1);
    engine::sdl::SoftwareFrame frame({1024, 768});
    engine::sdl::FrameRenderer* renderer = frame.frameRenderer();
    frame.draw(engine::director());
    EXPECT_EQ(renderer->stats().shadedInPlace, 1);
    EXPECT_EQ(renderer->textureBytes(), kPictureBytes) << "a alone";
    cover->setScale(4.0f);  // over part of the window
    frame.draw(engine::director());
    EXPECT_EQ(renderer->textureBytes(), kPictureBytes + 64 * 48 * 4);
    // Over a's red half, (10, 20, 30) at 150 of 255 over red: about (111, 12, 18).
    const Rgb under = pixel(frame.surface(), 480, 384);
    EXPECT_NEAR(under.r, 111, 2);
    EXPECT_NEAR(under.g, 12, 2);
    EXPECT_NEAR(under.b, 18, 2);
    cover->setScale(16.0f * 1.2f);
    frame.draw(engine::director());
    EXPECT_EQ(renderer->textureBytes(), kPictureBytes);
    EXPECT_EQ(renderer->stats().texturesCreated, 2) << "one entry for the shade throughout";
}

// Drawn our own way (as the window draws turned and scaled pictures), a uniform shade
// growing in samples one texel of its colour and makes no texture of its size at all.
TEST_F(PictureCacheTest, AUniformShadeDrawnOurOwnWayHoldsNoTexture) {
    engine::Node* cover = runShadeOverA();
    ASSERT_NE(cover, nullptr);
    frames(1);
    engine::sdl::SoftwareFrame frame({1024, 768});
    engine::sdl::FrameRenderer* renderer = frame.frameRenderer();
    renderer->drawTurnedAndScaledOwnWay(true);
    for (const float scale : {4.0f, 9.5f, 16.0f * 1.05f}) {  // growing in, the last past the edges
        SCOPED_TRACE(scale);
        cover->setScale(scale);
        frame.draw(engine::director());
        EXPECT_EQ(renderer->textureBytes(), kPictureBytes) << "a alone";
        // Over a's red half, (10, 20, 30) at 150 of 255 over red: about (111, 12, 18).
        const Rgb under = pixel(frame.surface(), 480, 384);
        EXPECT_NEAR(under.r, 111, 2);
        EXPECT_NEAR(under.g, 12, 2);
        EXPECT_NEAR(under.b, 18, 2);
    }
    // Outside a, over black: (10, 20, 30) at 150 of 255 over black, about (6, 12, 18);
    // beyond the shade at scale 4 (256 x 192 about the centre) black stays black.
    cover->setScale(4.0f);
    frame.draw(engine::director());
    const Rgb over = pixel(frame.surface(), 512 - 120, 384);
    EXPECT_NEAR(over.r, 6, 2);
    EXPECT_NEAR(over.g, 12, 2);
    EXPECT_NEAR(over.b, 18, 2);
    const Rgb beyond = pixel(frame.surface(), 512 - 140, 384);
    EXPECT_EQ(beyond.r + beyond.g + beyond.b, 0);
}

TEST_F(PictureCacheTest, SoftwareFramePreScalesPicturesToTheDrawnSize) {
    useCanvas({2048, 1536});
    engine::director().runWithScene(sceneOf({"a.png"}));
    frames(1);
    engine::sdl::SoftwareFrame frame({2048, 1536});
    ASSERT_EQ(frame.surface()->format->format, SDL_PIXELFORMAT_ARGB8888);
    frame.draw(engine::director());
    EXPECT_EQ(frame.frameRenderer()->textureBytes(), 4 * kPictureBytes) << "made at twice the size each way";
    // The picture covers canvas 462..562 x 334..434, pixels 924..1124 x 668..868:
    // red left half, blue right half, black outside.
    const SDL_Surface* s = frame.surface();
    const struct {
        int x, y;
        Rgb want;
    } probes[] = {{925, 669, {255, 0, 0}},   {1023, 867, {255, 0, 0}}, {1024, 669, {0, 0, 255}},
                  {1123, 867, {0, 0, 255}}, {923, 700, {0, 0, 0}},    {1124, 700, {0, 0, 0}},
                  {1000, 667, {0, 0, 0}},   {1000, 868, {0, 0, 0}}};
    for (const auto& p : probes) {
        const Rgb got = pixel(s, p.x, p.y);
        EXPECT_EQ(got.r, p.want.r) << p.x << ", " << p.y;
        EXPECT_EQ(got.b, p.want.b) << p.x << ", " << p.y;
    }
}

}  // namespace
