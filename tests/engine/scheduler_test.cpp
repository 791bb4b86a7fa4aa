// Scheduled calls on nodes of the running scene: one-shot and repeating calls,
// rhythm, removal, pausing with the director, and calls that die with their node.

#include "engine_test_support.h"

namespace {

using namespace engine;
using engine_test::EngineTest;
using engine_test::kFrame;
namespace act = engine::actions;

class Scheduler : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene_ = start(Scene::create());
        node_ = scene_->addChild(std::make_unique<Node>());
    }

    // Frames until fn has been called `times` times (0 when it never was in limit).
    int framesUntil(const int& counter, int times, int limit = 1000, float dt = kFrame) {
        for (int f = 1; f <= limit; ++f) {
            director().tick(dt);
            if (counter >= times) return f;
        }
        return 0;
    }

    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

TEST_F(Scheduler, OneShotFiresOnceOnTheFrameThatReachesItsDelay) {
    struct Case {
        float delay;
        float dt;
        int frame;
    } cases[] = {{0.5f, kFrame, 30}, {2.0f, kFrame, 120}, {1.0f, 0.3f, 4}, {0.0f, kFrame, 1}, {0.25f, 0.25f, 1}};
    for (const Case& c : cases) {
        int calls = 0;
        node_->scheduleOnce([&] { ++calls; }, c.delay, "once");
        EXPECT_EQ(framesUntil(calls, 1, 1000, c.dt), c.frame) << c.delay << " at " << c.dt;
        frames(200, c.dt);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(node_->isScheduled("once"));
    }
}

TEST_F(Scheduler, RepeatingCallKeepsItsRhythm) {
    // Every 1 s in frames of 0.3 s: due at 1.2, 2.1, 3.0, 4.2, 5.1, 6.0, 7.2, 8.1, 9.0.
    // Restarting the count at each call instead would give one every 1.2 s.
    std::vector<int> firedOn;
    int frame = 0;
    node_->schedule([&] { firedOn.push_back(frame); }, 1.0f, "tick");
    for (frame = 1; frame <= 33; ++frame) director().tick(0.3f);
    EXPECT_EQ(firedOn, (std::vector<int>{4, 7, 10, 14, 17, 20, 24, 27, 30}));
    EXPECT_TRUE(node_->isScheduled("tick"));
}

TEST_F(Scheduler, RepeatingCallAtFrameRateCountsSeconds) {
    int calls = 0;
    node_->schedule([&] { ++calls; }, 1.0f, "countdown");
    frames(60 * 119);
    EXPECT_EQ(calls, 119);
}

TEST_F(Scheduler, HugeFrameCatchesUpABoundedNumberOfCalls) {
    // 1e30 s minus one interval is 1e30 s again: catching up call by call never ends.
    int calls = 0;
    node_->schedule([&] { ++calls; }, 0.01f, "tick");
    director().tick(1e30f);
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, 10000);
    EXPECT_TRUE(node_->isScheduled("tick"));
    const int afterHugeFrame = calls;
    frames(60);
    EXPECT_NEAR(calls - afterHugeFrame, 100, 1);
}

TEST_F(Scheduler, PausedDirectorHoldsCallsAndActions) {
    int once = 0, repeating = 0;
    node_->scheduleOnce([&] { ++once; }, 1.0f, "once");
    node_->schedule([&] { ++repeating; }, 0.5f, "repeat");
    node_->runAction(act::moveTo(1.0f, {100, 0}));
    frames(30);  // half a second
    EXPECT_EQ(repeating, 1);
    director().pause();
    frames(600);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeating, 1);
    EXPECT_NEAR(node_->position().x, 50.0f, 0.01f);
    director().resume();
    frames(30);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeating, 2);
    EXPECT_EQ(node_->position().x, 100.0f);
}

TEST_F(Scheduler, SameKeyReplacesAndRemovalStopsCalls) {
    int first = 0, second = 0, removed = 0;
    node_->scheduleOnce([&] { ++first; }, 0.1f, "k");
    node_->scheduleOnce([&] { ++second; }, 0.2f, "k");
    node_->schedule([&] { ++removed; }, 0.1f, "gone");
    EXPECT_EQ(node_->numberOfScheduledCalls(), 2);
    node_->unschedule("gone");
    frames(60);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(removed, 0);
    node_->schedule([&] { ++removed; }, 0.1f, "a");
    node_->schedule([&] { ++removed; }, 0.1f, "b");
    node_->unscheduleAll();
    frames(60);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(node_->numberOfScheduledCalls(), 0);
}

TEST_F(Scheduler, CallsMayScheduleAndUnscheduleFromInside) {
    int ticks = 0, chained = 0;
    node_->schedule(
        [&] {
            if (++ticks == 3) node_->unschedule("self");
        },
        0.1f, "self");
    // A one-shot that schedules its own key again: a chain of one-shots.
    std::function<void()> again = [&] {
        if (++chained < 4) node_->scheduleOnce(again, 0.1f, "chain");
    };
    node_->scheduleOnce(again, 0.1f, "chain");
    frames(120);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(chained, 4);
    EXPECT_EQ(node_->numberOfScheduledCalls(), 0);
}

// Actions run from a scheduled call start moving in the same frame; those run from a
// touch (between frames) first move in the next one.
TEST_F(Scheduler, ActionsRunFromACallAreSteppedInThatFrame) {
    Node* added = nullptr;
    node_->scheduleOnce(
        [&] {
            node_->runAction(actions::moveTo(1.0f, {60, 0}));
            added = scene_->addChild(std::make_unique<Node>());
            added->runAction(actions::moveTo(1.0f, {0, 60}));
        },
        0.0f, "go");
    director().tick(kFrame);
    EXPECT_NEAR(node_->position().x, 1.0f, 1e-4f);
    ASSERT_NE(added, nullptr);
    EXPECT_NEAR(added->position().y, 1.0f, 1e-4f);
}

TEST_F(Scheduler, CallsWaitUntilTheirSceneRuns) {
    int calls = 0;
    auto next = Scene::create();
    next->scheduleOnce([&] { ++calls; }, 0.5f, "later");
    frames(100);  // not running yet: its clock does not move
    director().replaceScene(std::move(next));
    EXPECT_EQ(framesUntil(calls, 1), 30);
}

// A node destroyed with actions and calls pending is never called back, however it
// goes: removed between frames, by a sibling's call in the frame its own would fire,
// or by its own call.
TEST_F(Scheduler, DestroyedNodeIsNeverCalled) {
    enum class Removal { Removal_BetweenFrames, Removal_BySiblingSameFrame, Removal_BySelf };
    for (Removal how : {Removal::Removal_BetweenFrames, Removal::Removal_BySiblingSameFrame, Removal::Removal_BySelf}) {
        const long before = Node::liveCount();
        int victimCalls = 0;
        Node* sibling = scene_->addChild(std::make_unique<Node>());
        Node* victim = scene_->addChild(std::make_unique<Node>());
        // Everything is due on the same frame, at 0.5 s; the removal comes first.
        if (how == Removal::Removal_BySelf) {
            victim->scheduleOnce([victim] { victim->removeFromParent(); }, 0.5f, "remove");
        }
        if (how == Removal::Removal_BySiblingSameFrame) {
            sibling->scheduleOnce([victim] { victim->removeFromParent(); }, 0.5f, "remove");
        }
        victim->addChild(std::make_unique<Node>())->scheduleOnce([&] { ++victimCalls; }, 0.5f, "child");
        victim->scheduleOnce([&] { ++victimCalls; }, 0.5f, "once");
        victim->schedule([&] { ++victimCalls; }, 0.5f, "repeat");
        victim->runAction(act::sequenceOf(act::delay(0.5f), act::call([&] { ++victimCalls; })));
        victim->runAction(act::repeatForever(act::sequenceOf(act::delay(0.5f), act::call([&] { ++victimCalls; }))));
        if (how == Removal::Removal_BetweenFrames) {
            frames(2);
            victim->removeFromParent();
        }
        frames(120);
        EXPECT_EQ(victimCalls, 0) << static_cast<int>(how);
        sibling->removeFromParent();
        EXPECT_EQ(Node::liveCount(), before) << static_cast<int>(how);
        EXPECT_EQ(director().pendingCallsAndActions(), 0);
    }
}

TEST_F(Scheduler, PendingCallsAndActionsCountsTheRunningScene) {
    EXPECT_EQ(director().pendingCallsAndActions(), 0);
    node_->scheduleOnce([] {}, 1.0f, "a");
    node_->schedule([] {}, 1.0f, "b");
    scene_->runAction(act::delay(0.5f));
    EXPECT_EQ(director().pendingCallsAndActions(), 3);
    frames(31);
    EXPECT_EQ(director().pendingCallsAndActions(), 2);
    frames(30);
    EXPECT_EQ(director().pendingCallsAndActions(), 1);
}

}  // namespace
