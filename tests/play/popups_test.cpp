// The popup in its three variants, every button, the back key and where each leads.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "play_fixture.h"

namespace {

using play_test::PlayFixture;

// Opens the popup in its pause, time-up and level-complete variants and follows each button and
// the back key to where they lead. The helpers bring a level started by startLevel() into one of
// these states and wait until the popup has grown to full size. Effects are read from the trace: a
// test takes a mark, acts, and then looks at the sounds and scenes written since. Popup buttons
// are pressed through the layer's current scale, so the same helpers work while the popup grows or
// shrinks. PopupExitTest runs the ways out of the scene as a table.
class PopupTest : public PlayFixture {
protected:
    void openPause() {
        engine().tap(pausePoint());
        // The extra 0.05 seconds, three frames, puts the look safely after the end of the growth.
        engine().wait(PlayPopups::kPopupSeconds + 0.05);
    }
    void runOutOfTime() {
        // Leaves one second on the clock, so a single tick within the next 1.05 seconds brings it
        // to zero and opens the popup.
        play->countdown().set(0, 1);
        engine().wait(1.05);
        ASSERT_TRUE(play->countdown().isPaused());
        engine().wait(PlayPopups::kPopupSeconds + 0.05);
    }
    void completeLevel() {
        // Takes the count from the scene, so it also works for levels with 9 or 11 objects. The
        // wait after the last find in findInOrder() already uses up part of the completion delay,
        // which leaves a margin for the popup to finish growing.
        findInOrder(play->objectCount());
        engine().wait(PlayArea::kCompletionDelaySeconds + PlayPopups::kPopupSeconds);
        ASSERT_TRUE(play->popups().isLevelComplete());
    }
};

TEST_F(PopupTest, PauseVariantShowsThreeButtonsAtTheirPlaces) {
    startLevel(1);
    const std::size_t mark = traceMark();
    engine().tap(pausePoint());
    // The sound is written during the tap itself, before any frame has run.
    EXPECT_EQ(effectFilesSince(mark), std::vector<std::string>{"Tap Button.mp3"});
    EXPECT_TRUE(play->countdown().isPaused());
    EXPECT_TRUE(play->isPopupOpen());
    // One frame short of 0.2 seconds, where the pressed button is close to its smallest scale of
    // 0.9.
    engine().wait(0.2 - play_test::kFrame);
    EXPECT_NEAR(play->pauseButton()->scaleX(), 0.9f, 0.01f);
    // About 0.53 seconds after the tap: the popup has finished growing and the button is back at
    // full size.
    engine().wait(0.35);
    EXPECT_EQ(play->popups().layer()->scaleX(), 1.0f);
    EXPECT_EQ(play->pauseButton()->scaleX(), 1.0f);

    EXPECT_TRUE(play->popups().shade()->isVisible());
    EXPECT_FALSE(play->popups().banner()->isVisible());
    for (const engine::Sprite* b : {play->popups().playButton(), play->popups().replayButton(), play->popups().menuButton()})
        EXPECT_TRUE(b->isVisible());
    // These are the places Play and Menu have as built; the level-complete variant moves both.
    EXPECT_EQ(play->popups().playButton()->position(), (engine::Vec2{505.5f, 406.5f}));
    EXPECT_EQ(play->popups().playButton()->scaleX(), 1.0f);
    EXPECT_EQ(play->popups().replayButton()->position(), (engine::Vec2{326.5f, 270.5f}));
    EXPECT_EQ(play->popups().menuButton()->position(), (engine::Vec2{694.5f, 271.5f}));
    EXPECT_FALSE(play->popups().isLevelComplete());
}

TEST_F(PopupTest, PlayPressedTwiceWhileItBouncesReturnsToItsFullSize) {
    startLevel(1);
    openPause();
    tapPopupButton(play->popups().playButton());
    engine().wait(0.1);  // mid-bounce, the popup still shrinking (it counts as open)
    ASSERT_TRUE(play->isPopupOpen());
    // Makes sure that the second press really falls into the first bounce; otherwise the test
    // would prove nothing.
    ASSERT_LT(play->popups().playButton()->scaleX(), 1.0f);
    // A second bounce that took the scale of this moment as its full size would leave the button
    // too small for good, at 0.95 for example. It has to end at 1 whatever the scale was when it
    // began.
    tapPopupButton(play->popups().playButton());
    engine().wait(1.0);
    EXPECT_EQ(play->popups().playButton()->scaleX(), 1.0f);
    EXPECT_EQ(play->popups().playButton()->scaleY(), 1.0f);
}

TEST_F(PopupTest, PlayInThePauseVariantClosesThePopupInHalfASecondAndFindsWorkAgain) {
    startLevel(1);
    openPause();
    tapObject(1);  // objects cannot be found behind the popup
    EXPECT_FALSE(play->finder().isFound(1));

    const std::size_t mark = traceMark();
    tapPopupButton(play->popups().playButton());
    EXPECT_EQ(effectFilesSince(mark), std::vector<std::string>{"Tap Button.mp3"});
    // The clock runs again from the press on, while the popup still needs half a second to close.
    EXPECT_FALSE(play->countdown().isPaused());
    EXPECT_FALSE(play->popups().shade()->isVisible());
    // The popup counts as open until it has shrunk away, so objects stay blocked although the
    // shade has already gone.
    EXPECT_TRUE(play->isPopupOpen());
    EXPECT_NEAR(play->popups().playButton()->scaleX(), 1.0f, 0.1f);

    engine().wait(0.3);
    tapObject(1);  // still shrinking: the popup counts as open
    EXPECT_FALSE(play->finder().isFound(1));
    // 0.3 and 0.25 seconds make 0.55, just past the half second of closing.
    engine().wait(0.25);
    EXPECT_EQ(play->popups().layer()->scaleX(), 0.0f);
    EXPECT_EQ(play->popups().playButton()->scaleX(), 1.0f);
    tapObject(1);
    EXPECT_TRUE(play->finder().isFound(1));
    // Play in this variant goes on with the same attempt, so no scene may have been started.
    EXPECT_TRUE(scenesSince(mark).empty());
}

TEST_F(PopupTest, TimeUpVariantHidesPlayAndCutsThePraiseClipShort) {
    startLevel(1);
    // Find until a praise clip is playing.
    for (int i = 1; i <= 10 && play->voiceEffectId() == 0; ++i) {
        tapObject(i);
        engine().wait(1.6);
    }
    // Kept now, because the time-up clip puts its own id into voiceEffectId().
    const unsigned praise = play->voiceEffectId();
    ASSERT_NE(praise, 0u);

    const std::size_t mark = traceMark();
    play->countdown().set(0, 1);
    engine().wait(1.05);
    const auto calls = soundsSince(mark);
    // The order matters: the wrong sound, then the stop of the praise clip, then the new clip.
    // Stopping after the start would let two voices overlap, and the id in the stop shows that it
    // was the praise that was cut.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].file, "wrong.mp3");
    EXPECT_EQ(calls[1].op, "stop");
    EXPECT_EQ(calls[1].id, static_cast<long>(praise));
    EXPECT_EQ(calls[2].file, "Try again.mp3");
    EXPECT_EQ(static_cast<long>(play->voiceEffectId()), calls[2].id);
    // At zero the minutes label reads "00", whereas a new attempt shows a single digit as in
    // "1:59".
    EXPECT_EQ(display(), "00:00");

    engine().wait(0.6);
    EXPECT_TRUE(play->popups().banner()->isVisible());
    EXPECT_EQ(play->popups().banner()->picture(), "Hb_PopupFail.png");
    EXPECT_EQ(play->popups().banner()->position(), (engine::Vec2{522, 471}));
    EXPECT_FALSE(play->popups().playButton()->isVisible());
    EXPECT_TRUE(play->popups().replayButton()->isVisible());
    EXPECT_TRUE(play->popups().menuButton()->isVisible());
    EXPECT_FALSE(play->popups().isLevelComplete());

    // Where Play would be: nothing at all.
    const std::size_t before = traceMark();
    // A hidden button keeps its position, so this tap lands exactly where Play would be.
    tapPopupButton(play->popups().playButton());
    engine().wait(1.5);
    EXPECT_TRUE(soundsSince(before).empty());
    EXPECT_TRUE(scenesSince(before).empty());
    // The clock stays stopped at zero; a Play press that got through would have set it going
    // again.
    EXPECT_TRUE(play->countdown().isPaused());
    EXPECT_EQ(display(), "00:00");
}

TEST_F(PopupTest, LevelCompleteVariantMovesTheButtonsAndHidesReplay) {
    // Level 13 has only 9 objects, one less to find than on most levels.
    startLevel(13);
    completeLevel();
    EXPECT_TRUE(play->popups().banner()->isVisible());
    EXPECT_EQ(play->popups().banner()->picture(), "Hb_PopupReady.png");
    EXPECT_EQ(play->popups().banner()->position(), (engine::Vec2{518, 406.5f}));
    EXPECT_FALSE(play->popups().replayButton()->isVisible());
    // Play moves from the middle to the lower right at half size, and Menu goes to the lower left,
    // only 12.5 units beside the place Replay has in the other variants.
    EXPECT_EQ(play->popups().playButton()->position(), (engine::Vec2{698.5f, 258}));
    EXPECT_EQ(play->popups().playButton()->scaleX(), 0.5f);
    EXPECT_EQ(play->popups().playButton()->scaleY(), 0.5f);
    EXPECT_EQ(play->popups().menuButton()->position(), (engine::Vec2{314, 257}));

    // Replay's old place now belongs to nobody, unless Menu's box reaches it.
    const engine::Vec2 oldReplay{326.5f, 270.5f};
    // Both the box and the point are in the popup layer's own coordinates here; only the tap needs
    // the conversion to the canvas. If Menu's box covers the point, a tap there is rightly a press
    // on Menu, and the check is left out.
    if (!play->popups().menuButton()->boundingBox().contains(oldReplay)) {
        const std::size_t before = traceMark();
        engine().tap(play->popups().layer()->convertToWorldSpace(oldReplay));
        engine().frames(2);
        EXPECT_TRUE(scenesSince(before).empty());
    }
}

TEST_F(PopupTest, LevelCompleteGlowPulsesUnderPlayWhilePlayKeepsItsPlaceScaleAndBox) {
    startLevel(13);
    completeLevel();
    const engine::Sprite* glow = play->popups().glow();
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(glow, play->popups().playButton());
    EXPECT_EQ(glow->parent(), play->popups().layer());
    const auto& popup = play->popups().layer()->children();
    // Gives a node's position in the child list; a lower index is drawn earlier and so lies
    // underneath.
    const auto indexOf = [&](const engine::Node* n) {
        return std::find_if(popup.begin(), popup.end(), [&](const auto& c) { return c.get() == n; }) - popup.begin();
    };
    EXPECT_LT(indexOf(glow), indexOf(play->popups().playButton())) << "the glow draws under Play";
    EXPECT_TRUE(glow->isVisible());
    EXPECT_EQ(glow->position(), play->popups().playButton()->position());
    // The pulse must run on the glow alone. An action on Play would change the box that takes the
    // taps.
    EXPECT_EQ(play->popups().playButton()->numberOfRunningActions(), 0);

    // Over two whole pulses the glow swells and ebbs; Play does not move or grow.
    const engine::Rect playBox = play->popups().playButton()->boundingBox();
    // Start values outside the glow's range, so the first frame replaces both.
    float smallest = 10.0f, largest = 0.0f;
    // kGlowPulseSeconds is the time of one swell or one ebb, so four of them at 60 frames a second
    // make two whole pulses.
    for (int frame = 0; frame < 4 * 60 * PlayPopups::kGlowPulseSeconds; ++frame) {
        engine().frames(1);
        smallest = std::min(smallest, glow->scaleX());
        largest = std::max(largest, glow->scaleX());
        ASSERT_EQ(play->popups().playButton()->position(), (engine::Vec2{698.5f, 258}));
        ASSERT_EQ(play->popups().playButton()->scaleX(), 0.5f);
        ASSERT_EQ(play->popups().playButton()->scaleY(), 0.5f);
        // Checked in every frame with a fatal assertion, so the first frame in which Play's box
        // shifts ends the test.
        ASSERT_EQ(play->popups().playButton()->boundingBox(), playBox);
    }
    EXPECT_NEAR(smallest, PlayPopups::kGlowSmallest, 0.01f);
    EXPECT_NEAR(largest, PlayPopups::kGlowLargest, 0.01f);
    EXPECT_EQ(glow->numberOfRunningActions(), 1) << "the pulse goes on";

    // The stars have popped in over the banner, at full design size.
    EXPECT_TRUE(play->popups().stars()->isVisible());
    EXPECT_EQ(play->popups().stars()->scaleX(), 1.0f);
    // The stars' middle lies at the banner's top edge or above it, so they do not cover the words.
    EXPECT_GE(play->popups().stars()->boundingBox().midY(), play->popups().banner()->boundingBox().maxY());

    // A child aims at the light: a tap on the round glow is a tap on Play. The corner
    // of the glow's box lies outside the glow and does nothing; 50 units left of Play's
    // centre, outside Play's box but inside the glow, leads on to the puzzle.
    const engine::Rect glowBox = glow->boundingBox();
    // Four units in from the corner is inside the glow's box but outside its circle, so it shows
    // that the round shape counts and not the box.
    const engine::Vec2 corner{glowBox.x + 4.0f, glowBox.y + 4.0f};
    std::size_t mark = traceMark();
    engine().tap(play->popups().layer()->convertToWorldSpace(corner));
    engine().frames(2);
    EXPECT_TRUE(scenesSince(mark).empty());
    EXPECT_TRUE(soundsSince(mark).empty());

    const engine::Vec2 onGlowOnly{698.5f - 50.0f, 258.0f};
    // Without this the tap below could succeed through Play's own box and say nothing about the
    // glow.
    ASSERT_FALSE(playBox.contains(onGlowOnly));
    mark = traceMark();
    engine().tap(play->popups().layer()->convertToWorldSpace(onGlowOnly));
    // Two seconds, enough for the one-second fade that leads to the puzzle.
    engine().frames(120);
    EXPECT_EQ(scenesSince(mark), (std::vector<std::string>{"PuzzleView"}));
}

TEST_F(PopupTest, PauseAndTimeUpShowNeitherGlowNorStars) {
    for (const bool timeUp : {false, true}) {
        // Starts a fresh process for each variant, so nothing from the pause round carries over to
        // the time-up round.
        startLevel(1);
        if (timeUp) {
            runOutOfTime();
        } else {
            openPause();
        }
        EXPECT_FALSE(play->popups().glow()->isVisible()) << timeUp;
        EXPECT_FALSE(play->popups().stars()->isVisible()) << timeUp;
        // Hidden is not enough: the pulse must not be running unseen either.
        EXPECT_EQ(play->popups().glow()->numberOfRunningActions(), 0) << timeUp;
    }
}

TEST_F(PopupTest, APauseDuringTheLastTwoSecondsTurnsIntoTheCompleteVariant) {
    // Level 19 has 9 objects, so the tap on object 9 is the one that completes it.
    startLevel(19);
    findInOrder(8);
    tapObject(9);
    engine().wait(0.3);
    engine().tap(pausePoint());
    // 0.3 seconds after the last find the completion is still pending, so the tap opens an
    // ordinary pause popup.
    EXPECT_FALSE(play->popups().isLevelComplete());
    // Now 2.3 seconds after the last find. The pause has not held up the completion, which takes
    // over the popup that is already open.
    engine().wait(2.0);
    EXPECT_TRUE(play->popups().isLevelComplete());
    EXPECT_FALSE(play->popups().replayButton()->isVisible());
    engine().wait(0.5);
    EXPECT_EQ(play->popups().layer()->scaleX(), 1.0f);
}

// The state of the attempt when the press comes. In Setup_Completing the last object has been
// found but the level-complete popup has not opened yet.
enum class Setup { Setup_Playing, Setup_Pause, Setup_TimeUp, Setup_Completing, Setup_Complete };
enum class Press { Press_Play, Press_Menu, Press_Replay, Press_Back };

// One way out: where the attempt stands, what is pressed, and what must follow. A fadeSeconds of 0
// means a direct switch without a transition, and tapSound tells whether the press plays the
// button sound.
struct ExitCase {
    const char* name;
    Setup setup;
    Press press;
    const char* nextScene;
    float fadeSeconds;
    bool tapSound;
};

// Inherits the popup helpers and adds the table row as its parameter.
class PopupExitTest : public PopupTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(PopupExitTest, LeadsToTheRightSceneWithTheRightTransition) {
    const ExitCase c = GetParam();
    startLevel(1);
    Score = 0;
    switch (c.setup) {
        case Setup::Setup_Playing: break;
        case Setup::Setup_Pause: openPause(); break;
        case Setup::Setup_TimeUp: runOutOfTime(); break;
        case Setup::Setup_Completing:
            findInOrder(9);
            tapObject(10);
            // Short enough to stay within the completion delay, so the back key comes before the
            // popup.
            engine().wait(0.5);
            break;
        case Setup::Setup_Complete: completeLevel(); break;
    }
    // Taken after the setup, since the finds made there have already scored.
    const int score = Score;
    const std::size_t mark = traceMark();
    switch (c.press) {
        case Press::Press_Play: tapPopupButton(play->popups().playButton()); break;
        case Press::Press_Menu: tapPopupButton(play->popups().menuButton()); break;
        case Press::Press_Replay: tapPopupButton(play->popups().replayButton()); break;
        case Press::Press_Back: engine().keyBack(); break;
    }
    // Counted before any frame runs, so only sounds caused by the press itself are included.
    EXPECT_EQ(effectFilesSince(mark).size(), c.tapSound ? 1u : 0u);
    if (c.tapSound) {
        EXPECT_EQ(effectFilesSince(mark).front(), "Tap Button.mp3");
        EXPECT_FALSE(play->countdown().isPaused());
        // The clock is released by the press, but its timer is gone, so no further second can tick
        // away before the scene changes.
        EXPECT_FALSE(play->isScheduled("setTimer"));
    }

    // The switch happens at the start of the next frame; a fade is measured in frames.
    engine().frames(1);
    const auto scenes = scenesSince(mark);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0], c.nextScene);
    int fadeFrames = 0;
    // The limit of 600 frames keeps a fade that does not end from hanging the test.
    while (engine::director().isInFade() && fadeFrames < 600) {
        engine().frames(1);
        ++fadeFrames;
    }
    // 0.5 seconds give 30 frames, 1 second gives 60 and a direct switch gives 0, with a frame and
    // a half of tolerance.
    EXPECT_NEAR(fadeFrames, c.fadeSeconds * 60.0f, 1.5f);
    EXPECT_EQ(engine().runningSceneName(), c.nextScene);
    EXPECT_EQ(scenesSince(mark).size(), 1u);
    // Nothing of the attempt is written but the points already scored.
    EXPECT_EQ(Score, score);
    // Leaving does not move on to another level, not even after a completed one.
    EXPECT_EQ(WhichLevel, 1);
    if (std::string(c.nextScene) == "PlayArea") {
        // A replay starts with full hints and time but keeps the score. The values come from
        // current(), because play belongs to the attempt that was left.
        EXPECT_EQ(current()->hints().count(), 2);
        EXPECT_EQ(display(), "1:59");
        EXPECT_EQ(current()->scoreLabel()->text(), std::to_string(score));
    }
}

// Back behaves alike in every state: half a second of fade and no tap sound. Menu and Replay
// switch directly with the sound, and Play on a completed level fades for a full second without
// it. Play in the pause variant is not listed because it does not leave the scene. The name of
// each row becomes the last part of its test name.
INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, PopupExitTest,
    ::testing::Values(
        ExitCase{"pause_menu", Setup::Setup_Pause, Press::Press_Menu, "LevelScreen", 0.0f, true},
        ExitCase{"pause_replay", Setup::Setup_Pause, Press::Press_Replay, "PlayArea", 0.0f, true},
        ExitCase{"pause_back", Setup::Setup_Pause, Press::Press_Back, "LevelScreen", 0.5f, false},
        ExitCase{"timeup_menu", Setup::Setup_TimeUp, Press::Press_Menu, "LevelScreen", 0.0f, true},
        ExitCase{"timeup_replay", Setup::Setup_TimeUp, Press::Press_Replay, "PlayArea", 0.0f, true},
        ExitCase{"timeup_back", Setup::Setup_TimeUp, Press::Press_Back, "LevelScreen", 0.5f, false},
        ExitCase{"complete_play", Setup::Setup_Complete, Press::Press_Play, "PuzzleView", 1.0f, false},
        ExitCase{"complete_menu", Setup::Setup_Complete, Press::Press_Menu, "LevelScreen", 0.0f, true},
        ExitCase{"complete_back", Setup::Setup_Complete, Press::Press_Back, "LevelScreen", 0.5f, false},
        ExitCase{"playing_back", Setup::Setup_Playing, Press::Press_Back, "LevelScreen", 0.5f, false},
        ExitCase{"completing_back", Setup::Setup_Completing, Press::Press_Back, "LevelScreen", 0.5f, false}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(PopupTest, OtherKeysAndRepeatedBackKeysChangeNothingMore) {
    startLevel(1);
    std::size_t mark = traceMark();
    // Keys other than back must neither leave the scene nor start a switch that shows up a frame
    // later.
    engine().key(engine::KeyCode::KeyCode_Other);
    engine().key(engine::KeyCode::KeyCode_None);
    engine().frames(2);
    EXPECT_TRUE(scenesSince(mark).empty());
    EXPECT_EQ(engine().runningSceneName(), "PlayArea");

    // Back, then back again and again during the fade: one switch only.
    mark = traceMark();
    engine().keyBack();
    // The second press comes before the switch has happened, when the play scene has not yet been
    // replaced.
    engine().keyBack();
    engine().frames(1);
    int fadeFrames = 0;
    while (engine::director().isInFade() && fadeFrames < 600) {
        engine().keyBack();
        // A touch goes down and up around each frame as well, so both kinds of input are tried all
        // through the fade.
        engine().down({512, 384});
        engine().frames(1);
        engine().up({512, 384});
        ++fadeFrames;
    }
    // Still the 30 frames of a single half-second fade: the repeated presses have neither
    // restarted nor lengthened it.
    EXPECT_NEAR(fadeFrames, 30, 1.5);
    EXPECT_EQ(scenesSince(mark), std::vector<std::string>{"LevelScreen"});
}

}  // namespace
