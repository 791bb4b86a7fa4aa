// Levels whose pictures are still on their way (a browser fetching them): the map
// shows them locked, with a ring of stars that fills, a tap does not start them, and
// they open by themselves once everything has arrived.

#include <algorithm>
#include <array>
#include <string>

#include "app/arrival_ring.h"
#include "engine/content_arrival.h"
#include "tests/levelmap/map_fixture.h"

namespace {

using test_support::MapTest;

// Sets up a fake content source whose share of arrived pictures the tests control level by level,
// and checks how the map follows it. The fixture installs the source before a map is opened; the
// tests then change a share, let virtual time pass and look at buttons, locks, rings and veils.
// One test takes a single level from partly arrived to playable, the other checks which of the
// thirty levels wait at all.
class SlowContent : public engine::ContentArrival {
public:
    // Levels outside 1..30 count as arrived, which also keeps the index inside the array.
    float arrived(int level) const override { return level >= 1 && level <= 30 ? parts[level] : 1.0f; }
    std::array<float, 31> parts{};
};

class ArrivalTest : public MapTest {
protected:
    void SetUp() override {
        // The array starts out as zeros, meaning nothing has arrived, so each test begins with
        // everything in and lowers only the level it needs.
        content.parts.fill(1.0f);
        engine::installContent(&content);
    }
    // The installed pointer refers to a member of this fixture, so it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { engine::installContent(nullptr); }

    int litStars(const engine::Node* ring) const {
        return static_cast<int>(std::count_if(ring->children().begin(), ring->children().end(),
                                              [](const auto& star) { return star->opacity() == 255; }));
    }
    const engine::Node* veilOn(int page) const {
        for (const auto& child : map->mapPicture[page]->children())
            if (child->name() == "pageWaiting") return child.get();
        return nullptr;
    }

    SlowContent content;
};

TEST_F(ArrivalTest, AnOpenLevelStillArrivingWaitsUnderItsLockAndOpensWhenItIsIn) {
    // With 1 stored, level 2 is the next one open, so its missing pictures are all that holds it
    // back.
    content.parts[2] = 0.25f;
    open(1);
    tap(map->mapPicture[1]);
    ASSERT_TRUE(inLevelView());
    EXPECT_EQ(map->levelButton[1]->opacity(), LevelScreen::kActiveOpacity) << "level 1 is always here";
    EXPECT_EQ(map->levelButton[2]->opacity(), LevelScreen::kInactiveOpacity);
    EXPECT_TRUE(map->levelLock[2]->isVisible());
    ASSERT_NE(map->buttonRing[2], nullptr);
    // A quarter lights 3 stars and a half lights 6, in step with a ring of twelve.
    EXPECT_EQ(litStars(map->buttonRing[2]), 3);
    ASSERT_NE(veilOn(1), nullptr) << "the page shows the veil too";

    waitOutLock();
    tap(map->levelButton[2]);
    eng().wait(2.0);
    EXPECT_EQ(runningSceneName(), "LevelScreen") << "a level still arriving does not start";

    content.parts[2] = 0.5f;
    eng().wait(0.3);
    EXPECT_EQ(litStars(map->buttonRing[2]), 6) << "the ring fills as the pictures come";

    content.parts[2] = 1.0f;
    eng().wait(0.3);
    EXPECT_EQ(map->levelButton[2]->opacity(), LevelScreen::kActiveOpacity);
    EXPECT_FALSE(map->levelLock[2]->isVisible());
    EXPECT_EQ(map->buttonRing[2], nullptr);
    EXPECT_EQ(veilOn(1), nullptr);
    EXPECT_FALSE(map->isScheduled("arrivals")) << "nothing left to wait for";
    tap(map->levelButton[2]);
    EXPECT_EQ(WhichLevel, 2);
}

struct WaitCase {
    const char* label;
    int stored;
    int missing;
    bool waits;
};

// Only a level the child may play waits: a locked one stays as it is, and a level
// whose pictures are in shows nothing new.
const WaitCase kWaitCases[] = {
    {"nextLevelMissing", 4, 5, true},
    {"doneLevelMissing", 4, 3, true},
    {"lockedLevelMissing", 4, 9, false},
    {"nothingMissing", 4, 0, false},
};

class WhichLevelsWait : public ArrivalTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WhichLevelsWait, OnlyOpenLevelsStillArrivingWait) {
    const WaitCase& c = GetParam();
    // Zero stands for no missing level, so the shares stay full.
    if (c.missing > 0) content.parts[c.missing] = 0.0f;
    open(c.stored);
    for (int level = 1; level <= 30; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const bool waiting = c.waits && level == c.missing;
        EXPECT_EQ(map->buttonRing[level] != nullptr, waiting);
        EXPECT_EQ(map->pageVeil[level] != nullptr, waiting);
        // With 4 stored, levels 1 to 5 are open; if 5 is missing, it looks inactive while 1 to 4
        // stay active.
        const bool open = level <= c.stored + 1 && !waiting;
        EXPECT_EQ(map->levelButton[level]->opacity(), open ? LevelScreen::kActiveOpacity : LevelScreen::kInactiveOpacity);
    }
    EXPECT_EQ(map->isScheduled("arrivals"), c.waits);
}

INSTANTIATE_TEST_SUITE_P(Cases, WhichLevelsWait, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
