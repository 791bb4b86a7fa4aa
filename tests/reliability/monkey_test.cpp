// A short monkey run: the whole game under random events keeps its invariants, reaches
// every screen, and the same seed gives the same run.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "tests/reliability/monkey.h"
#include "tests/reliability/scratch_dir.h"

namespace {

// Runs the monkey for a given seed and event count, and checks its report from three sides: a long
// run keeps the invariants and reaches the listed screens, two runs of one seed describe
// themselves alike, and faults planted through the afterEvent hook end up in the violation text.
// Each run gets its own scratch directory, which lives until runMonkey has returned, so no stored
// progress passes from one run to the next.
reliability::MonkeyReport shortRun(std::uint64_t seed, long events, std::function<void(long)> afterEvent = {}) {
    reliability::ScratchDir data;
    reliability::MonkeyOptions options;
    options.seed = seed;
    options.events = events;
    options.afterEvent = std::move(afterEvent);
    options.assetsRoot = HO_RES_ROOT;
    options.dataDir = data.str();
    return reliability::runMonkey(options);
}

TEST(MonkeyTest, TwentyThousandEventsKeepEveryInvariantOnEveryScreen) {
    const reliability::MonkeyReport report = shortRun(7, 20000);
    std::printf("[ figures  ] %s", reliability::describe(report).c_str());
    EXPECT_TRUE(report.violation.empty()) << report.violation;
    EXPECT_EQ(report.events, 20000);
    // A screen that was never reached has no entry in the map, and at() would throw on it; the
    // count() test turns that into a plain 0, which fails with the screen's name.
    for (const char* screen : {"SplashScreen", "MainScreen", "LevelScreen", "PlayArea", "PuzzleView", "AlbumScreen"})
        EXPECT_GT(report.eventsPerScreen.count(screen) ? report.eventsPerScreen.at(screen) : 0, 0) << screen;
    EXPECT_GT(report.highestCompleteLevel, 0) << "a puzzle was finished";
    EXPECT_EQ(report.errorEvents, 0) << report.firstError;
}

TEST(MonkeyTest, SameSeedRepeatsTheRunExactly) {
    const reliability::MonkeyReport a = shortRun(11, 3000);
    const reliability::MonkeyReport b = shortRun(11, 3000);
    EXPECT_EQ(reliability::describe(a), reliability::describe(b));
}

// Each planted fault must stop the run at the event it was planted in, naming the seed.
struct PlantedFault {
    const char* name;
    std::function<void()> plant;
    // Text the violation must contain; null marks a case that must not break an invariant.
    const char* expected;
    // Run one event earlier, where a fault needs a state to break.
    std::function<void()> prepare = {};
};

TEST(MonkeyTest, EveryInvariantCatchesAPlantedFault) {
    // Declared outside the hook so the planted node outlives the call that creates it and is still
    // there when the checks run.
    std::unique_ptr<engine::Node> stray;
    const PlantedFault faults[] = {
        {"a point without a find", [] { ++Score; }, "Score is"},
        {"progress lowered", [] { engine::store().setInteger(kCompleteLevelKey, -1); }, "CompleteLevel"},
        {"level out of range", [] { WhichLevel = 31; }, "WhichLevel is 31"},
        {"a sticker lost", [] { engine::store().setInteger("Album1", 0); }, "lost stickers",
         [] { engine::store().setInteger("Album1", 1023); }},
        {"a damaged album value", [] { engine::store().setInteger("Album2", 1 << 12); }, "not a set of its things"},
        {"page out of range", [] { whichMapSelect = 0; }, "whichMapSelect is 0"},
        {"a node outside the scene", [&] { stray = engine::create<engine::Node>(); }, "live nodes"},
        {"a call left on a detached node",
         [] {
             auto node = engine::create<engine::Node>();
             node->scheduleOnce([] {}, 1.0f, "left");
             engine::director().runningScene()->addChild(std::move(node));
         },
         nullptr},
    };
    for (const PlantedFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const long at = 1500;
        const reliability::MonkeyReport report = shortRun(3, 3000, [&](long n) {
            // The sticker case fills Album1 after event 1499, so that event's checks see 1023
            // before event 1500 drops it to 0.
            if (n == at - 1 && fault.prepare) fault.prepare();
            if (n == at) fault.plant();
        });
        // Freed before the next case, whose run would otherwise start with an extra live node.
        stray.reset();
        if (!fault.expected) {
            EXPECT_TRUE(report.violation.empty()) << "a call held by a node of the scene is the scene's own: " << report.violation;
            continue;
        }
        // Events are numbered from 0, so stopping at event 1500 means 1501 were sent, and the
        // message counts the same way.
        EXPECT_EQ(report.events, at + 1);
        EXPECT_NE(report.violation.find("seed 3, event 1501"), std::string::npos) << report.violation;
        EXPECT_NE(report.violation.find(fault.expected), std::string::npos) << report.violation;
    }
}

}  // namespace
