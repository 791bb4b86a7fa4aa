// The first second shows the finished picture; at 1.0 s the placed pieces vanish and
// the loose ones fly from home to their waiting places, arriving at 1.6 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/puzzle/puzzle_fixture.h"

namespace {

using puzzle_test::kFrame;
using puzzle_test::PuzzleFixture;

// These tests step the clock with runUntil, which counts whole frames from the start of the
// harness and never goes back, so the times within one run must rise.
class ScatterTest : public PuzzleFixture {
protected:
    // How far piece i has come from home towards its waiting place: 0 at home, 1 there.
    float progress(int i) {
        // Projects the distance covered onto the line from home to the waiting place. For piece 1
        // of puzzle 1 the way is (-521.5, 283), so (-260.75, 141.5) gives 0.5. A piece pulled back
        // behind home gives a negative value and one past its goal more than 1. The two places
        // must differ, or the division is by zero.
        const engine::Vec2 way = waiting(i) - home(i);
        const engine::Vec2 done = item(i)->position() - home(i);
        return (done.x * way.x + done.y * way.y) / (way.x * way.x + way.y * way.y);
    }
};

TEST_F(ScatterTest, PreviewShowsThePictureAndNothingCanBePicked) {
    startPuzzle(1);
    runUntil(0.5);
    const std::size_t mark = traceMark();
    for (int i = 1; i <= 5; ++i) {
        // Both places are touched because the placed sprite is shown at home while the loose one
        // stands hidden at its waiting place.
        for (const engine::Vec2 at : {home(i), waiting(i)}) {
            engine().down(at);
            EXPECT_FALSE(view->isDragging);
            // Had the touch picked the piece, carrying it home would snap it in, and placedCount
            // below would no longer be 0.
            engine().move(home(i));
            engine().up(home(i));
        }
    }
    // Picking a piece plays a tap sound, so an empty list shows that no touch was taken as a pick.
    EXPECT_TRUE(effectsSince(mark).empty());
    // This is frame 59, the last one before the pieces leave.
    runUntil(1.0 - kFrame);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(part(i)->isVisible()) << i;
        EXPECT_FALSE(item(i)->isVisible()) << i;
    }
    EXPECT_EQ(view->placedCount, 0);
    expectNoPieceLost("in the preview");
}

TEST_F(ScatterTest, PiecesLeaveAtOneSecondAndArriveAtOnePointSix) {
    for (const int puzzle : {1, 2, 25}) {
        SCOPED_TRACE(puzzle);
        startPuzzle(puzzle);
        const int n = view->pieceCount;
        runUntil(1.0);
        for (int i = 1; i <= n; ++i) {
            EXPECT_FALSE(part(i)->isVisible()) << i;
            EXPECT_EQ(part(i)->position(), home(i)) << i;
            EXPECT_TRUE(item(i)->isVisible()) << i;
            // The flight may already have moved the piece a little in either direction, hence the
            // absolute value and the tolerance.
            EXPECT_LT(std::abs(progress(i)), 0.05f) << i;
            EXPECT_EQ(item(i)->numberOfRunningActions(), 1) << i;
        }
        // Back-in-out: a pull back towards the picture first, an overshoot at the end.
        runUntil(1.05);
        for (int i = 1; i <= n; ++i) EXPECT_LT(progress(i), 0.0f) << i;
        // Halfway through the 0.6 s flight. The bounds are wide, so they check that the piece is
        // well under way without fixing the exact curve.
        runUntil(1.3);
        for (int i = 1; i <= n; ++i) {
            EXPECT_GT(progress(i), 0.2f) << i;
            EXPECT_LT(progress(i), 0.8f) << i;
        }
        runUntil(1.55);
        for (int i = 1; i <= n; ++i) EXPECT_GT(progress(i), 1.0f) << i;
        runUntil(1.6);
        for (int i = 1; i <= n; ++i) {
            // The landing must be exact, not merely close, even though the curve overshoots just
            // before.
            EXPECT_EQ(item(i)->position(), waiting(i)) << i;
            EXPECT_EQ(item(i)->numberOfRunningActions(), 0) << i;
            EXPECT_TRUE(item(i)->isVisible()) << i;
        }
        if (view->hasShadows) {
            for (int i = 1; i <= n; ++i) EXPECT_TRUE(shadow(i)->isVisible()) << i;
        }
        EXPECT_FALSE(view->isScheduled("SetStartingPos"));
        expectNoPieceLost("after the flight");
    }
}

TEST_F(ScatterTest, APiecePickedInFlightAndDroppedLandsAtItsWaitingPlace) {
    startPuzzle(1);
    runUntil(1.2);
    const std::size_t mark = traceMark();
    // pointOn reads the box at this moment, so the touch hits the piece where it is in flight.
    engine().down(pointOn(1));
    ASSERT_TRUE(view->isDragging);
    EXPECT_EQ(view->selectedPiece, 1);
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"Tap Button.mp3"});
    engine().frames(3);
    // This point is far from piece 1's home at (642.5, 270.5), so lifting the finger drops the
    // piece instead of placing it.
    engine().up({512, 700});
    EXPECT_TRUE(item(1)->isVisible());
    runUntil(1.6);
    EXPECT_EQ(item(1)->position(), waiting(1));
    expectNoPieceLost("after the drop");
}

TEST_F(ScatterTest, APiecePickedInFlightAndSnappedStaysParked) {
    startPuzzle(1);
    runUntil(1.1);
    engine().down(pointOn(1));
    ASSERT_TRUE(view->isDragging);
    // The snap comes with the move itself; the finger has not been lifted when the count goes up.
    engine().move(home(1));
    ASSERT_EQ(view->placedCount, 1);
    // Well past the 1.6 s landing, so a flight still running for this piece would have carried it
    // away from the parking point.
    runUntil(2.0);
    EXPECT_EQ(item(1)->position(), PuzzleView::kParkingPoint);
    EXPECT_FALSE(item(1)->isVisible());
    EXPECT_TRUE(part(1)->isVisible());
    expectNoPieceLost("after the snap");
}

}  // namespace

namespace {

using puzzle_test::kFrame;
using puzzle_test::PuzzleFixture;

class GuideTest : public PuzzleFixture {};

// The faint whole picture lies under every piece, hidden while the picture itself
// shows, from the moment the pieces fly out to the end; a touch on it alone picks
// nothing. Puzzle 25 stands for the four-tile puzzles, whose shadows lie over it.
TEST_F(GuideTest, TheGuideShowsUnderThePiecesFromTheFlightOutAndTakesNoTouch) {
    for (const int puzzle : {1, 24, 25}) {
        SCOPED_TRACE(puzzle);
        startPuzzle(puzzle);
        const engine::Sprite* guide = view->guideSprite;
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->picture(), "Puzzle" + std::to_string(puzzle) + "Guide.png");
        EXPECT_EQ(guide->position(), (engine::Vec2{512, 384}));
        const auto& children = view->children();
        // Gives a node's place in the drawing order, or the number of children if it is not in the
        // list. In puzzle 1 the background is 0, the frame 1 and the guide 2.
        const auto indexOf = [&](const engine::Node* n) {
            return std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == n; }) -
                   children.begin();
        };
        EXPECT_EQ(indexOf(guide), indexOf(view->frameSprite) + 1);
        for (int i = 1; i <= view->pieceCount; ++i) {
            EXPECT_LT(indexOf(guide), indexOf(item(i)));
            EXPECT_LT(indexOf(guide), indexOf(part(i)));
        }

        // Frames 59 and 61 are checked, one on each side of the change at 1.0 s.
        runUntil(1.0 - kFrame);
        EXPECT_FALSE(guide->isVisible());
        runUntil(1.0 + kFrame);
        EXPECT_TRUE(guide->isVisible());
        scatter();
        const std::size_t mark = traceMark();
        // The loose pieces have left for the sides by now and the placed one is hidden, so the
        // guide is what lies under this touch.
        engine().down(home(1));
        EXPECT_FALSE(view->isDragging);
        engine().up(home(1));
        EXPECT_TRUE(effectsSince(mark).empty());
        placeAll();
        engine().wait(PuzzleView::kCompletionDelaySeconds + PuzzleView::kPopupSeconds);
        EXPECT_TRUE(guide->isVisible());
    }
}

}  // namespace
