// Level map set-up: which levels open for a stored "CompleteLevel", the first page,
// the arrows, and filling the level view of a page.

#include <climits>
#include <optional>

#include "tests/levelmap/map_fixture.h"

namespace {

using test_support::MapTest;

// Opens the map with different stored progress values and compares the result with tables of
// expected levels and pages. The first group checks the state right after opening, where the page
// picture shows and the level view is scaled to zero. The later ones call callMapLevel directly,
// without a tap, and check which buttons and locks it scales up. A lock's visibility tells whether
// its level is closed, while its scale tells whether its page is on view.
struct UnlockCase {
    const char* label;
    std::optional<int> stored;  // nullopt: the key was never written
    int openUpTo;               // levels 1..openUpTo are open
    int page;
};

// The first page is the one holding the highest open level, (openUpTo - 1) / 3 + 1: 2 stored opens
// 3 on page 1, 3 stored opens 4 on page 2. Stored values out of range still give 1 to 30 open
// levels, and INT_MAX checks the case where adding one would not fit an int.
const UnlockCase kUnlockCases[] = {
    {"absent", std::nullopt, 1, 1}, {"zero", 0, 1, 1},        {"two", 2, 3, 1},
    {"three", 3, 4, 2},             {"ten", 10, 11, 4},       {"twentySix", 26, 27, 9},
    {"twentySeven", 27, 28, 10},    {"thirty", 30, 30, 10},   {"ninetyNine", 99, 30, 10},
    {"minusFive", -5, 1, 1},        {"intMax", INT_MAX, 30, 10}, {"intMin", INT_MIN, 1, 1},
};

class UnlockRule : public MapTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockRule, OpensLevelsUpToTheNextAndShowsItsPage) {
    const UnlockCase& c = GetParam();
    open(c.stored);

    // The stored number is kept as it was read, even 99 or -5; only the set of open levels is
    // limited. An absent key reads as 0.
    EXPECT_EQ(map->completedLevels, c.stored.value_or(0));
    for (int i = 1; i <= LevelScreen::kLevelCount; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const bool open = i <= c.openUpTo;
        EXPECT_EQ(map->levelButton[i]->opacity(), open ? 255 : 150);
        EXPECT_EQ(map->levelLock[i]->isVisible(), !open);
        // Nothing of the level view shows before a page is opened.
        EXPECT_EQ(map->levelButton[i]->scaleX(), 0.0f);
        EXPECT_EQ(map->levelLock[i]->scale(), 0.0f);
    }

    EXPECT_EQ(whichMapSelect, c.page);
    for (int p = 1; p <= LevelScreen::kPageCount; ++p)
        EXPECT_EQ(map->mapPicture[p]->scale(), p == c.page ? 1.0f : 0.0f) << "page " << p;
    EXPECT_EQ(map->prevArrow->opacity(), c.page == 1 ? 150 : 255);
    EXPECT_EQ(map->nextArrow->opacity(), c.page == LevelScreen::kPageCount ? 150 : 255);
    EXPECT_TRUE(inPageView());
}

INSTANTIATE_TEST_SUITE_P(StoredValues, UnlockRule, ::testing::ValuesIn(kUnlockCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MapTest, BuildsTheSceneAsLaidOut) {
    open(0);
    EXPECT_EQ(map->name(), "LevelScreen");

    // Three slots shared by all pages.
    EXPECT_EQ(map->levelPosition[0], engine::Vec2(0, 0));
    EXPECT_EQ(map->levelPosition[1], engine::Vec2(295.0f, 509.5f));
    // Level 29 is the second on page 10, after 28, so it takes the middle slot, and 30 takes the
    // third. Entries 0 and 31 belong to no level and stay at the origin.
    EXPECT_EQ(map->levelPosition[29], engine::Vec2(741.0f, 516.5f));
    EXPECT_EQ(map->levelPosition[30], engine::Vec2(524.5f, 174.0f));
    EXPECT_EQ(map->levelPosition[31], engine::Vec2(0, 0));
    for (int i = 1; i <= LevelScreen::kLevelCount; ++i) EXPECT_EQ(map->levelButton[i]->position(), map->levelPosition[i]);
    EXPECT_EQ(map->levelButton[12]->picture(), "LevelSub12.png");
    EXPECT_EQ(map->mapPicture[7]->picture(), "Level_Select7.png");

    // Back to front: background, level layer, map layer, home button.
    const auto& children = map->children();
    // Stops the test here if the count differs, since the lines below index the children.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0].get(), map->backgroundSprite);
    EXPECT_EQ(children[1].get(), map->levelLayer);
    EXPECT_EQ(children[2].get(), map->mapLayer);
    EXPECT_EQ(children[3].get(), map->homeButton);
    // Buttons and locks interleave, the sparkles come last and never emit.
    EXPECT_EQ(map->levelLayer->children()[0].get(), map->levelButton[1]);
    EXPECT_EQ(map->levelLayer->children()[1].get(), map->levelLock[1]);
    // Button i is child 2 * i - 2 and its lock child 2 * i - 1, so lock 30 is child 59.
    EXPECT_EQ(map->levelLayer->children()[59].get(), map->levelLock[30]);
    ASSERT_NE(map->sparkles, nullptr);
    EXPECT_EQ(map->levelLayer->children().back().get(), map->sparkles);
    EXPECT_FALSE(map->sparkles->isEmitting());

    EXPECT_EQ(map->nextArrow->position(), engine::Vec2(943.5f, 404.5f));
    EXPECT_FALSE(map->nextArrow->flipX());
    EXPECT_EQ(map->prevArrow->position(), engine::Vec2(96.5f, 398.0f));
    // The previous arrow is mirrored to point the other way.
    EXPECT_TRUE(map->prevArrow->flipX());
    EXPECT_EQ(map->homeButton->position(), engine::Vec2(68.5f, 606.5f));
}

struct PageCase {
    int stored;
    int page;
};

class LevelViewOfPage : public MapTest, public ::testing::WithParamInterface<PageCase> {};

// callMapLevel(4) with 10 stored: levels 10 and 11 open, 12 under its lock.
TEST_P(LevelViewOfPage, ShowsExactlyThatPagesButtonsAndTheLocksOfLockedOnes) {
    const PageCase c = GetParam();
    open(c.stored);
    map->callMapLevel(c.page);
    for (int i = 1; i <= LevelScreen::kLevelCount; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        // Page 4 covers levels 10, 11 and 12.
        const bool onPage = i > 3 * c.page - 3 && i <= 3 * c.page;
        EXPECT_EQ(map->levelButton[i]->scaleX(), onPage ? 1.0f : 0.0f);
        EXPECT_EQ(map->levelButton[i]->scaleY(), onPage ? 1.0f : 0.0f);
        EXPECT_EQ(map->levelLock[i]->scale(), onPage ? 1.0f : 0.0f);
        // Locks of open levels on the page are scaled up too, so only visibility keeps them out of
        // sight.
        const bool lockSeen = onPage && map->levelLock[i]->isVisible();
        EXPECT_EQ(lockSeen, onPage && i > c.stored + 1);
    }
}

// The pairs cover a page with one locked level, the first page at the start, the last page fully
// open, and page 3 with 5 stored, where 7 to 9 are all locked.
INSTANTIATE_TEST_SUITE_P(Pages, LevelViewOfPage,
                         ::testing::Values(PageCase{10, 4}, PageCase{0, 1}, PageCase{29, 10}, PageCase{5, 3}));

TEST_F(MapTest, PageOutsideTheMapShowsNoLevel) {
    open(30);
    for (int page : {0, 11, -1, INT_MAX, INT_MIN}) {
        // Page 3 is shown first so that the next call has something to hide; on a freshly opened
        // map every scale is already 0 and the checks would pass even if the call did nothing.
        map->callMapLevel(3);
        // Pages 0 and 11 lie just past either end, and for the two int limits three times the page
        // does not fit an int.
        map->callMapLevel(page);
        for (int i = 1; i <= LevelScreen::kLevelCount; ++i) {
            EXPECT_EQ(map->levelButton[i]->scaleX(), 0.0f) << "page " << page << " level " << i;
            EXPECT_EQ(map->levelLock[i]->scale(), 0.0f);
        }
    }
}

}  // namespace
