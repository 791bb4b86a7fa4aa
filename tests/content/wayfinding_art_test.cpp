// The pictures that show a child the way, against the places the game draws them:
// each map page prints its three levels' scenes where the map lays its marks, each
// level button shows its level's scene, and the level-complete popup's glow and
// stars sit round Play and over the banner without touching the other buttons.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/layout_tables.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_render.h"
#include "engine/services.h"
#include "levelmap/progress_marks.h"
#include "play/play_area.h"

namespace {

using Rgb = std::array<float, 3>;

// A decoded picture's RGBA pixels, copied out of the decoder (which may free its
// surfaces to stay within its memory budget).
struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    explicit operator bool() const { return w > 0; }
};

class WayfindingArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_directory(std::string(HO_RES_ROOT) + "/res"))
            << "no generated res/ under " << HO_RES_ROOT << ": build the 'content' target first";
        engine::files().clear();
        engine::files().setRoot(HO_RES_ROOT);
        engine::files().addSearchPath("res");
        ASSERT_TRUE(engine::sdl::initDecoders());
    }
    void TearDown() override { engine::files().clear(); }

    Pixels picture(const std::string& name) {
        Pixels out;
        const std::optional<std::string> path = engine::files().resolve(name);
        EXPECT_TRUE(path.has_value()) << name;
        const SDL_Surface* s = path ? engine::sdl::sdlDecoder().surface(*path) : nullptr;
        EXPECT_NE(s, nullptr) << name << " does not decode";
        if (!s) return out;
        out.w = s->w;
        out.h = s->h;
        out.rgba.resize(static_cast<std::size_t>(s->w * s->h * 4));
        const auto* rows = static_cast<const unsigned char*>(s->pixels);
        for (int y = 0; y < s->h; ++y)  // RGBA32 rows
            std::copy_n(rows + y * s->pitch, s->w * 4, out.rgba.begin() + y * s->w * 4);
        return out;
    }
};

// Mean colour of the picture's pixels in [x0, x1) x [y0, y1) (pixels, rows down).
Rgb meanColour(const Pixels& s, float x0, float y0, float x1, float y1) {
    Rgb sum{0, 0, 0};
    int n = 0;
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(s.h, static_cast<int>(y1)); ++y) {
        for (int x = std::max(0, static_cast<int>(x0)); x < std::min(s.w, static_cast<int>(x1)); ++x) {
            const unsigned char* px = &s.rgba[static_cast<std::size_t>((y * s.w + x) * 4)];
            for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += px[c];
            ++n;
        }
    }
    for (float& v : sum) v /= static_cast<float>(std::max(n, 1));
    return sum;
}

constexpr int kGridCols = 4;
constexpr int kGridRows = 3;

// Largest difference, over a 4 x 3 grid of cells and the three channels, between the
// region of `a` and the region of `b` (each given as left, top, width, height).
float gridDifference(const Pixels& a, const std::array<float, 4>& ra, const Pixels& b,
                     const std::array<float, 4>& rb) {
    float worst = 0;
    for (int row = 0; row < kGridRows; ++row) {
        for (int col = 0; col < kGridCols; ++col) {
            const auto cell = [&](const Pixels& s, const std::array<float, 4>& r) {
                const float w = r[2] / kGridCols, h = r[3] / kGridRows;
                return meanColour(s, r[0] + col * w, r[1] + row * h, r[0] + (col + 1) * w, r[1] + (row + 1) * h);
            };
            const Rgb ca = cell(a, ra), cb = cell(b, rb);
            for (std::size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(ca[c] - cb[c]));
        }
    }
    return worst;
}

// A scene printed small keeps its colours cell by cell within this much (0..255).
constexpr float kSceneTolerance = 28.0f;

TEST_F(WayfindingArtTest, MapPagesPrintTheirLevelsScenesWhereTheMarksLie) {
    using namespace progress_marks;
    // The veil covers a scene exactly.
    const Pixels veil = picture(kPageLockFile);
    ASSERT_TRUE(veil);
    EXPECT_EQ(veil.w, static_cast<int>(kPageSceneWidth));
    EXPECT_EQ(veil.h, static_cast<int>(kPageSceneHeight));
    // A little inset, clear of the rounded corners and the ink line.
    constexpr float kInset = 10.0f;
    for (int page = 1; page <= layout::kPageCount; ++page) {
        const Pixels pic = picture("Level_Select" + std::to_string(page) + ".png");
        ASSERT_TRUE(pic);
        for (int slot = 0; slot < 3; ++slot) {
            const int level = 3 * page - 2 + slot;
            const Pixels scene = picture("Hb_Background" + std::to_string(level) + ".png");
            ASSERT_TRUE(scene);
            const float kx = static_cast<float>(scene.w) / kPageSceneWidth;
            const float ky = static_cast<float>(scene.h) / kPageSceneHeight;
            const std::array<float, 4> onPage{kPageSceneCentres[slot][0] - kPageSceneWidth / 2 + kInset,
                                              kPageSceneCentres[slot][1] - kPageSceneHeight / 2 + kInset,
                                              kPageSceneWidth - 2 * kInset, kPageSceneHeight - 2 * kInset};
            const std::array<float, 4> whole{kInset * kx, kInset * ky, scene.w - 2 * kInset * kx,
                                             scene.h - 2 * kInset * ky};
            EXPECT_LE(gridDifference(pic, onPage, scene, whole), kSceneTolerance)
                << "page " << page << " does not show level " << level << "'s scene in slot " << slot + 1;
        }
    }
}

TEST_F(WayfindingArtTest, LevelButtonsShowTheirLevelsScene) {
    for (int level = 1; level <= layout::kLevelCount; ++level) {
        const Pixels button = picture("LevelSub" + std::to_string(level) + ".png");
        const Pixels scene = picture("Hb_Background" + std::to_string(level) + ".png");
        ASSERT_TRUE(button && scene);
        // The middle of the button's round window is the middle of the scene, scaled so
        // the window's height holds the scene's height.
        const float window = 0.45f * static_cast<float>(button.w);
        const float k = static_cast<float>(scene.h) / (0.78f * static_cast<float>(button.h));
        const std::array<float, 4> onButton{button.w / 2.0f - window / 2, button.h / 2.0f - window / 2 - 10.0f,
                                            window, window * 0.6f};
        const std::array<float, 4> onScene{scene.w / 2.0f - window * k / 2, scene.h / 2.0f - (window / 2 + 10.0f) * k,
                                           window * k, window * 0.6f * k};
        EXPECT_LE(gridDifference(button, onButton, scene, onScene), kSceneTolerance + 12.0f)
            << "LevelSub" << level << ".png does not show its level's scene";
    }
}

struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

TEST_F(WayfindingArtTest, GlowAndStarsStandRoundPlayAndOverTheBannerClearOfMenu) {
    const auto at = [&](const std::string& name, engine::Vec2 p, float scale = 1.0f) {
        const Pixels s = picture(name);
        const float w = static_cast<float>(s.w) * scale / 2, h = static_cast<float>(s.h) * scale / 2;
        return Box{p.x - w, p.y - h, p.x + w, p.y + h};
    };
    const Box board = at("Hb_PopupBG.png", {512, 384});
    const Box banner = at("Hb_PopupReady.png", {518, 406.5f});
    const Box menu = at("Hb_MEnu.png", {314, 257});
    const Box play = at("Hb_Play.png", PlayPopups::kCompletePlayAt, 0.5f);
    const Box stars = at("Hb_PopupStars.png", PlayPopups::kBannerStarsAt);
    for (const float pulse : {PlayPopups::kGlowSmallest, PlayPopups::kGlowLargest}) {
        const Box glow = at("Hb_PlayGlow.png", PlayPopups::kCompletePlayAt, pulse);
        EXPECT_TRUE(play.inside(glow)) << "the glow at " << pulse << " does not reach round Play";
        EXPECT_FALSE(glow.overlaps(menu)) << pulse;
        EXPECT_TRUE(glow.inside(board)) << pulse;
    }
    EXPECT_TRUE(stars.inside(board));
    EXPECT_GE(stars.y0, banner.y1 - 25.0f) << "the stars stand over the banner's words";
    EXPECT_FALSE(stars.overlaps(menu) || stars.overlaps(play));
}

}  // namespace
