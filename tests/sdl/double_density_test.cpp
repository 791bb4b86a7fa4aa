// Pictures from a double-density search path: the same size in design units as their
// ordinary copies, drawn with every one of their own pixels in a 2048 x 1536 window.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/sprite.h"
#include "render_fixture.h"
#include "sdl_fixture.h"

namespace {

using render_fixture::Rgb;

// Reads each pixel as one 32-bit word, so the surface must hold four bytes per pixel; the test
// converts to RGBA32 before calling. The pitch counts bytes, so the row offset is added before the
// cast, and x then counts whole pixels. Row 0 is the top.
Rgb windowPixel(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b, &a);
    return {r, g, b};
}

// Exact match with no tolerance, so a colour blended from neighbouring pixels fails the test.
bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

struct Case {
    const char* what;
    float density;  // of the folder holding the sharp copy; 0: that folder is not searched
    const char* foundIn;
    Rgb left, right;
};

class DoubleDensityTest : public sdl_test::EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DoubleDensityTest, SharpCopyKeepsTheDesignSizeAndDrawsItsOwnPixels) {
    const Case c = GetParam();
    // The ordinary copy is 10 x 10, green | blue; the sharp one 20 x 20, red | magenta.
    std::filesystem::create_directories(dir_.path() / "2x");
    ASSERT_TRUE(render_fixture::writePicture(dir_.path() / "card.png", 10, 10, render_fixture::kGreen,
                                             render_fixture::kBlue));
    // Both copies share one file name, so the search path alone decides which is found.
    ASSERT_TRUE(render_fixture::writePicture(dir_.path() / "2x" / "card.png", 20, 20, render_fixture::kRed,
                                             render_fixture::kMagenta));
    if (c.density > 0) engine::files().addSearchPath("2x", c.density);
    useCanvas({2048, 1536});

    auto scene = engine::Scene::create();
    auto card = engine::Sprite::create("card.png");
    // With the anchor at the corner, the position is the card's bottom left: 100 units up is 200
    // pixels, so the last row is 1536 - 200 - 1 = 1335.
    card->setAnchor({0, 0});
    card->setPosition(100, 100);
    // The scene takes ownership here; the plain pointer is good only while the scene lives.
    engine::Sprite* shown = scene->add(std::move(card));
    engine::director().runWithScene(std::move(scene));
    frames(1);

    // Both cases expect 10 units: 20 pixels at density 2, or 10 pixels in the ordinary copy.
    EXPECT_EQ(shown->contentSize().width, 10.0f) << c.what;
    EXPECT_EQ(shown->contentSize().height, 10.0f) << c.what;
    const std::string path = engine::assets().picture("card.png").path;
    EXPECT_EQ(std::filesystem::path(path).lexically_relative(dir_.path()).generic_string(), c.foundIn) << c.what;

    const std::string png = (dir_.path() / "shot.png").string();
    ASSERT_TRUE(engine::sdl::renderFrameToPng(engine::director(), engine::director().framePixelSize(), png));
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loaded surface has whatever format the PNG gave it; the converted one is a separate
    // copy, so the first can be freed at once.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Design (100, 100)..(110, 110) is window columns 200..219, rows 1316..1335; the
    // halves meet exactly between columns 209 and 210.
    for (int y : {1316, 1325, 1335}) {
        // The columns tested are the first and last of each half, then the first one past the
        // card, so a wrong scale or a shifted edge shows up.
        EXPECT_TRUE(same(windowPixel(s, 200, y), c.left)) << c.what << ", row " << y;
        EXPECT_TRUE(same(windowPixel(s, 209, y), c.left)) << c.what << ", row " << y;
        EXPECT_TRUE(same(windowPixel(s, 210, y), c.right)) << c.what << ", row " << y;
        EXPECT_TRUE(same(windowPixel(s, 219, y), c.right)) << c.what << ", row " << y;
        EXPECT_TRUE(same(windowPixel(s, 220, y), render_fixture::kBlack)) << c.what << ", row " << y;
    }
    SDL_FreeSurface(s);
}

// Test names may hold only letters, digits and underscores, so the descriptions with spaces cannot
// serve as names.
INSTANTIATE_TEST_SUITE_P(
    Folders, DoubleDensityTest,
    ::testing::Values(Case{"sharp folder searched", 2.0f, "2x/card.png", render_fixture::kRed, render_fixture::kMagenta},
                      Case{"sharp folder not searched", 0.0f, "card.png", render_fixture::kGreen, render_fixture::kBlue}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.density > 0 ? "Sharp" : "Ordinary"; });

}  // namespace
