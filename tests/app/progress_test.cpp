// Progress as values over the stored "CompleteLevel": which levels are open and done,
// and a finished level recorded without ever locking a level again.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "app/globals.h"
#include "app/progress.h"
#include "engine/services.h"
#include "tests/support/game_harness.h"

namespace {

using test_support::GameHarness;

// "completed" is the highest finished level as stored. A level is done up to that number and open
// up to one beyond it, so with 2 stored, level 3 is open and level 4 is not. Level 1 is open
// whatever is stored, even a negative number.
struct LevelCase {
    int level;
    int completed;
    bool open;
    bool done;
};

TEST(ProgressTest, OpenAndDoneFollowTheHighestFinishedLevel) {
    const LevelCase cases[] = {
        {1, 0, true, false},    {2, 0, false, false},  {1, -7, true, false},  {2, 1, true, false},
        {1, 1, true, true},     {4, 2, false, false},  {3, 2, true, false},   {30, 29, true, false},
        {30, 30, true, true},   {2, 30, true, true},   {31, 30, true, false},
        // The largest stored value does not overflow into "everything locked".
        {30, INT_MAX, true, true}, {INT_MAX, INT_MAX, true, true}, {2, INT_MIN, false, false},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", completed " + std::to_string(c.completed));
        // These forms take the completed level as an argument and need no store, so no harness is
        // made here.
        EXPECT_EQ(progress::isOpen(c.level, c.completed), c.open);
        EXPECT_EQ(progress::isDone(c.level, c.completed), c.done);
    }
}

TEST(ProgressTest, ReadsTheStoredValueEachTime) {
    GameHarness h;
    EXPECT_EQ(progress::completedLevels(), 0);
    EXPECT_FALSE(progress::isOpen(2));
    engine::store().setInteger(kCompleteLevelKey, 4);
    EXPECT_EQ(progress::completedLevels(), 4);
    EXPECT_TRUE(progress::isOpen(5));
    // With 4 stored, 5 is the one level that is open and not yet done.
    EXPECT_FALSE(progress::isOpen(6));
    EXPECT_TRUE(progress::isDone(4));
    EXPECT_FALSE(progress::isDone(5));
}

TEST(ProgressTest, AFinishedLevelRaisesTheStoredValueOnlyAndIsFlushed) {
    struct Case {
        std::optional<int> stored;
        int finished;
        int after;
    };
    // A lower or equal level leaves the value alone, as 7 stays 7 after level 2, while a negative
    // value gives way to the finished level.
    const Case cases[] = {{std::nullopt, 1, 1}, {3, 4, 4}, {7, 2, 7}, {5, 5, 5}, {-2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finished);
        GameHarness h;
        if (c.stored) h->storeSet(kCompleteLevelKey, *c.stored);
        // The preparation may have left store events of its own, so the new ones are counted from
        // here.
        const std::size_t before = h->trace().ofKind("store").size();
        progress::recordFinished(c.finished);
        EXPECT_EQ(engine::store().getInteger(kCompleteLevelKey), c.after);
        const auto events = h->trace().ofKind("store");
        // Exactly one set and one flush in every case, also when the value written is the one
        // already stored.
        ASSERT_EQ(events.size(), before + 2);
        EXPECT_EQ(events[before].text("op"), "set");
        EXPECT_EQ(events[before + 1].text("op"), "flush");
    }
}

TEST(ProgressTest, ForgettingLocksEveryLevelButTheFirst) {
    GameHarness h;
    h->storeSet(kCompleteLevelKey, 12);
    progress::forgetAll();
    EXPECT_EQ(engine::store().getInteger(kCompleteLevelKey), 0);
    EXPECT_TRUE(progress::isOpen(1));
    EXPECT_FALSE(progress::isOpen(2));
}

}  // namespace
