// Every puzzle played as a child plays it: each loose piece is picked where it is
// drawn and carried to where its picture fits the guide in the frame, found by its
// pixels alone (the piece's colours, paled as the guide is, against the guide), not
// from the home places; there it must snap. Puzzle 1 to 30, every piece. With
// HO_PUZZLE_SHOTS naming a folder, each puzzle is also drawn there at its preview,
// half done over its guide, and done.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "engine/sdl/sdl_decoder.h"
#include "engine/sdl/software_render.h"
#include "engine/services.h"
#include "puzzle/puzzle_view.h"
#include "tests/support/game_harness.h"

namespace {

struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[static_cast<std::size_t>((y * w + x) * 4)]; }
};

Pixels picture(const std::string& name) {
    Pixels out;
    const std::optional<std::string> path = engine::files().resolve(name);
    const SDL_Surface* s = path ? engine::sdl::sdlDecoder().surface(*path) : nullptr;
    if (!s) return out;
    out.w = s->w;
    out.h = s->h;
    out.rgba.resize(static_cast<std::size_t>(s->w * s->h * 4));
    const auto* rows = static_cast<const unsigned char*>(s->pixels);
    for (int y = 0; y < s->h; ++y) std::copy_n(rows + y * s->pitch, s->w * 4, out.rgba.begin() + y * s->w * 4);
    return out;
}

// The guide's paling of a colour: grey kept at 0.3 of the colour, then 0.38 of that
// over the frame's paper.
std::array<float, 3> ghostOf(const unsigned char* px) {
    const float grey = (px[0] * 299.0f + px[1] * 587.0f + px[2] * 114.0f) / 1000.0f;
    constexpr std::array<float, 3> paper{252, 246, 234};
    std::array<float, 3> out{};
    for (int c = 0; c < 3; ++c) {
        const float g = grey * 0.7f + px[c] * 0.3f;
        out[static_cast<std::size_t>(c)] = paper[static_cast<std::size_t>(c)] * 0.62f + g * 0.38f;
    }
    return out;
}

struct Sample {
    int x, y;
    std::array<float, 3> ghost;
};

// Where, in window pixels (rows down), the top-left corner of `piece` lies when its
// pixels best match the guide: a coarse search over the frame's inside, then a fine
// one round the best coarse places.
struct Fit {
    int x = 0, y = 0;
    float difference = std::numeric_limits<float>::max();
};

float differenceAt(const Pixels& guide, const std::vector<Sample>& samples, int ox, int oy) {
    float sum = 0;
    for (const Sample& s : samples) {
        const int x = ox + s.x, y = oy + s.y;
        if (x < 0 || y < 0 || x >= guide.w || y >= guide.h) return std::numeric_limits<float>::max();
        const unsigned char* g = guide.at(x, y);
        if (g[3] < 128) {
            sum += 255.0f;
            continue;
        }
        for (int c = 0; c < 3; ++c) sum += std::fabs(g[c] - s.ghost[static_cast<std::size_t>(c)]) / 3.0f;
    }
    return sum / static_cast<float>(samples.size());
}

Fit whereItFits(const Pixels& guide, const Pixels& piece) {
    // Only pixels well inside the piece: along its cut it has a light rim the guide
    // draws as a faint line.
    const auto inside = [&](int x, int y) {
        for (const auto& [dx, dy] : {std::pair{-5, 0}, std::pair{5, 0}, std::pair{0, -5}, std::pair{0, 5}}) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= piece.w || yy >= piece.h || piece.at(xx, yy)[3] < 250) return false;
        }
        return true;
    };
    std::vector<Sample> coarse, all;
    for (int y = 0; y < piece.h; ++y)
        for (int x = 0; x < piece.w; ++x)
            if (inside(x, y)) {
                const Sample s{x, y, ghostOf(piece.at(x, y))};
                all.push_back(s);
                if (x % 6 == 0 && y % 6 == 0) coarse.push_back(s);
            }
    const auto byDifference = [](const Fit& a, const Fit& b) { return a.difference < b.difference; };
    constexpr std::size_t kKept = 20;
    std::vector<Fit> best;
    for (int oy = 100 - piece.h; oy < 668; oy += 3)
        for (int ox = 260 - piece.w; ox < 766; ox += 3) {
            const float d = differenceAt(guide, coarse, ox, oy);
            if (best.size() < kKept || d < best.back().difference) {
                best.push_back({ox, oy, d});
                std::sort(best.begin(), best.end(), byDifference);
                if (best.size() > kKept) best.pop_back();
            }
        }
    // Each kept place to its best pixel, weighed on the coarse pixels, then the three
    // best on all of them.
    for (Fit& f : best) {
        Fit here = f;
        for (int oy = f.y - 2; oy <= f.y + 2; ++oy)
            for (int ox = f.x - 2; ox <= f.x + 2; ++ox) {
                const float d = differenceAt(guide, coarse, ox, oy);
                if (d < here.difference) here = {ox, oy, d};
            }
        f = here;
    }
    std::sort(best.begin(), best.end(), byDifference);
    Fit fine;
    for (std::size_t k = 0; k < std::min<std::size_t>(3, best.size()); ++k)
        for (int oy = best[k].y - 1; oy <= best[k].y + 1; ++oy)
            for (int ox = best[k].x - 1; ox <= best[k].x + 1; ++ox) {
                const float d = differenceAt(guide, all, ox, oy);
                if (d < fine.difference) fine = {ox, oy, d};
            }
    return fine;
}

// A point of the loose piece's picture that shows (alpha above half), as near its
// middle as may be, on the canvas (y up).
engine::Vec2 touchOn(const engine::Sprite& item, const Pixels& pic) {
    const engine::Rect box = item.boundingBox();
    int bx = pic.w / 2, by = pic.h / 2;
    long bestD = std::numeric_limits<long>::max();
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x)
            if (pic.at(x, y)[3] > 128) {
                const long d = (x - pic.w / 2) * (x - pic.w / 2) + (y - pic.h / 2) * (y - pic.h / 2);
                if (d < bestD) bestD = d, bx = x, by = y;
            }
    return {box.x + static_cast<float>(bx) + 0.5f, box.maxY() - static_cast<float>(by) - 0.5f};
}

class PuzzlePlayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::sdl::initDecoders()); }
};

TEST_F(PuzzlePlayTest, EveryPieceSnapsWhereItsPictureFitsTheGuide) {
    const char* shots = std::getenv("HO_PUZZLE_SHOTS");
    for (int p = 1; p <= 30; ++p) {
        SCOPED_TRACE("puzzle " + std::to_string(p));
        test_support::HarnessOptions options;
        if (shots) {
            options.decoder = &engine::sdl::decoder();
            options.renderShot = engine::sdl::keptFrameShots();
        }
        test_support::GameHarness harness(options);
        WhichLevel = p;
        harness.startWith(&PuzzleView::createScene);
        auto* view = harness.engine().layerAs<PuzzleView>();
        ASSERT_NE(view, nullptr);
        const auto shot = [&](const char* when) {
            if (shots) harness.engine().shot(std::string(shots) + "/puzzle" + std::to_string(p) + "_" + when + ".png");
        };
        harness.engine().wait(0.5);
        shot("1preview");
        harness.engine().wait(1.2);
        ASSERT_TRUE(view->guideSprite->isVisible());
        const Pixels guide = picture("Puzzle" + std::to_string(p) + "Guide.png");
        ASSERT_EQ(guide.w, 1024);

        for (int i = 1; i <= view->pieceCount; ++i) {
            SCOPED_TRACE("piece " + std::to_string(i));
            const std::string n = std::to_string(i);
            const Pixels dragged = picture("Puzzle" + std::to_string(p) + "Part" + n + ".png");
            const Pixels loose = picture("PuzzleItem" + std::to_string(p) + "Part" + n + ".png");
            ASSERT_GT(dragged.w, 0);
            ASSERT_GT(loose.w, 0);
            const Fit fit = whereItFits(guide, dragged);
            EXPECT_LT(fit.difference, 12.0f) << "the piece's picture is nowhere in the guide";
            // The dragged copy is centred on the finger: this is where the finger goes.
            const engine::Vec2 drop{static_cast<float>(fit.x) + dragged.w / 2.0f,
                                    768.0f - (static_cast<float>(fit.y) + dragged.h / 2.0f)};
            const engine::Sprite* item = view->itemSprite[static_cast<std::size_t>(i)];
            const engine::Vec2 from = touchOn(*item, loose);
            harness.engine().down(from);
            ASSERT_TRUE(view->isDragging);
            ASSERT_EQ(view->selectedPiece, i);
            harness.engine().frames(1);
            // One move straight there: only the drop point can make it snap.
            harness.engine().move(drop);
            harness.engine().frames(1);
            harness.engine().up(drop);
            EXPECT_TRUE(view->partSprite[static_cast<std::size_t>(i)]->isVisible())
                << "dropped at (" << drop.x << ", " << drop.y << ") where it fits, it did not snap";
            harness.engine().frames(1);
            if (i == 2) shot("2half");
        }
        EXPECT_EQ(view->placedCount, view->pieceCount);
        harness.engine().wait(0.3);
        shot("3done");
    }
}

}  // namespace
