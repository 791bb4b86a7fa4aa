// The marks that show progress on the map: a padlock veil over each locked level's
// scene on its page, a star on each finished one, a star on finished level buttons.

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "levelmap/progress_marks.h"
#include "tests/levelmap/map_fixture.h"

namespace {

using test_support::MapTest;

// The marks a picture carries, by name, in the order they were added.
std::vector<std::string> marksOn(const engine::Node& picture) {
    std::vector<std::string> names;
    for (const auto& child : picture.children()) names.push_back(child->name());
    return names;
}

struct MarkCase {
    const char* label;
    std::optional<int> stored;
    int page;
    std::vector<std::string> pageMarks;    // in slot order, empty slots left out
    std::vector<bool> buttonDone;          // the page's three level buttons
};

const MarkCase kMarkCases[] = {
    {"absentPage1", std::nullopt, 1, {"pageLock", "pageLock"}, {false, false, false}},
    {"zeroPage2", 0, 2, {"pageLock", "pageLock", "pageLock"}, {false, false, false}},
    {"onePage1", 1, 1, {"pageDone", "pageLock"}, {true, false, false}},
    {"fourPage2", 4, 2, {"pageDone", "pageLock"}, {true, false, false}},
    {"fourPage1", 4, 1, {"pageDone", "pageDone", "pageDone"}, {true, true, true}},
    {"twentyNinePage10", 29, 10, {"pageDone", "pageDone"}, {true, true, false}},
    {"thirtyPage10", 30, 10, {"pageDone", "pageDone", "pageDone"}, {true, true, true}},
    {"intMaxPage10", INT_MAX, 10, {"pageDone", "pageDone", "pageDone"}, {true, true, true}},
    {"negativePage1", -4, 1, {"pageLock", "pageLock"}, {false, false, false}},
    {"intMinPage3", INT_MIN, 3, {"pageLock", "pageLock", "pageLock"}, {false, false, false}},
};

class ProgressMarks : public MapTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(ProgressMarks, LockedScenesAreVeiledAndFinishedOnesStarred) {
    const MarkCase& c = GetParam();
    open(c.stored);
    EXPECT_EQ(marksOn(*map->mapPicture[c.page]), c.pageMarks);
    for (int slot = 0; slot < 3; ++slot) {
        const int level = 3 * c.page - 2 + slot;
        const std::vector<std::string> expected =
            c.buttonDone[static_cast<std::size_t>(slot)] ? std::vector<std::string>{"levelDone"}
                                                         : std::vector<std::string>{};
        EXPECT_EQ(marksOn(*map->levelButton[level]), expected) << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(StoredValues, ProgressMarks, ::testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MapTest, MarksGrowWithTheirPageAndTakeNoTaps) {
    open(4);
    ASSERT_EQ(whichMapSelect, 2);
    engine::Sprite* page3 = map->mapPicture[3];
    ASSERT_EQ(marksOn(*page3), (std::vector<std::string>{"pageLock", "pageLock", "pageLock"}));
    const engine::Node& lock = *page3->children().front();

    // Hidden with its page, then grown with it by the next arrow.
    EXPECT_EQ(lock.nodeToWorldTransform().apply({0, 0}), lock.nodeToWorldTransform().apply({10, 10}));
    tap(map->nextArrow);
    eng().wait(0.6);
    EXPECT_EQ(page3->scale(), 1.0f);
    const engine::Vec2 onLock = lock.convertToWorldSpace({lock.contentSize().width / 2, lock.contentSize().height / 2});
    EXPECT_TRUE(test_support::boxHolds(*page3, onLock));

    // A tap on the lock is a tap on the page: it opens the page's level view.
    eng().tap(onLock);
    EXPECT_TRUE(inLevelView());
    EXPECT_EQ(map->levelButton[7]->scaleX(), 1.0f);
}

}  // namespace
