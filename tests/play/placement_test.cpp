// The hidden objects of all thirty levels: where they stand on 1024 x 768 and on
// 2048 x 1536, how many there are, and how they are scaled.

#include <cmath>
#include <string>
#include <vector>

#include "play/placement_table.h"
#include "play_fixture.h"

namespace {

using play_test::PlayFixture;

class PlacementTest : public PlayFixture {
protected:
    // Positions and scales of every object of every level in a run on that window.
    struct Run {
        std::vector<std::vector<engine::Vec2>> positions;  // [level - 1][object - 1]
        std::vector<std::vector<engine::Vec2>> scales;
    };

    // withCanvas: as the launch leaves the director (1024 x 768 design canvas); without,
    // the scene sees the window's own pixel size and the ratios follow it.
    Run runAllLevels(engine::Size window, bool withCanvas) {
        Run run;
        for (int level = 1; level <= kLevelCount; ++level) {
            harness_ = std::make_unique<test_support::GameHarness>(test_support::HarnessOptions{.windowPixels = window});
            WhichLevel = level;
            if (withCanvas) {
                play_test::prepareCanvas();
            } else {
                engine::files().addSearchPath("res");
            }
            engine::director().runWithScene(PlayArea::createScene());
            engine().frames(1);
            PlayArea* p = current();
            std::vector<engine::Vec2> pos, scale;
            for (int i = 1; i <= p->objectCount(); ++i) {
                const auto k = static_cast<std::size_t>(i);
                EXPECT_EQ(p->finder().object(k)->position(), p->finder().objectPosition(k));
                pos.push_back(p->finder().object(k)->position());
                scale.push_back({p->finder().object(k)->scaleX(), p->finder().object(k)->scaleY()});
            }
            for (int i = p->objectCount() + 1; i < kObjectArraySize; ++i)
                EXPECT_EQ(p->finder().objectPosition(i), (engine::Vec2{0, 0}));
            run.positions.push_back(pos);
            run.scales.push_back(scale);
        }
        return run;
    }
};

TEST_F(PlacementTest, KnownPlacesOnTheDesignWindow) {
    struct Known {
        int level;
        int object;
        engine::Vec2 at;
    };
    const Known known[] = {
        {1, 1, {219.5f, 189}}, {1, 10, {426, 351}}, {13, 9, {52, 234.5f}}, {18, 11, {635, 186}},
        {5, 10, {17.5f, 436.5f}}, {18, 4, {1002.5f, 412}}, {19, 2, {498, 124.5f}}, {21, 8, {556, 643.5f}},
    };
    for (const Known& k : known) {
        startLevel(k.level);
        EXPECT_EQ(play->finder().object(k.object)->position(), k.at)
            << "level " << k.level << " object " << k.object;
    }
}

TEST_F(PlacementTest, AllObjectsOnTheDesignWindowLieOnTheCanvasInHalfUnitsAtScaleOne) {
    const Run run = runAllLevels({1024, 768}, true);
    std::size_t total = 0;
    for (std::size_t l = 0; l < run.positions.size(); ++l) {
        const int level = static_cast<int>(l) + 1;
        const std::size_t expected = (level == 13 || level == 19 || level == 26) ? 9 : (level == 18 ? 11 : 10);
        EXPECT_EQ(run.positions[l].size(), expected) << "level " << level;
        total += run.positions[l].size();
        for (std::size_t i = 0; i < run.positions[l].size(); ++i) {
            const engine::Vec2 p = run.positions[l][i];
            SCOPED_TRACE("level " + std::to_string(level) + " object " + std::to_string(i + 1));
            EXPECT_GE(p.x, 17.5f);
            EXPECT_LE(p.x, 1002.5f);
            EXPECT_GE(p.y, 124.5f);
            EXPECT_LE(p.y, 643.5f);
            EXPECT_EQ(std::fmod(p.x * 2.0f, 1.0f), 0.0f);
            EXPECT_EQ(std::fmod(p.y * 2.0f, 1.0f), 0.0f);
            EXPECT_EQ(run.scales[l][i], (engine::Vec2{1, 1}));
            EXPECT_EQ(p, placementRow(level)[i]);
        }
    }
    EXPECT_EQ(total, 298u);
}

TEST_F(PlacementTest, OnADoubleSizeWindowEveryObjectStandsAtTwiceItsDesignPlace) {
    const Run design = runAllLevels({1024, 768}, true);

    // Through the launch's canvas the scene still sees 1024 x 768, and the window shows
    // each point at twice its pixel coordinates.
    const Run canvas = runAllLevels({2048, 1536}, true);
    ASSERT_EQ(canvas.positions, design.positions);
    EXPECT_EQ(engine::director().canvasToPixel({426, 351}), (engine::Vec2{852, 1536 - 702}));

    // The scaling rule on its own, with the window size as the scene's window: ratios of
    // 2 on both axes.
    const Run pixels = runAllLevels({2048, 1536}, false);
    std::size_t compared = 0;
    ASSERT_EQ(pixels.positions.size(), design.positions.size());
    for (std::size_t l = 0; l < design.positions.size(); ++l) {
        ASSERT_EQ(pixels.positions[l].size(), design.positions[l].size());
        for (std::size_t i = 0; i < design.positions[l].size(); ++i) {
            EXPECT_EQ(pixels.positions[l][i], design.positions[l][i] * 2.0f) << "level " << l + 1 << " object " << i + 1;
            EXPECT_EQ(pixels.scales[l][i], (engine::Vec2{2, 2}));
            ++compared;
        }
    }
    EXPECT_EQ(compared, 298u);
}

TEST_F(PlacementTest, NoRowOutsideTheThirtyLevels) {
    EXPECT_TRUE(placementRow(0).empty());
    EXPECT_TRUE(placementRow(31).empty());
    EXPECT_TRUE(placementRow(-1).empty());
}

}  // namespace
