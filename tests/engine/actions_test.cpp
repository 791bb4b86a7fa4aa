// Actions: the stepping rule, instant steps inside sequences, repeat-forever rhythm,
// back easing curves, start values and the running count.

#include <cmath>

#include "engine_test_support.h"

namespace {

using namespace engine;
using engine_test::EngineTest;
namespace act = engine::actions;

// The textbook back curves in double precision, as an independent reference.
double refBackIn(double t, double s = 1.70158) { return t * t * ((s + 1) * t - s); }
double refBackOut(double t, double s = 1.70158) {
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
// Each half of the time runs its own half-size curve, with a larger s than the one-sided curves
// use. At t = 0.25 the doubled time is 0.5 and the result is about -0.0997; at t = 0.5 both halves
// meet at 0.5.
double refBackInOut(double t) {
    const double s = 1.70158 * 1.525;
    t *= 2;
    if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5 * (t * t * ((s + 1) * t + s) + 2);
}

using Easing = EngineTest;

TEST_F(Easing, BackCurvesMatchTheStandardOnes) {
    struct Curve {
        const char* name;
        float (*ours)(float);
        double (*ref)(double);
    };
    // A default argument is not part of a function's pointer type, so the two-parameter references
    // cannot go into the table directly. These lambdas capture nothing, which lets the unary plus
    // turn them into plain function pointers; refBackInOut takes one parameter and needs no
    // wrapper.
    auto in = [](double t) { return refBackIn(t); };
    auto out = [](double t) { return refBackOut(t); };
    const Curve curves[] = {{"in", &easeBackInCurve, +in},
                            {"out", &easeBackOutCurve, +out},
                            {"in-out", &easeBackInOutCurve, &refBackInOut}};
    for (const Curve& c : curves) {
        // The ends are compared exactly, not nearly: an eased action must start on its start value
        // and land on its target with no rounding left over.
        EXPECT_EQ(c.ours(0.0f), 0.0f) << c.name;
        EXPECT_EQ(c.ours(1.0f), 1.0f) << c.name;
        // 0.4199 is where back-in is lowest, 2s / (3(s + 1)), so the deepest part of the dip is
        // compared as well as the round values.
        for (float t : {0.1f, 0.25f, 0.4199f, 0.5f, 0.75f, 0.9f}) {
            EXPECT_NEAR(c.ours(t), c.ref(t), 1e-5) << c.name << " at " << t;
        }
    }
}

TEST_F(Easing, BackCurvesOvershootByAboutTenPercent) {
    struct Point {
        const char* name;
        float (*curve)(float);
        float t, value;
    } points[] = {
        {"in middle", &easeBackInCurve, 0.5f, -0.0876975f},
        {"out middle", &easeBackOutCurve, 0.5f, 1.0876975f},
        {"in-out middle", &easeBackInOutCurve, 0.5f, 0.5f},
        {"in-out quarter", &easeBackInOutCurve, 0.25f, -0.0996818f},
    };
    for (const Point& p : points) EXPECT_NEAR(p.curve(p.t), p.value, 1e-5f) << p.name;

    // The extremes are searched for rather than computed. Steps of 0.001 are fine enough for the
    // 1e-3 tolerance because the curves are flat around their turning points.
    float lowest = 1, highest = 0;
    for (int i = 0; i <= 1000; ++i) {
        lowest = std::min(lowest, easeBackInCurve(i / 1000.0f));
        highest = std::max(highest, easeBackOutCurve(i / 1000.0f));
    }
    EXPECT_NEAR(lowest, -0.1f, 1e-3f);
    EXPECT_NEAR(highest, 1.1f, 1e-3f);
}

TEST_F(Easing, EaseBendsTheInnerActionsProgress) {
    Node node;
    // The eased progress at half time is 1.0877 and the move covers 0 to 100, so x is 108.77. This
    // works only if the inner action accepts progress above 1 without clamping it.
    node.runAction(act::easeBackOut(act::moveTo(1.0f, {100, 0})));
    node.stepActions(0.5f);
    EXPECT_NEAR(node.position().x, 108.76975f, 1e-3f);  // past the target mid-way
    node.stepActions(0.5f);
    EXPECT_EQ(node.position().x, 100.0f);
    EXPECT_EQ(node.numberOfRunningActions(), 0);

    // Progress below 0 must pass through too: from scale 1 to 2 the change is 1, so at half time
    // the scale is 1 - 0.0877, about 0.912.
    node.runAction(act::easeBackIn(act::scaleTo(1.0f, 2.0f)));
    node.stepActions(0.5f);
    EXPECT_NEAR(node.scale(), 1.0f - 0.0876975f, 1e-4f);  // first pulls back below the start
}

TEST_F(Easing, NonIntervalActionsPassThroughUnchanged) {
    Action* raw = nullptr;
    auto a = act::call([] {});
    // The address is noted before the move empties `a`. Getting the same address back shows that
    // an action without a duration is returned itself, not inside a wrapper.
    raw = a.get();
    EXPECT_EQ(act::easeBackInOut(std::move(a)).get(), raw);
    EXPECT_EQ(act::easeBackIn(nullptr), nullptr);
}

using Sequences = EngineTest;

TEST_F(Sequences, PassThroughInstantStepsInTheSameFrame) {
    Node node;
    int calls = 0;
    // The first move uses up the whole 0.1 s step, yet the five instant steps after it still run
    // in that step. Hide is followed by show, so the node ends visible, and no frame is drawn
    // between them.
    node.runAction(act::sequenceOf(act::moveTo(0.1f, {10, 0}), act::place({50, 60}), act::hide(),
                                   act::call([&] { ++calls; }), act::show(),
                                   act::call([&] { ++calls; }), act::moveTo(0.2f, {50, 80})));
    node.stepActions(0.1f);  // reaches the end of the first move exactly
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node.position(), (Vec2{50, 60}));
    EXPECT_TRUE(node.isVisible());
    EXPECT_EQ(node.numberOfRunningActions(), 1);
    // The last move starts from the placed point (50, 60), not from (10, 0): half of its 0.2 s
    // takes y from 60 to 70.
    node.stepActions(0.1f);
    EXPECT_NEAR(node.position().y, 70.0f, 1e-4f);
}

TEST_F(Sequences, LeftoverTimeCarriesIntoTheNextStep) {
    Node node;
    node.runAction(act::sequenceOf(act::moveTo(0.15f, {150, 0}), act::moveTo(0.1f, {150, 100})));
    node.stepActions(0.1f);
    EXPECT_NEAR(node.position().x, 100.0f, 1e-3f);
    node.stepActions(0.1f);  // 0.05 s finishes the first move, 0.05 s goes into the second
    EXPECT_NEAR(node.position().x, 150.0f, 1e-3f);
    EXPECT_NEAR(node.position().y, 50.0f, 1e-3f);
}

TEST_F(Sequences, OnlyInstantStepsFinishInOneFrame) {
    Node node;
    int calls = 0;
    // A delay of zero counts as an instant step here, so it costs no frame and the callback behind
    // it runs in the same step.
    node.runAction(act::sequenceOf(act::place({1, 2}), act::delay(0), act::call([&] { ++calls; })));
    EXPECT_EQ(node.numberOfRunningActions(), 1);  // counts at once, before any step
    node.stepActions(engine_test::kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node.numberOfRunningActions(), 0);
}

TEST_F(Sequences, EmptySequenceIsDoneAtOnce) {
    Node node;
    // With nothing to do the sequence is not counted even before the first step, unlike the
    // sequence of instant steps above.
    node.runAction(act::sequence({}));
    EXPECT_EQ(node.numberOfRunningActions(), 0);
    node.stepActions(engine_test::kFrame);
    EXPECT_EQ(node.numberOfRunningActions(), 0);
}

using RepeatForever = EngineTest;

// One cycle: 0.2 s out to x = 100, 0.15 s back to x = 0. Frame times that do not
// divide the cycle would shift it by the unused part of a frame each time round if
// leftover time were dropped.
TEST_F(RepeatForever, KeepsItsCycleOverAHundredCycles) {
    struct Case {
        float dt;
        int steps;
        float x;
    } cases[] = {
        {0.1f, 350, 0.0f},      // exactly 100 cycles: back at the start
        {0.1f, 351, 50.0f},     // 100 cycles and 0.1 s: half way out
        {0.1f, 353, 33.3333f},  // 100 cycles and 0.3 s: two thirds of the way back
        {0.025f, 1406, 75.0f},  // 100 cycles and 0.15 s
    };
    // The first case stops right on the end of a cycle, so the hundredth callback must already
    // have fired although 350 float additions of 0.1 are not exactly 35 s. The position gets a
    // small tolerance for that rounding; the cycle count gets none.
    for (const Case& c : cases) {
        Node node;
        int cycles = 0;
        node.runAction(act::repeatForever(
            act::sequenceOf(act::moveTo(0.2f, {100, 0}), act::moveTo(0.15f, {0, 0}), act::call([&] { ++cycles; }))));
        for (int i = 0; i < c.steps; ++i) node.stepActions(c.dt);
        EXPECT_NEAR(node.position().x, c.x, 0.05f) << c.dt << " x " << c.steps;
        EXPECT_EQ(cycles, 100) << c.dt << " x " << c.steps;
        EXPECT_EQ(node.numberOfRunningActions(), 1);
    }
}

TEST_F(RepeatForever, ALongStepRunsSeveralCycles) {
    Node node;
    int cycles = 0;
    node.runAction(act::repeatForever(act::sequenceOf(act::delay(0.25f), act::call([&] { ++cycles; }))));
    // 1.1 s holds four cycles of 0.25 s and leaves 0.1 s. The next 0.15 s completes the fifth,
    // which works only if the remainder was kept.
    node.stepActions(1.1f);
    EXPECT_EQ(cycles, 4);
    node.stepActions(0.15f);
    EXPECT_EQ(cycles, 5);
}

TEST_F(RepeatForever, TimelessCycleRunsOncePerStep) {
    Node node;
    int cycles = 0;
    // A cycle without duration never uses up the step's time, so repeating it until the time is
    // spent would never return. It runs once for each step, however long the step is.
    node.runAction(act::repeatForever(act::call([&] { ++cycles; })));
    node.stepActions(1.0f);
    node.stepActions(1.0f);
    EXPECT_EQ(cycles, 2);
}

using ActionBasics = EngineTest;

TEST_F(ActionBasics, ToActionsStartFromWhereTheNodeIsWhenTheyStart) {
    Node node;
    node.setPosition(10, 0);
    node.setScale(1, 3);
    node.setRotation(30);
    // The move must read its start when its turn comes, after the place: from 20 to 40 it is at 30
    // half way. Had it read the start when the sequence was run, it would start from 10 and be at
    // 25.
    node.runAction(act::sequenceOf(act::place({20, 0}), act::moveTo(1.0f, {40, 0})));
    // This and the rotation run beside the sequence, each on its own property. At half time x
    // scale goes 1 to 1.5, y scale 3 to 2, and rotation 30 to 60.
    node.runAction(act::scaleTo(1.0f, 2.0f, 1.0f));
    node.runAction(act::rotateTo(1.0f, 90));
    node.stepActions(0.5f);
    EXPECT_NEAR(node.position().x, 30.0f, 1e-4f);
    EXPECT_NEAR(node.scaleX(), 1.5f, 1e-4f);
    EXPECT_NEAR(node.scaleY(), 2.0f, 1e-4f);
    EXPECT_NEAR(node.rotation(), 60.0f, 1e-4f);
    node.stepActions(0.5f);
    EXPECT_EQ(node.position().x, 40.0f);
    EXPECT_EQ(node.scaleY(), 1.0f);
    EXPECT_EQ(node.rotation(), 90.0f);
    EXPECT_EQ(node.numberOfRunningActions(), 0);
}

TEST_F(ActionBasics, DelayEndsOnTheFrameThatReachesIt) {
    Node node;
    node.runAction(act::delay(0.5f));
    int frames = 0;
    // The limit of 100 keeps a delay that never ends from hanging the test; it then fails on the
    // frame count. Rounding in the summed frame times must not cost a 31st frame.
    while (node.numberOfRunningActions() > 0 && frames < 100) {
        node.stepActions(engine_test::kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
}

TEST_F(ActionBasics, StopAllActionsFromInsideACallback) {
    Node node;
    int after = 0;
    node.runAction(act::moveTo(1.0f, {100, 0}));
    // The callback stops the very sequence that is calling it, while the node is still stepping
    // its actions. The delay is run after the stop and must survive it; the sequence queued behind
    // this one must not.
    node.runAction(act::sequenceOf(act::delay(0.1f), act::call([&] {
                                       node.stopAllActions();
                                       node.runAction(act::delay(1.0f));
                                   })));
    node.runAction(act::sequenceOf(act::delay(0.5f), act::call([&] { ++after; })));
    node.stepActions(0.1f);
    EXPECT_EQ(node.numberOfRunningActions(), 1);  // only the delay run from the callback
    const Vec2 stoppedAt = node.position();
    node.stepActions(1.0f);
    EXPECT_EQ(node.position(), stoppedAt);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node.numberOfRunningActions(), 0);
}

TEST_F(ActionBasics, ActionRunFromACallbackStartsNextStep) {
    Node node;
    // The new move counts as running at once but gets none of the current 0.5 s, so x is still 0
    // after this step and 50 after the next.
    node.runAction(act::call([&] { node.runAction(act::moveTo(1.0f, {100, 0})); }));
    node.stepActions(0.5f);
    EXPECT_EQ(node.position().x, 0.0f);
    EXPECT_EQ(node.numberOfRunningActions(), 1);
    node.stepActions(0.5f);
    EXPECT_NEAR(node.position().x, 50.0f, 1e-4f);
}

TEST_F(ActionBasics, NullActionsAreIgnored) {
    Node node;
    node.runAction(nullptr);
    // Repeating nothing must also leave nothing running, so the result of a failed inner action
    // can be handed on without a check.
    node.runAction(act::repeatForever(nullptr));
    EXPECT_EQ(node.numberOfRunningActions(), 0);
}

TEST_F(ActionBasics, DurationsAndClones) {
    auto seq = act::sequenceOf(act::moveTo(0.5f, {1, 1}), act::call([] {}), act::delay(0.25f));
    // The call adds nothing, so the total is 0.5 + 0 + 0.25. A negative duration, as in the next
    // check, tells an endless action from an instant one, whose duration is 0.
    EXPECT_FLOAT_EQ(seq->duration(), 0.75f);
    EXPECT_LT(act::repeatForever(act::delay(1))->duration(), 0.0f);
    EXPECT_EQ(act::place({})->duration(), 0.0f);

    // A clone starts afresh from wherever its own target is.
    Node a, b;
    // The two clones share neither start nor progress. Half way to (1, 1), the one from 0 is at
    // 0.5 and the one from 3 is at 2.
    a.runAction(seq->clone());
    b.setPosition(3, 3);
    b.runAction(seq->clone());
    a.stepActions(0.25f);
    b.stepActions(0.25f);
    EXPECT_NEAR(a.position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.position().x, 2.0f, 1e-5f);
}

}  // namespace
