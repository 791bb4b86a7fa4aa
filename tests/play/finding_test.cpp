// Finding objects: what a find does, the lock, one find per touch, the score across
// attempts, the praise voice and the completion.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/random.h"
#include "play_fixture.h"

namespace {

using play_test::PlayFixture;
using play_test::SoundCall;

// Follows a find from the tap to its effects: score, sounds, the object's flight to its panel
// slot, and the lock that holds off the next find for 1.5 seconds. Timed checks measure from the
// moment of the find, and trace marks limit the sound checks to what happened after them. Score is
// global and outlives a scene, so the replay test reads it through current() once the first scene
// has been replaced. The last tests cover the praise draws and the delay before the completion
// popup.
class FindingTest : public PlayFixture {};

TEST_F(FindingTest, AFindLocksScoresWobblesFliesToItsSlotAndBursts) {
    startLevel(1);
    const std::size_t mark = traceMark();
    tapObject(2);
    const double found = engine().now();
    EXPECT_TRUE(play->finder().isFound(2));
    EXPECT_EQ(play->finder().lastFound(), 2);
    EXPECT_EQ(play->finder().foundCount(), 1);
    EXPECT_EQ(Score, 1);
    EXPECT_EQ(play->scoreLabel()->text(), "1");
    EXPECT_GT(play->backgroundSprite()->numberOfRunningActions(), 0);
    const auto effects = effectFilesSince(mark);
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.front(), "ObjectTap.mp3");

    engine::Sprite* object = play->finder().object(2);
    // Copied before the flight, as the place where the object must land.
    const engine::Vec2 slot = play->panel().picture(2)->position();
    // Waits until t seconds after the find, taking off the time already gone: at(0.4) after
    // at(0.2) waits about 0.2. Rounding therefore doesn't pile up from check to check.
    const auto at = [&](double t) { engine().wait(t - (engine().now() - found)); };
    at(0.2);
    EXPECT_NEAR(object->rotation(), -5.0f, 0.6f);
    at(0.4);
    EXPECT_NEAR(object->rotation(), 5.0f, 0.6f);
    at(0.5);
    EXPECT_NEAR(object->rotation(), 0.0f, 0.6f);
    at(0.75);
    EXPECT_TRUE(object->isVisible());
    EXPECT_TRUE(play->panel().picture(2)->isVisible());
    EXPECT_FALSE(play->finder().burst()->isEmitting());
    at(0.85);
    EXPECT_EQ(object->position(), slot);
    EXPECT_FALSE(object->isVisible());
    EXPECT_FALSE(play->panel().picture(2)->isVisible());
    EXPECT_TRUE(play->finder().burst()->isEmitting());
    // The lock shows as an action running on the background sprite. It outlasts the flight, still
    // there at 0.85 s and gone by 1.55 s.
    EXPECT_GT(play->backgroundSprite()->numberOfRunningActions(), 0);
    at(1.55);
    EXPECT_EQ(play->backgroundSprite()->numberOfRunningActions(), 0);
}

TEST_F(FindingTest, OneTouchFindsOneObjectAndTheLowestNumberWins) {
    startLevel(1);
    // Object 2 laid over object 1: the same point lies in both boxes.
    play->finder().object(2)->setPosition(play->finder().object(1)->position());
    // Kept by value, since object 1 flies away from this point once found.
    const engine::Vec2 both = play->finder().object(1)->position();
    engine().tap(both);
    EXPECT_TRUE(play->finder().isFound(1));
    EXPECT_FALSE(play->finder().isFound(2));
    EXPECT_EQ(Score, 1);

    // Object 1 is found (and flying); after the lock the same point finds object 2.
    engine().wait(1.6);
    engine().tap(both);
    EXPECT_TRUE(play->finder().isFound(2));
    EXPECT_EQ(Score, 2);
}

TEST_F(FindingTest, NothingElseCountsDuringTheLockOrTwice) {
    startLevel(1);
    tapObject(4);
    ASSERT_TRUE(play->finder().isFound(4));
    engine().wait(0.3);
    const std::size_t mark = traceMark();
    tapObject(5);  // live, but within 1.5 s of the last find
    EXPECT_FALSE(play->finder().isFound(5));
    engine().tap(play->finder().object(4)->position());  // found, still flying
    EXPECT_EQ(Score, 1);
    EXPECT_TRUE(soundsSince(mark).empty());

    // Together with the 0.3 s above this passes 1.5 s, so the lock from object 4 has ended.
    engine().wait(1.3);
    tapObject(5);
    EXPECT_TRUE(play->finder().isFound(5));
    engine().wait(1.6);
    // Already found and gone: nothing, not even a sound.
    const std::size_t later = traceMark();
    // The sprite's own position is no use here: a found object ends its flight in the panel slot.
    engine().tap(play->finder().objectPosition(5));
    EXPECT_EQ(Score, 2);
    EXPECT_TRUE(soundsSince(later).empty());
}

TEST_F(FindingTest, TwoFingersLiftedTogetherFindOnlyOne) {
    startLevel(1);
    const engine::Vec2 a = pointOn(1);
    const engine::Vec2 b = pointOn(3);
    engine().down(a, 1);
    engine().down(b, 2);
    engine().frames(1);
    // A find happens when the finger lifts, so lifting order decides and not the lower number.
    // Object 3 is found first, and its lock swallows the lift over object 1.
    engine().up(b, 2);
    engine().up(a, 1);
    EXPECT_TRUE(play->finder().isFound(3));
    EXPECT_FALSE(play->finder().isFound(1));
    EXPECT_EQ(Score, 1);
}

TEST_F(FindingTest, ATapOnBareBackgroundDoesNothing) {
    startLevel(7);
    // A negative x means no free point yet. The inner break leaves just the x loop, so the outer
    // loop tests bare.x to stop as well.
    engine::Vec2 bare{-1, -1};
    for (float y = 130; y < 640 && bare.x < 0; y += 7)
        for (float x = 20; x < 1000; x += 7) {
            bool inAny = play->pauseButton()->boundingBox().contains({x, y}) ||
                         play->hints().button()->boundingBox().contains({x, y});
            // Tests each object's box, even those whose pictures are still queued, so the point is
            // bare whatever is live.
            for (int i = 1; i <= play->objectCount(); ++i)
                inAny = inAny || play->finder().object(i)->boundingBox().contains({x, y});
            if (!inAny) {
                bare = {x, y};
                break;
            }
        }
    ASSERT_GE(bare.x, 0.0f);
    const std::size_t mark = traceMark();
    engine().tap(bare);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(play->backgroundSprite()->numberOfRunningActions(), 0);
    EXPECT_TRUE(soundsSince(mark).empty());
    EXPECT_EQ(display(), "1:59");
}

TEST_F(FindingTest, TheScoreCarriesAcrossReplaysFailedAttemptsAndLevels) {
    startLevel(1);
    findInOrder(3);
    // Pause, Replay: a new attempt that shows the carried 3.
    engine().tap(pausePoint());
    engine().wait(0.6);
    tapPopupButton(current()->popups().replayButton());
    engine().frames(1);
    // play still points to the first scene, so from here on the test goes through current().
    ASSERT_NE(current(), play);
    EXPECT_EQ(current()->scoreLabel()->text(), "3");

    // A failed attempt keeps its points too.
    findInOrder(2);
    // Two seconds left; the three-second wait below runs the clock out, which stands for the
    // failed attempt.
    current()->countdown().set(0, 2);
    engine().wait(3.0);
    ASSERT_TRUE(current()->countdown().isPaused());
    tapPopupButton(current()->popups().replayButton());
    engine().frames(1);
    EXPECT_EQ(current()->scoreLabel()->text(), "5");

    // A whole level, then the next level starts from the sum.
    findInOrder(10);
    EXPECT_EQ(current()->scoreLabel()->text(), "15");
    WhichLevel = 2;
    engine::director().replaceScene(PlayArea::createScene());
    engine().frames(1);
    EXPECT_EQ(current()->scoreLabel()->text(), "15");
    EXPECT_EQ(Score, 15);
}

TEST_F(FindingTest, PraiseFollowsTheDrawTableAndCutsOffTheLastClip) {
    startLevel(1);
    // Six of the fifteen possible draws have a clip; the other nine must leave sound and voice id
    // untouched.
    const std::map<int, std::string> clips = {{1, "appriciate1.mp3"}, {3, "appriciate2.mp3"},
                                              {5, "appriciate3.mp3"}, {7, "appriciate5.mp3"},
                                              {9, "appriciate7.mp3"}, {11, "appriciate9.mp3"}};
    engine::random().seed(2024);
    // A twin generator with the same seed foretells each draw. This works as long as
    // AppriciationVocal takes exactly one uniformInt(1, 15) per call; a further draw would put the
    // two out of step.
    engine::Random expected;
    expected.seed(2024);

    std::set<int> drawn;
    int praised = 0;
    for (int n = 0; n < 300; ++n) {
        const int r = expected.uniformInt(1, 15);
        drawn.insert(r);
        // Read before the call, because a praise replaces the id, and the stop must name the
        // earlier clip.
        const unsigned before = play->voiceEffectId();
        const std::size_t mark = traceMark();
        play->AppriciationVocal();
        const std::vector<SoundCall> calls = soundsSince(mark);
        const auto clip = clips.find(r);
        if (clip == clips.end()) {
            EXPECT_TRUE(calls.empty()) << "draw " << r;
            EXPECT_EQ(play->voiceEffectId(), before);
            continue;
        }
        ++praised;
        // Fatal, since calls[0] and calls[1] are read next. The stop has to come before the new
        // clip, or two voices would overlap.
        ASSERT_EQ(calls.size(), 2u) << "draw " << r;
        EXPECT_EQ(calls[0].op, "stop");
        EXPECT_EQ(calls[0].id, static_cast<long>(before));
        EXPECT_EQ(calls[1].op, "effect");
        EXPECT_EQ(calls[1].file, clip->second);
        EXPECT_EQ(static_cast<long>(play->voiceEffectId()), calls[1].id);
    }
    // Shows that 300 draws reached all fifteen values, so no entry of the table went untested.
    EXPECT_EQ(drawn.size(), 15u);
    EXPECT_GT(praised, 0);
}

TEST_F(FindingTest, TheLastFindStopsTheClockAndTheCompletePopupFollowsTwoSecondsLater) {
    startLevel(19);
    findInOrder(8);
    tapObject(9);
    const double last = engine().now();
    // The count is back at 0 although nine objects were found; Score keeps the nine.
    EXPECT_EQ(play->finder().foundCount(), 0);
    EXPECT_FALSE(play->isScheduled("setTimer"));
    // The two waits bracket the two-second delay: nothing at 1.95 s, the popup at 2.05 s.
    engine().wait(1.95 - (engine().now() - last));
    EXPECT_FALSE(play->isPopupOpen());
    EXPECT_FALSE(play->popups().isLevelComplete());
    engine().wait(2.05 - (engine().now() - last));
    EXPECT_TRUE(play->isPopupOpen());
    EXPECT_TRUE(play->popups().isLevelComplete());
    EXPECT_EQ(Score, 9);
}

}  // namespace
