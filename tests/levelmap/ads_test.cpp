// Interstitials: the four calls of each placement, the listener's answers to each
// callback, one listener for the whole process, and no "gameover" request from a map
// that is left before 1.5 s.

#include <functional>
#include <string>
#include <vector>

#include "engine/headless/traced_ad_plugin.h"
#include "app/ad_listener.h"
#include "menu/main_screen.h"
#include "tests/levelmap/map_fixture.h"

namespace {

using test_support::MapTest;
using Calls = std::vector<std::string>;

// The listener the game installed, behind the headless engine's tracing relay.
engine::AdListener* installedGameListener() {
    // The cast gives null when the current plugin is not the tracing relay, so a caller comparing
    // the result with the expected listener sees a mismatch instead of a crash.
    auto* traced = dynamic_cast<engine::headless::TracedAdPlugin*>(&engine::ads());
    return traced ? traced->gameListener() : nullptr;
}

TEST_F(MapTest, GameOverIsRequestedOnceWithFourCallsAfterOneAndAHalfSeconds) {
    open(0);
    // The two waits straddle the 1.5 s mark: nothing at 1.4 s, all calls by 1.6 s. The whole list
    // is compared, so the order of the calls counts as well.
    eng().wait(1.4);
    EXPECT_FALSE(ads.anyAbout("gameover"));
    EXPECT_TRUE(ads.calls.empty());
    eng().wait(0.2);
    EXPECT_EQ(ads.calls, (Calls{"cache gameover", "show gameover", "available gameover", "listener"}));
    eng().wait(5.0);
    EXPECT_EQ(ads.calls.size(), 4u) << "runs once per visit";
}

TEST_F(MapTest, AnswerOfAvailabilityChangesNothing) {
    // Set before the map opens, so the plugin already reports an advert as available when the map
    // asks. The calls must match those of the previous test, which shows that the answer does not
    // steer them.
    ads.available = true;
    open(0);
    eng().wait(1.6);
    EXPECT_EQ(ads.calls, (Calls{"cache gameover", "show gameover", "available gameover", "listener"}));
}

class LeftEarly : public MapTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeftEarly, MapLeftBeforeOneAndAHalfSecondsRequestsNoGameOver) {
    const std::string how = GetParam();
    open(0);
    eng().wait(1.0);
    if (how == "back") {
        eng().keyBack();
    } else {
        // The map tests the page picture before the home button, so a picture covering the button
        // would take the tap and open the level view. Shrinking it to 10 by 10 leaves the button
        // clear.
        map->mapPicture[1]->setContentSize({10, 10});
        tap(map->homeButton);
    }
    // This brings the total to 4 s after opening, well past the moment the request would have been
    // made, so a timer that outlived the map would show up.
    eng().wait(3.0);
    EXPECT_EQ(runningSceneName(), "MainScreen");
    EXPECT_FALSE(ads.anyAbout("gameover"));
    // The menu's own request proves that calls were still being recorded, so the missing
    // "gameover" is not just silence.
    EXPECT_TRUE(ads.anyAbout("home"));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeftEarly, ::testing::Values("back", "home"));

TEST_F(MapTest, MenuAsksForHomeWithTheSameFourCallsBeforeAnythingElse) {
    ads.calls.clear();
    // Builds a new harness around the same ads recorder, so the menu is the first scene to run.
    // The options come from a lambda called on the spot, which lets them be filled in inside the
    // expression. Calls and trace are both cleared before the start, so what is checked below
    // comes from the menu alone.
    harness = std::make_unique<test_support::GameHarness>([this] {
        test_support::HarnessOptions o;
        o.ads = &ads;
        return o;
    }());
    eng().trace().clear();
    harness->startWith(&MainScreen::createScene);
    EXPECT_EQ(ads.calls, (Calls{"cache home", "show home", "available home", "listener"}));

    // The ad step comes before the music and the volumes.
    const auto& events = eng().trace().events();
    // firstSound starts at the event count, which stands for "none found"; the loop replaces it
    // once and then leaves it alone. lastAds keeps moving to the latest advert event. Comparing
    // the last of one with the first of the other proves that the two groups do not overlap.
    std::size_t lastAds = 0, firstSound = events.size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].ev == "ads") lastAds = i;
        if (events[i].ev == "sound" && firstSound == events.size()) firstSound = i;
    }
    // Without this check, a menu that played no sound would pass the comparison below.
    ASSERT_LT(firstSound, events.size());
    EXPECT_LT(lastAds, firstSound);
}

struct CallbackCase {
    const char* label;
    std::function<void(engine::AdListener&)> fire;
    Calls expected;
};

class ListenerAnswer : public MapTest, public ::testing::WithParamInterface<CallbackCase> {};

// Fired through the plugin while the level map runs: a "home" advert that finishes
// loading now is shown now, whatever scene is up.
TEST_P(ListenerAnswer, ReactsOnlyToLoadedHomeAndGameOver) {
    const CallbackCase& c = GetParam();
    open(0);
    // Waits until the map's own request is over, then clears the calls, so that only the reaction
    // to the callback is left to compare.
    eng().wait(1.6);
    ASSERT_NE(ads.listener, nullptr);
    ads.calls.clear();
    c.fire(*ads.listener);
    EXPECT_EQ(ads.calls, c.expected);
}

using L = engine::AdListener;
// Only a loaded advert gets a reaction, and the two placements differ: "home" is shown at once,
// while "gameover" is cached again. Names match exactly, so "Home" and an empty name do nothing.
// An empty expected list means that the callback must make no plugin call at all.
const CallbackCase kCallbackCases[] = {
    {"receivedHome", [](L& l) { l.adViewDidReceiveAd("home"); }, {"show home"}},
    {"receivedGameOver", [](L& l) { l.adViewDidReceiveAd("gameover"); }, {"cache gameover"}},
    {"receivedOther", [](L& l) { l.adViewDidReceiveAd("rewarded"); }, {}},
    {"receivedEmpty", [](L& l) { l.adViewDidReceiveAd(""); }, {}},
    {"receivedCaseDiffers", [](L& l) { l.adViewDidReceiveAd("Home"); }, {}},
    {"failedHome", [](L& l) { l.adViewDidFailToReceiveAdWithError("home", "no fill"); }, {}},
    {"failedGameOver", [](L& l) { l.adViewDidFailToReceiveAdWithError("gameover", "timeout"); }, {}},
    {"willPresent", [](L& l) { l.adViewWillPresentScreen("home"); }, {}},
    {"didDismiss", [](L& l) { l.adViewDidDismissScreen("gameover"); }, {}},
    {"willDismiss", [](L& l) { l.adViewWillDismissScreen("home"); }, {}},
    {"willLeave", [](L& l) { l.adViewWillLeaveApplication("gameover"); }, {}},
    {"reward", [](L& l) { l.reward("home", "coins", 5.0); }, {}},
};

// The label becomes part of the test name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Callbacks, ListenerAnswer, ::testing::ValuesIn(kCallbackCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Visits map, menu, map and menu, leaving the first map by the back key and the later scenes by
// direct replacement, and notes the installed listener each time. The map needs 1.6 s because it
// installs the listener with its delayed request; the last menu needs just one frame.
TEST_F(MapTest, OneListenerServesEveryMenuVisitAndEveryMapVisit) {
    std::vector<engine::AdListener*> seen;
    open(0);
    eng().wait(1.6);
    seen.push_back(installedGameListener());
    eng().keyBack();
    eng().wait(1.0);
    ASSERT_EQ(runningSceneName(), "MainScreen");
    seen.push_back(installedGameListener());
    engine::director().replaceScene(LevelScreen::createScene());
    eng().wait(1.6);
    seen.push_back(installedGameListener());
    engine::director().replaceScene(MainScreen::createScene());
    eng().frames(1);
    seen.push_back(installedGameListener());

    ASSERT_EQ(ads.callsAbout("nothing").size(), 4u) << "four installations";
    // Compares addresses, not contents: although each visit installs a listener again, it must be
    // the same object.
    for (engine::AdListener* l : seen) EXPECT_EQ(l, &gameAdListener());
}

}  // namespace
