// The last snap, the 0.8 s wait, the stored progress and its flush, the popup growing
// in, its three buttons and the back key from every state of the scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/button_feedback.h"
#include "tests/puzzle/puzzle_fixture.h"

namespace {

using puzzle_test::PuzzleFixture;
using puzzle_test::StoreEvent;

// Drives a puzzle to a chosen moment, marks the trace, acts, and then reads what sounds, store
// writes and scene switches were logged after the mark. The shared snapLastPiece helper leaves the
// last piece home with the finger still down, and the wait for the popup runs from that snap.
// ProgressTest and ExitTest build on it with tables of cases. Where the mark is taken decides what
// counts: taken before the wait it catches the progress write, taken after the popup opens it
// should see none. WayOnTest at the end places its pieces itself and watches the glow.
class CompletionTest : public PuzzleFixture {
protected:
    // Places every piece but the last, then snaps the last one without lifting.
    void snapLastPiece() {
        // Pieces can be picked only after they have flown to their waiting places, so the scatter
        // has to finish first.
        scatter();
        for (int i = 1; i < view->pieceCount; ++i) placePiece(i);
        engine().down(pointOn(view->pieceCount));
        // The move alone snaps the piece. No lift is sent, so a test that needs the finger off the
        // screen must send the up itself, as the first one does at home(5).
        engine().move(home(view->pieceCount));
        // An ASSERT returns from this helper only, and it needs a void function to do so.
        ASSERT_EQ(view->placedCount, view->pieceCount);
    }
};

TEST_F(CompletionTest, EightTenthsAfterTheLastSnapTheLevelIsStoredAndThePopupGrows) {
    startPuzzle(3);
    snapLastPiece();
    engine().up(home(5));
    // Taken after the snap and the lift, so their sounds are left out and the effects list can be
    // expected empty during the wait.
    const std::size_t mark = traceMark();

    // The wait: nothing is stored, nothing can be picked, the popup stays closed.
    engine().frames(24);
    for (int i = 1; i <= 5; ++i) {
        // The pieces have left these places, so a touch here must not start a drag although the
        // puzzle is still on screen.
        engine().down(waiting(i));
        EXPECT_FALSE(view->isDragging);
        engine().up(waiting(i));
    }
    // 24 + 23 = 47 frames at 60 a second, one short of the 48 that make 0.8 s. This is the last
    // moment at which nothing may be stored.
    engine().frames(23);
    EXPECT_TRUE(storeSince(mark).empty());
    EXPECT_TRUE(effectsSince(mark).empty());
    EXPECT_EQ(view->popupLayer->scaleX(), 0.0f);
    EXPECT_TRUE(view->isScheduled("OpenPopup"));

    // Frame 48. The store write and the popup's first growth step are both expected within this
    // one frame.
    engine().frames(1);  // 0.8 s
    const std::vector<StoreEvent> writes = storeSince(mark);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].op, "set");
    EXPECT_EQ(writes[0].key, "CompleteLevel");
    EXPECT_EQ(writes[0].value, 3);
    // The flush has to follow the set, or the new level would not be part of what is flushed.
    EXPECT_EQ(writes[1].op, "flush");
    EXPECT_EQ(engine::store().getInteger(kCompleteLevelKey), 3);
    EXPECT_GT(view->popupLayer->scaleX(), 0.0f);
    EXPECT_TRUE(view->isPopupOpen());

    // Back-out: past full size, then settled at exactly 1 after 0.5 s.
    float largest = 0.0f;
    // The opening frame already counted as one, so 29 more make the 30 frames of 0.5 s. The
    // largest scale is kept because the overshoot is gone again by the end.
    for (int f = 0; f < 29; ++f) {
        engine().frames(1);
        largest = std::max(largest, view->popupLayer->scaleX());
    }
    EXPECT_GT(largest, 1.0f);
    EXPECT_EQ(view->popupLayer->scaleX(), 1.0f);
    EXPECT_EQ(view->popupLayer->numberOfRunningActions(), 0);
    // Two idle seconds show that the completion step runs once: a repeating schedule would add
    // more writes to the same mark.
    engine().wait(2.0);
    EXPECT_EQ(storeSince(mark).size(), 2u);
    EXPECT_EQ(engine().runningSceneName(), "PuzzleView");
}

struct ProgressCase {
    const char* name;
    int stored;  // -1: a fresh install
    int level;
    // The larger of stored and level: 7 stored and level 3 replayed keeps 7, while 2 stored and
    // level 5 finished gives 5.
    int kept;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class ProgressTest : public CompletionTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, FinishingNeverLowersTheStoredLevelButAlwaysWritesAndFlushes) {
    const ProgressCase c = GetParam();
    startPuzzle(c.level, {}, c.stored);
    snapLastPiece();
    const std::size_t mark = traceMark();
    engine().wait(PuzzleView::kCompletionDelaySeconds + PuzzleView::kPopupSeconds);
    const std::vector<StoreEvent> writes = storeSince(mark);
    // Two writes are expected even when the value stays the same, as with level 3 finished over a
    // stored 3.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].op, "set");
    EXPECT_EQ(writes[0].value, c.kept);
    EXPECT_EQ(writes[1].op, "flush");
    EXPECT_EQ(engine::store().getInteger(kCompleteLevelKey), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Replays, ProgressTest,
                         ::testing::Values(ProgressCase{"fresh_install", -1, 1, 1},
                                           ProgressCase{"next_level", 6, 7, 7},
                                           ProgressCase{"skipped_ahead", 2, 5, 5},
                                           ProgressCase{"same_level_again", 3, 3, 3},
                                           ProgressCase{"earlier_level_replayed", 7, 3, 7},
                                           ProgressCase{"four_piece_replay", 29, 25, 29}),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ within the suite.
                             return std::string(info.param.name);
                         });

// Listed in the order the scene passes through them. The popup's buttons are pressed only in the
// last two, while the back key is tried in five of the six.
enum class State { State_Preview, State_Flying, State_Dragging, State_Waiting, State_Opening, State_Popup };
enum class Press { Press_Menu, Press_Home, Press_Replay, Press_Back };

struct ExitCase {
    const char* name;
    State state;
    Press press;
    const char* nextScene;
    float fadeSeconds;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitTest : public CompletionTest, public ::testing::WithParamInterface<ExitCase> {
protected:
    // Stops the scene inside the wanted state. The times matter: 0.4 s is halfway through the 0.8
    // s wait, and 0.1 s past that wait leaves the popup partly grown.
    void reach(State state) {
        switch (state) {
            case State::State_Preview: runUntil(0.5); break;
            case State::State_Flying: runUntil(1.3); break;
            case State::State_Dragging:
                scatter();
                engine().down(pointOn(2));
                // The finger stays down, so the back key arrives in the middle of a drag.
                engine().move({512, 600});
                break;
            case State::State_Waiting:
                snapLastPiece();
                engine().wait(0.4);
                break;
            case State::State_Opening:
                snapLastPiece();
                engine().wait(PuzzleView::kCompletionDelaySeconds + 0.1);
                break;
            case State::State_Popup:
                snapLastPiece();
                engine().wait(PuzzleView::kCompletionDelaySeconds + PuzzleView::kPopupSeconds);
                break;
        }
    }
    // Where a popup button stands on the canvas now (the popup may still be growing).
    engine::Vec2 onCanvas(const engine::Sprite* button) {
        // The button's position is relative to the popup layer, whose scale changes while it
        // grows. Using it directly would miss the button in the opening state.
        return view->popupLayer->convertToWorldSpace(button->position());
    }
};

TEST_P(ExitTest, LeadsToTheRightSceneWithTheRightTransition) {
    const ExitCase c = GetParam();
    startPuzzle(3);
    reach(c.state);
    // In these two states the 0.8 s wait has run out, so level 3 is already stored before the mark
    // is taken.
    const bool completed = c.state == State::State_Opening || c.state == State::State_Popup;
    const std::size_t mark = traceMark();
    // Stays null for the back key, which selects the silent branch below.
    const engine::Sprite* button = nullptr;
    switch (c.press) {
        case Press::Press_Menu: button = view->menuButton; break;
        case Press::Press_Home: button = view->homeButton; break;
        case Press::Press_Replay: button = view->replayButton; break;
        case Press::Press_Back: engine().keyBack(); break;
    }
    if (button) {
        engine().down(onCanvas(button));
        EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"Tap Button.mp3"});
        // The one action is the button's reaction to the press. The back key has no button to
        // animate and makes no sound.
        EXPECT_EQ(button->numberOfRunningActions(), 1);
        engine().up(onCanvas(button));
    } else {
        EXPECT_TRUE(effectsSince(mark).empty());
    }
    EXPECT_EQ(engine().runningSceneName(), "PuzzleView");  // the switch waits for the next frame

    // Seconds become frames at 60 a second: 0.5 gives 30 and 1.0 gives 60. The tolerance of 1.5
    // allows for a frame at either end, and so also for an instant switch that takes one frame.
    EXPECT_NEAR(framesOfFade(), c.fadeSeconds * 60.0f, 1.5f);
    EXPECT_EQ(scenesSince(mark), std::vector<std::string>{c.nextScene});
    EXPECT_EQ(engine().runningSceneName(), c.nextScene);
    EXPECT_EQ(WhichLevel, 3);
    // Only a finished puzzle stores anything, and it has done so before the popup.
    EXPECT_TRUE(storeSince(mark).empty());
    // An unfinished puzzle leaves the store without a level, which reads as 0.
    EXPECT_EQ(engine::store().getInteger(kCompleteLevelKey), completed ? 3 : 0);
}

// The way out matters as well as the target: the menu button and the back key both lead to
// LevelScreen, but only the key fades, for 0.5 s.
INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, ExitTest,
    ::testing::Values(ExitCase{"popup_menu", State::State_Popup, Press::Press_Menu, "LevelScreen", 0.0f},
                      ExitCase{"popup_home", State::State_Popup, Press::Press_Home, "MainScreen", 0.0f},
                      ExitCase{"popup_replay", State::State_Popup, Press::Press_Replay, "PlayArea", 1.0f},
                      ExitCase{"popup_back", State::State_Popup, Press::Press_Back, "LevelScreen", 0.5f},
                      ExitCase{"opening_menu", State::State_Opening, Press::Press_Menu, "LevelScreen", 0.0f},
                      ExitCase{"opening_replay", State::State_Opening, Press::Press_Replay, "PlayArea", 1.0f},
                      ExitCase{"preview_back", State::State_Preview, Press::Press_Back, "LevelScreen", 0.5f},
                      ExitCase{"flying_back", State::State_Flying, Press::Press_Back, "LevelScreen", 0.5f},
                      ExitCase{"dragging_back", State::State_Dragging, Press::Press_Back, "LevelScreen", 0.5f},
                      ExitCase{"waiting_back", State::State_Waiting, Press::Press_Back, "LevelScreen", 0.5f}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(CompletionTest, WithThePopupOpenTheBoardAndOtherKeysDoNothing) {
    startPuzzle(3);
    snapLastPiece();
    engine().up(home(5));
    engine().wait(PuzzleView::kCompletionDelaySeconds + PuzzleView::kPopupSeconds);
    const std::size_t mark = traceMark();
    // Two fixed points, a vacated waiting place and a filled home. Moving on to home(1) would
    // expose a piece that could still be picked up.
    for (const engine::Vec2 at : {engine::Vec2{512, 700}, engine::Vec2{60, 60}, waiting(1), home(2)}) {
        engine().down(at);
        engine().move(home(1));
        engine().up(at);
    }
    engine().key(engine::KeyCode::KeyCode_Other);
    // Half a second for a late sound, scene switch or write to show up before the checks.
    engine().frames(30);
    EXPECT_TRUE(effectsSince(mark).empty());
    EXPECT_TRUE(scenesSince(mark).empty());
    EXPECT_TRUE(storeSince(mark).empty());
    EXPECT_FALSE(view->isDragging);
    EXPECT_EQ(view->placedCount, 5);
    for (const engine::Sprite* b : {view->menuButton, view->homeButton, view->replayButton})
        EXPECT_EQ(b->numberOfRunningActions(), 0);
}

// The press is heard before the next scene is built: the main menu's set-up asks for
// its advert and starts the music, and both must come after the tap.
TEST_F(CompletionTest, APopupButtonSoundsBeforeTheNextSceneIsBuilt) {
    startPuzzle(3);
    snapLastPiece();
    engine().up(home(5));
    engine().wait(PuzzleView::kCompletionDelaySeconds + PuzzleView::kPopupSeconds);
    ASSERT_FALSE(isFirstTime);
    const std::size_t mark = traceMark();
    // Only the press is sent, and no frames are requested before the trace is read. The next scene
    // is therefore built during the press itself, even though it starts running later.
    engine().down(view->popupLayer->convertToWorldSpace(view->homeButton->position()));

    std::vector<std::string> order;
    const auto& events = engine().trace().events();
    for (std::size_t n = mark; n < events.size(); ++n) {
        const auto& e = events[n];
        if (e.ev == "sound" && (e.text("op") == "effect" || e.text("op") == "music"))
            order.push_back(e.text("op") + " " + e.text("file"));
        else if (e.ev == "ads")
            order.push_back("ads " + e.text("op"));
    }
    ASSERT_FALSE(order.empty());
    // Being first in the list puts the tap ahead of both the advert request and the music. The two
    // checks after it ask only that those are present, in either order.
    EXPECT_EQ(order.front(), "effect Tap Button.mp3");
    EXPECT_NE(std::find(order.begin(), order.end(), "ads cache"), order.end());
    EXPECT_NE(std::find(order.begin(), order.end(), "music BackgroundSound.mp3"), order.end());
}

}  // namespace

namespace {

using puzzle_test::PuzzleFixture;

class WayOnTest : public PuzzleFixture {};

// The level map, where the next level waits, is the popup's way on: its glow pulses
// under the menu button from the moment the popup opens, and a tap on the glow is a
// tap on the button; the home and replay buttons carry none.
TEST_F(WayOnTest, TheMenuButtonGlowsAndATapOnItsGlowLeadsToTheLevelMap) {
    startPuzzle(3);
    scatter();
    for (int i = 1; i <= view->pieceCount; ++i) placePiece(i);
    // Checked before the wait, while all pieces are home but the popup is still closed.
    EXPECT_FALSE(view->menuGlow->isVisible());
    engine().wait(PuzzleView::kCompletionDelaySeconds + PuzzleView::kPopupSeconds);

    const auto& popup = view->popupLayer->children();
    const auto indexOf = [&](const engine::Node* n) {
        // Children are compared by address, and the position in the list stands for the drawing
        // order: an earlier child is drawn beneath a later one.
        return std::find_if(popup.begin(), popup.end(), [&](const auto& c) { return c.get() == n; }) - popup.begin();
    };
    EXPECT_TRUE(view->menuGlow->isVisible());
    EXPECT_EQ(view->menuGlow->position(), view->menuButton->position());
    EXPECT_LT(indexOf(view->menuGlow), indexOf(view->menuButton)) << "the glow draws under the button";
    // Starting values outside the pulse's range, so the first frame replaces both.
    float smallest = 10.0f, largest = 0.0f;
    // Runs for twice kGlowPulseSeconds at 60 frames a second to take in both ends of the pulse.
    // Sampling once a frame can miss the exact extremes, hence the 0.01 tolerance.
    for (int f = 0; f < 2 * 60 * kGlowPulseSeconds; ++f) {
        engine().frames(1);
        smallest = std::min(smallest, view->menuGlow->scaleX());
        largest = std::max(largest, view->menuGlow->scaleX());
    }
    EXPECT_NEAR(smallest, kGlowSmallest, 0.01f);
    EXPECT_NEAR(largest, kGlowLargest, 0.01f);
    // At its largest the glow stays clear of the replay button beside it.
    EXPECT_LT(view->replayButton->boundingBox().maxX(),
              view->menuGlow->position().x - view->menuGlow->contentSize().width * kGlowLargest / 2);

    // Just outside the menu button's box, inside the glow.
    const engine::Rect button = view->menuButton->boundingBox();
    // Both boxes are in the popup's coordinates, so this point is converted to canvas coordinates
    // only for the tap.
    const engine::Vec2 onGlow{button.maxX() + 6.0f, button.midY()};
    ASSERT_TRUE(view->menuGlow->boundingBox().contains(onGlow));
    const std::size_t mark = traceMark();
    engine().tap(view->popupLayer->convertToWorldSpace(onGlow));
    // The menu button switches without a fade, so two frames are enough for LevelScreen to appear
    // in the trace.
    engine().frames(2);
    // Exactly one sound: a touch on the glow must not count as two presses.
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Tap Button.mp3"}));
    EXPECT_EQ(scenesSince(mark), (std::vector<std::string>{"LevelScreen"}));
}

}  // namespace
