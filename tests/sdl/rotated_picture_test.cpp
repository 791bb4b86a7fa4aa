// A large picture drawn turned, as the menu rocks its rate button: within the picture
// limits, none may make the software renderer read outside the picture (a 4096 x 4096
// one did, and crashed the game; the sanitized suite runs this too). And pictures at the
// limits cost no more texture memory than the window they are drawn in.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <memory>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sdl/software_frame.h"
#include "engine/sprite.h"
#include "render_fixture.h"
#include "sdl_fixture.h"

namespace {

class RotatedPictureTest : public sdl_test::EngineTest {};

TEST_F(RotatedPictureTest, ALargePictureTurnedIsDrawnInsideItsPixels) {
    using render_fixture::kBlue;
    using render_fixture::kGreen;
    ASSERT_TRUE(render_fixture::writePicture(dir_.path() / "big.png", 4096, 4096, kGreen, kBlue));
    struct Case {
        engine::Size pixels;
        float scale;  // of the sprite: at its full size, or as small as a button
    };
    const Case cases[] = {{{1024, 768}, 0.04f}, {{1024, 768}, 0.2f}, {{1024, 768}, 1.0f}, {{2048, 1536}, 1.0f}, {{2048, 1536}, 0.3f},
                          {{800, 600}, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels.width) + " px, scale " + std::to_string(c.scale));
        useCanvas(c.pixels);
        auto scene = engine::Scene::create();
        auto layer = engine::Layer::create();
        auto big = engine::Sprite::create("big.png");
        ASSERT_NE(big, nullptr);
        big->setPosition(880, 170);
        big->setScale(c.scale);
        engine::Sprite* turned = layer->add(std::move(big));
        scene->add(std::move(layer));
        engine::director().runWithScene(std::move(scene));
        frames(1);
        engine::sdl::SoftwareFrame frame(c.pixels);
        ASSERT_TRUE(frame.ok()) << frame.error();
        // Rocking as the button does, through a range of angles.
        for (const float degrees : {-12.0f, -7.5f, -3.0f, 0.5f, 4.0f, 9.0f, 15.0f, 33.0f, 90.0f, 181.0f}) {
            turned->setRotation(degrees);
            frame.draw(engine::director());
        }
        // The picture is there: its middle is green or blue, never the placeholder.
        const engine::Vec2 middle = engine::director().canvasToPixel({880, 170});
        const auto* row = static_cast<const Uint8*>(frame.surface()->pixels) +
                          static_cast<int>(middle.y) * frame.surface()->pitch;
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[static_cast<int>(middle.x)], frame.surface()->format, &r, &g,
                   &b);
        EXPECT_TRUE((g > 200 && b < 60) || (b > 200 && g < 60)) << int(r) << " " << int(g) << " " << int(b);
        EXPECT_LT(r, 60) << "not the placeholder";
        engine::director().reset();
    }
}

// Pictures at the limits (small files, huge pixels) on one screen of a large software
// window: their textures, pre-scaled or not, stay within a few hundred megabytes
// (pre-scaled to twice their size they took 256 MB each).
TEST_F(RotatedPictureTest, PicturesAtTheLimitsCostNoMoreThanTheWindowHolds) {
    using render_fixture::kBlue;
    using render_fixture::kGreen;
    const engine::Size pixels{2048, 1536};
    useCanvas(pixels);
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    constexpr int kPictures = 8;
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "limit" + std::to_string(i) + ".png";
        const bool wide = i % 2 == 1;
        ASSERT_TRUE(render_fixture::writePicture(dir_.path() / name, wide ? 8192 : 4096, wide ? 2048 : 4096, kGreen,
                                                 kBlue));
        auto sprite = engine::Sprite::create(name);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(100.0f + 110.0f * static_cast<float>(i), 384);
        sprite->setScale(0.02f);
        layer->add(std::move(sprite));
    }
    scene->add(std::move(layer));
    engine::director().runWithScene(std::move(scene));
    frames(1);
    engine::sdl::SoftwareFrame frame(pixels);
    ASSERT_TRUE(frame.ok());
    frame.draw(engine::director());
    const std::size_t bytes = frame.frameRenderer()->textureBytes();
    std::printf("[ figures  ] %d pictures at the limits at 2048 x 1536: %.0f MB of textures\n", kPictures,
                static_cast<double>(bytes) / (1 << 20));
    EXPECT_LE(bytes, std::size_t{kPictures} * 2048 * 2048 * 4);
    EXPECT_EQ(frame.frameRenderer()->textureCount(), static_cast<std::size_t>(kPictures)) << "every one is drawn";
    engine::director().reset();
}

}  // namespace
