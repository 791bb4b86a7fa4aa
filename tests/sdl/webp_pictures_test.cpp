// WebP pictures (the double-density copies are stored that way) decode through SDL2_image
// and draw like PNGs; one whose header is good but whose body is damaged is reported
// when it is first drawn and drawn as the placeholder.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/layer.h"
#include "engine/picture_header.h"
#include "engine/scene.h"
#include "engine/sdl/software_frame.h"
#include "engine/sprite.h"
#include "render_fixture.h"
#include "sdl_fixture.h"

namespace {

using render_fixture::Rgb;

// The fixtures' colours (tests/fixtures/pictures/make_webp.py): red | blue, 16 x 8.
constexpr Rgb kFixtureRed{230, 40, 40};
// Far from the red in two channels (40 against 230, 220 against 40), so the tolerance in close
// cannot let one half pass for the other.
constexpr Rgb kFixtureBlue{40, 60, 220};

// Reads in binary mode so that the coded picture arrives byte for byte. A file that cannot be
// opened gives an empty string.
std::string fixtureBytes(const std::string& name) {
    std::ifstream in(std::string(HO_FIXTURES) + "/pictures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Maps a canvas point to a surface pixel, held inside the surface's edges, and unpacks it through
// the surface's own format, so channel order does not matter. The pixel is read as one 32-bit
// value, so the surface must use four bytes per pixel.
Rgb canvasColour(SDL_Surface* s, engine::Vec2 canvas) {
    const engine::Vec2 px = engine::director().canvasToPixel(canvas);
    const int x = std::clamp(static_cast<int>(std::floor(px.x)), 0, s->w - 1);
    const int y = std::clamp(static_cast<int>(std::floor(px.y)), 0, s->h - 1);
    // The pitch counts bytes and may be more than the width needs, so the row is found with a byte
    // pointer before it is read as pixels.
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b, &a);
    return {r, g, b};
}

// Lossy coding moves a colour a little.
::testing::AssertionResult close(Rgb got, Rgb want) {
    // Sixteen either way per channel: a red of 230 passes from 214 to 246.
    if (std::abs(got.r - want.r) <= 16 && std::abs(got.g - want.g) <= 16 && std::abs(got.b - want.b) <= 16)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

using WebpPictureTest = sdl_test::EngineTest;

TEST_F(WebpPictureTest, WebpCopiesDrawTheirPixelsAndADamagedOneIsThePlaceholder) {
    // The copies are written as .webp but asked for as .png below, so the test also covers finding
    // a WebP under the PNG's name.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir_.path() / name, std::ios::binary) << bytes;
    };
    write("Lossy.webp", fixtureBytes("halves.webp"));
    write("Lossless.webp", fixtureBytes("halves_lossless.webp"));
    write("Alpha.webp", fixtureBytes("halves_alpha.webp"));
    // Header and first chunk's size fields kept, the coded picture after them spoilt.
    std::string damaged = fixtureBytes("halves.webp");
    ASSERT_GT(damaged.size(), 30u);
    std::fill(damaged.begin() + 30, damaged.end(), '\xff');
    write("Broken.webp", damaged);
    // The size must still be readable here, or the later error would come from the header and not
    // from the decoding.
    ASSERT_EQ(engine::checkedPictureSize((dir_.path() / "Broken.webp").string()), (engine::Size{16, 8}));
    useCanvas();

    // Each drawn ten times its size (160 x 80) around its centre.
    struct Shown {
        const char* name;
        engine::Vec2 at;
    } const shown[] = {
        {"Lossy.png", {200, 600}}, {"Lossless.png", {500, 600}}, {"Alpha.png", {800, 600}}, {"Broken.png", {500, 300}}};
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    for (const Shown& s : shown) {
        auto sprite = engine::Sprite::create(s.name);
        EXPECT_EQ(sprite->contentSize(), (engine::Size{16, 8})) << s.name << ": sized from its header";
        sprite->setPosition(s.at.x, s.at.y);
        sprite->setScale(10.0f);
        layer->add(std::move(sprite));
    }
    scene->add(std::move(layer));
    engine::director().runWithScene(std::move(scene));
    frames(1);
    EXPECT_TRUE(errors_.empty()) << "nothing is decoded before the first draw";

    engine::sdl::SoftwareFrame frame({1024, 768});
    ASSERT_TRUE(frame.ok()) << frame.error();
    // Drawn twice, so the count of one error below also shows that the damaged picture is not
    // reported again on the next frame.
    frame.draw(engine::director());
    frame.draw(engine::director());
    SDL_Surface* s = frame.surface();
    for (const Shown& picture : {shown[0], shown[1], shown[2]}) {
        // The picture reaches 80 to each side of its centre, so 40 left is the middle of the red
        // half and 40 right the middle of the blue.
        EXPECT_TRUE(close(canvasColour(s, {picture.at.x - 40, picture.at.y}), kFixtureRed)) << picture.name;
        EXPECT_TRUE(close(canvasColour(s, {picture.at.x + 40, picture.at.y}), kFixtureBlue)) << picture.name;
    }
    // At ten times its size, column 0 covers canvas x from 720 to 730, and 724 lies inside it,
    // where the background shows.
    EXPECT_TRUE(close(canvasColour(s, {800 - 76, 600}), render_fixture::kBlack)) << "the alpha's clear column";
    EXPECT_TRUE(close(canvasColour(s, {500, 300}), render_fixture::kMagenta)) << "the damaged one";
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Broken"), std::string::npos) << errors_[0];
}

}  // namespace
