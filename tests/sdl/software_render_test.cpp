// The software renderer draws the fixture scene with the colours it should have, at
// every window size, and caches what it decodes and renders.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_frame.h"
#include "render_fixture.h"
#include "sdl_fixture.h"

namespace {

using render_fixture::Rgb;

// The colour of a window pixel (origin top left) in an RGBA surface.
Rgb pixelAt(SDL_Surface* s, int x, int y) {
    // The pitch is in bytes and may be more than four times the width, so the row is found with a
    // byte pointer before the cast to whole pixels. With a pitch of 4096, row 2 starts at byte
    // 8192. The coordinates are not checked here, and the surface must have four bytes per pixel.
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b, &a);
    return {r, g, b};
}

// The director does the mapping, so its frame size must be that of the surface, or the probe lands
// on another point.
Rgb canvasColour(SDL_Surface* s, engine::Vec2 canvas) {
    const engine::Vec2 px = engine::director().canvasToPixel(canvas);
    // A point on the right or bottom edge maps one past the last pixel: x = 1024.0 in a surface
    // 1024 wide becomes 1023.
    const int x = std::clamp(static_cast<int>(std::floor(px.x)), 0, s->w - 1);
    const int y = std::clamp(static_cast<int>(std::floor(px.y)), 0, s->h - 1);
    return pixelAt(s, x, y);
}

::testing::AssertionResult near(Rgb got, Rgb want) {
    // Each channel may be off by one for rounding in blending and scaling: 254 passes for 255, 253
    // does not.
    if (std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

// Converts whatever layout the file was loaded in to four bytes per pixel, which pixelAt relies
// on. Null means that loading or converting failed; otherwise the caller frees the surface.
SDL_Surface* loadRgba(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

class RenderTest : public sdl_test::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it points the engine's files at the temporary
        // folder. A failed ASSERT here keeps the test body from running.
        EngineTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(render_fixture::kFontSource))
            << "the fixture needs " << render_fixture::kFontSource << " (fonts-dejavu-core)";
        ASSERT_TRUE(render_fixture::writeFiles(dir_.path()));
    }

    // Runs the fixture scene and lets the particle be born.
    render_fixture::Scene start(engine::Size pixels) {
        useCanvas(pixels);
        render_fixture::Scene fixture = render_fixture::build();
        // The scene itself moves to the director, so the returned struct has a null scene and only
        // carries the handles through which a test changes the running scene.
        render_fixture::Scene handles{nullptr, fixture.label, fixture.rotated};
        engine::director().runWithScene(std::move(fixture.scene));
        frames(2);
        return handles;
    }

    std::string shot(const std::string& name) {
        const std::string path = (dir_.path() / (name + ".png")).string();
        // Rendered at the director's own frame size, so canvasColour maps to the right pixels. A
        // failure here does not stop the test; the callers' null check after loading does.
        EXPECT_TRUE(engine::sdl::renderFrameToPng(engine::director(), engine::director().framePixelSize(), path));
        return path;
    }
};

class SoftwareRenderTest : public RenderTest, public ::testing::WithParamInterface<engine::Size> {};

TEST_P(SoftwareRenderTest, FixtureSceneHasItsColoursAtKnownPoints) {
    const engine::Size pixels = GetParam();
    start(pixels);
    SDL_Surface* s = loadRgba(shot("fixture"));
    ASSERT_NE(s, nullptr) << IMG_GetError();
    // The size is checked first because the clamping in canvasColour would hide a picture that is
    // too small.
    EXPECT_EQ(s->w, static_cast<int>(pixels.width));
    EXPECT_EQ(s->h, static_cast<int>(pixels.height));
    for (const render_fixture::Probe& p : render_fixture::probes())
        EXPECT_TRUE(near(canvasColour(s, p.canvas), p.expected)) << p.what << " at (" << p.canvas.x << ", " << p.canvas.y << ")";
    SDL_FreeSurface(s);
}

TEST_P(SoftwareRenderTest, FadeIsBlackAtItsMidpoint) {
    start(GetParam());
    engine::director().replaceScene(engine::Scene::create(), 1.0f);
    frames(1);  // the replacement lands at the start of this frame
    // With the frame above that makes 30 frames of 1/60 s, or 0.5 s: half of the one-second fade,
    // where the darkness peaks.
    frames(29);
    // The new scene is empty, so black pixels alone would not prove a fade; these two checks pin
    // down the moment before the picture is taken.
    ASSERT_TRUE(engine::director().isInFade());
    ASSERT_NEAR(engine::director().fadeDarkness(), 1.0f, 1e-3f);
    SDL_Surface* s = loadRgba(shot("fade"));
    ASSERT_NE(s, nullptr) << IMG_GetError();
    for (const render_fixture::Probe& p : render_fixture::probes())
        EXPECT_TRUE(near(canvasColour(s, p.canvas), render_fixture::kBlack)) << p.what;
    SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, SoftwareRenderTest,
                         ::testing::Values(engine::Size{1024, 768}, engine::Size{2048, 1536}, engine::Size{1280, 800}),
                         [](const ::testing::TestParamInfo<engine::Size>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sizes are cast to whole numbers: "1280x800", with no decimal point.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

class SoftwareFrameTest : public RenderTest {};

TEST_F(SoftwareFrameTest, PicturesAreDecodedOnceAndLabelsRenderedOnlyWhenTheirTextChanges) {
    // The decoder is shared by the tests in this process and its count keeps growing, so only
    // differences from this value are compared.
    const int decodedBefore = engine::sdl::sdlDecoder().decodeCount();
    render_fixture::Scene fixture = start({1024, 768});

    engine::sdl::SoftwareFrame first({1024, 768});
    ASSERT_TRUE(first.ok()) << first.error();
    first.draw(engine::director());
    first.draw(engine::director());
    // halves.png twice, white, red, blue: four textures, each made once.
    EXPECT_EQ(first.frameRenderer()->stats().texturesCreated, 4);
    EXPECT_EQ(first.frameRenderer()->stats().labelRenders, 1);

    fixture.label->setColor({10, 20, 30, 255});
    first.draw(engine::director());
    EXPECT_EQ(first.frameRenderer()->stats().labelRenders, 1) << "a colour change only tints";
    // New text needs new pixels, so the count goes from 1 to 2.
    fixture.label->setText("12");
    first.draw(engine::director());
    EXPECT_EQ(first.frameRenderer()->stats().labelRenders, 2);

    EXPECT_EQ(engine::sdl::sdlDecoder().decodeCount() - decodedBefore, 4) << "four picture files, decoded once each";
    // The textures hold the pixels, the decoder no copy: a second renderer decodes again.
    EXPECT_EQ(engine::sdl::sdlDecoder().surfaceBytes(), 0u);
    engine::sdl::SoftwareFrame second({1024, 768});
    second.draw(engine::director());
    // Four decodes for each of the two renderers.
    EXPECT_EQ(engine::sdl::sdlDecoder().decodeCount() - decodedBefore, 8);
}

TEST_F(SoftwareFrameTest, BrokenAndMissingPicturesAreReportedOnceAndDrawnAsPlaceholders) {
    {
        // The inner scope closes the stream, so the bytes are written out before the sprite is
        // created.
        std::ofstream out(dir_.path() / "broken.png", std::ios::binary);
        out << "not a picture";
    }
    useCanvas();
    const int decodedBefore = engine::sdl::sdlDecoder().decodeCount();
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    // The broken name comes twice, so reporting once must hold across sprites as well as across
    // the two draws below.
    for (const char* name : {"broken.png", "broken.png", "nowhere.png"}) {
        auto sprite = engine::Sprite::create(name);
        EXPECT_TRUE(sprite->isPlaceholder()) << name;
        sprite->setPosition(512, 384);
        layer->add(std::move(sprite));
    }
    scene->add(std::move(layer));
    engine::director().runWithScene(std::move(scene));
    frames(1);
    engine::sdl::SoftwareFrame frame({1024, 768});
    frame.draw(engine::director());
    frame.draw(engine::director());
    EXPECT_TRUE(near(canvasColour(frame.surface(), {512, 384}), render_fixture::kMagenta));
    // At most one rather than exactly one: the test leaves open whether the file is turned down
    // before it reaches the decoder.
    EXPECT_LE(engine::sdl::sdlDecoder().decodeCount() - decodedBefore, 1) << "a broken file is not tried again";
    EXPECT_EQ(errorsMentioning("broken.png"), 1);
    EXPECT_EQ(errorsMentioning("nowhere.png"), 1);
}

TEST_F(SoftwareFrameTest, LabelWithAMissingFontIsTriedOnceNotEveryFrame) {
    useCanvas();
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    auto label = engine::Label::create("hello", "nowhere.ttf", 32);
    // Creating the label succeeds even though its font does not exist; the failure only shows when
    // it is rendered.
    ASSERT_TRUE(label);
    label->setPosition(512, 384);
    layer->add(std::move(label));
    scene->add(std::move(layer));
    engine::director().runWithScene(std::move(scene));
    frames(1);
    engine::sdl::SoftwareFrame frame({1024, 768});
    for (int i = 0; i < 3; ++i) frame.draw(engine::director());
    // The failed attempt counts as a render, so 1 after three draws means the failure is
    // remembered.
    EXPECT_EQ(frame.frameRenderer()->stats().labelRenders, 1);
    EXPECT_EQ(errorsMentioning("nowhere.ttf"), 1);
}

TEST_F(SoftwareFrameTest, AnUnwritablePathFailsWithoutLogging) {
    useCanvas();
    const std::string path = (dir_.path() / "no-such-dir" / "shot.png").string();
    // The fixture's log sink collects error lines in errors_, so an empty list shows that the
    // failure is told by the return value alone.
    EXPECT_FALSE(engine::sdl::renderFrameToPng(engine::director(), {64, 48}, path));
    EXPECT_TRUE(errors_.empty()) << "the caller reports the failure";
}

}  // namespace
