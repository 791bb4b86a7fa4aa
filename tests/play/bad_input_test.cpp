// Input at any place and moment, with several fingers, keys and trips to the
// background: the scene keeps its rules and never breaks.

#include <random>
#include <string>

#include "app/layout_tables.h"
#include "game/game_app.h"
#include "play_fixture.h"

namespace {

using play_test::PlayFixture;

// Drives the launched game through one long run of random touches, keys and trips to the
// background, and checks the play scene's rules wherever a step ends on it outside a fade. Each
// step first brings back a play scene if the storm has left it, then does one random thing, then
// looks. Score runs on from attempt to attempt while the found flags start afresh with every new
// scene, so the test adds up the finds of ended attempts itself. The layer is fetched through
// current() because a replay builds a new one.
class BadInputTest : public PlayFixture {
protected:
    // The rules that hold for a play scene whatever was done to it. found is the
    // number of objects found in this attempt.
    void checkInvariants(int found) {
        PlayArea* p = current();
        // A fatal assertion leaves only this helper, not the test that called it; the storm stops
        // itself through HasFailure().
        ASSERT_NE(p, nullptr);
        EXPECT_GE(WhichLevel, 1);
        EXPECT_LE(WhichLevel, layout::kLevelCount);
        EXPECT_GE(p->hints().count(), 0);
        EXPECT_LE(p->hints().count(), 2);
        EXPECT_EQ(p->hints().counter()->text(), std::to_string(p->hints().count()));
        EXPECT_EQ(p->scoreLabel()->text(), std::to_string(Score));
        // The counter may stand at 0 while the objects' own flags are still set, but any other
        // difference from the flags is a failure.
        EXPECT_TRUE(p->finder().foundCount() == found || p->finder().foundCount() == 0);
        EXPECT_GE(p->countdown().minutes(), 0);
        EXPECT_LE(p->countdown().minutes(), 1);
        EXPECT_GE(p->countdown().seconds(), 0);
        EXPECT_LE(p->countdown().seconds(), 59);
        EXPECT_GE(p->popups().layer()->scaleX(), 0.0f);
    }
    int foundNow() {
        int found = 0;
        // isFound adds 1 or 0 for each object; object numbers start at 1, so the loop runs up to
        // and including objectCount().
        for (int i = 1; i <= current()->objectCount(); ++i) found += current()->finder().isFound(i);
        return found;
    }
};

TEST_F(BadInputTest, AStormOfTouchesKeysAndLifecycleCallsBreaksNoRule) {
    // startLevel() is not used here, since the app itself launches the first scene. The play
    // member therefore stays null and must not be used in this test.
    harness_ = std::make_unique<test_support::GameHarness>();
    GameApp app;
    engine().launch(app);
    engine().frames(1);

    // The fixed seed makes a failing step come back on the next run with the same standard
    // library; the distribution's results may differ between libraries.
    std::mt19937 rng(4242);
    const auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto anywhere = [&]() {
        // 200 units beyond the 1024 x 768 canvas on every side, so many touches land outside it.
        return engine::Vec2{static_cast<float>(uni(-200, 1224)), static_cast<float>(uni(-200, 968))};
    };

    // Score must equal every object found in every attempt of the storm.
    int findsOfEndedAttempts = 0;
    int findsSeen = 0;
    std::size_t scanned = 0;
    std::size_t sceneEvents = 0;
    // scanned is kept between calls, so each trace event is looked at once and the count only
    // grows.
    const auto sceneCount = [&]() {
        const auto& events = engine().trace().events();
        for (; scanned < events.size(); ++scanned) sceneEvents += events[scanned].ev == "scene";
        return sceneEvents;
    };
    std::size_t scenesSeen = sceneCount();
    int playScenesBuilt = 0;
    bool inBackground = false;
    for (int step = 0; step < 6000; ++step) {
        // Whatever screen the storm reached, the next attempt is a play scene again, of
        // any level number at all.
        if (engine().runningSceneName() != "PlayArea" && !engine::director().isInFade()) {
            if (inBackground) {
                engine().foreground();
                inBackground = false;
            }
            // Runs past both ends of the level range; checkInvariants() then expects WhichLevel to
            // be back within 1 and kLevelCount.
            WhichLevel = uni(-3, 34);
            engine::director().replaceScene(PlayArea::createScene());
            engine().frames(1);
            ASSERT_EQ(engine().runningSceneName(), "PlayArea");
            ++playScenesBuilt;
        }
        PlayArea* p = current();
        const int finger = uni(0, 4);
        switch (uni(0, 12)) {
            case 0: engine().down(anywhere(), finger); break;
            case 1: engine().move(anywhere(), finger); break;
            case 2: engine().up(anywhere(), finger); break;
            case 3: engine().cancel(finger); break;
            case 4:
                if (p) engine().tap(p->finder().object(uni(1, p->objectCount()))->position());
                break;
            case 5:
                if (p) engine().tap(p->pauseButton()->position());
                break;
            case 6:
                if (p) engine().tap(p->hints().button()->position());
                break;
            case 7:
                if (p) {
                    const engine::Sprite* buttons[] = {p->popups().playButton(), p->popups().menuButton(), p->popups().replayButton()};
                    // Button positions are relative to the popup layer, so they are converted with
                    // the scale the layer has at this moment, even if the popup is closed or half
                    // open.
                    engine().tap(p->popups().layer()->convertToWorldSpace(buttons[uni(0, 2)]->position()));
                }
                break;
            case 8:
                if (uni(0, 9) == 0) engine().keyBack();
                else engine().key(engine::KeyCode::KeyCode_Other);
                break;
            case 9:
                if (inBackground) engine().foreground();
                else engine().background();
                inBackground = !inBackground;
                break;
            // 10, 11 and 12 all land here, so about 3 steps in 13 let time pass, by at most 90
            // frames (1.5 seconds).
            default: engine().frames(uni(1, 90)); break;
        }
        if (inBackground && uni(0, 3) == 0) {
            engine().foreground();
            inBackground = false;
        }
        if (engine().runningSceneName() == "PlayArea" && !engine::director().isInFade()) {
            const std::size_t scenes = sceneCount();
            if (scenes != scenesSeen) {  // a new attempt began since the last look
                // findsSeen still holds the last look at the attempt that ended. With 3 finds
                // there and a new scene now, the sum becomes 3, findsSeen drops to 0, and Score
                // must still be 3.
                findsOfEndedAttempts += findsSeen;
                scenesSeen = scenes;
            }
            findsSeen = foundNow();
            EXPECT_EQ(Score, findsOfEndedAttempts + findsSeen);
            checkInvariants(findsSeen);
            // The expectations do not stop the loop by themselves; leaving at the first bad step
            // keeps the report to one step number.
            if (HasFailure()) {
                ADD_FAILURE() << "at step " << step;
                return;
            }
        }
    }
    // Guards against a storm that passes because it never had to rebuild a play scene or never
    // found an object.
    EXPECT_GT(playScenesBuilt, 0);
    EXPECT_GT(Score, 0);
}

}  // namespace
