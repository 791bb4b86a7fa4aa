// Decoded pictures and textures stay bounded: the decoder keeps its surfaces within a
// byte budget, a renderer frees the textures of a scene that has gone, and a software
// renderer pre-scales pictures to the size the canvas is drawn at.

#include <SDL.h>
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

    // A scene of one layer holding a sprite of each picture at the canvas centre.
    static std::unique_ptr<engine::Scene> sceneOf(std::initializer_list<const char*> pictures) {
        auto scene = engine::Scene::create();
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
