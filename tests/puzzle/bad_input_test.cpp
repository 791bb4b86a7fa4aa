// Cancelled touches, several fingers, reused touch ids, double presses and a storm of
// touches in every state: no piece is ever lost and the puzzle can always be finished.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/puzzle/puzzle_fixture.h"

namespace {

using puzzle_test::PuzzleFixture;

class BadInputTest : public PuzzleFixture {
protected:
    void expectPieceWaiting(int i) {
        EXPECT_FALSE(view->isDragging);
        EXPECT_TRUE(item(i)->isVisible());
        EXPECT_EQ(item(i)->position(), waiting(i));
        EXPECT_FALSE(part(i)->isVisible());
        EXPECT_FALSE(view->dragSprite->isVisible());
        EXPECT_EQ(view->dragSprite->position(), PuzzleView::kParkingPoint);
    }
    void finishAndExpectPopup() {
        for (int i = 1; i <= view->pieceCount; ++i)
            if (!part(i)->isVisible()) placePiece(i);
        engine().wait(PuzzleView::kCompletionDelaySeconds + PuzzleView::kPopupSeconds);
        EXPECT_EQ(view->popupLayer->scaleX(), 1.0f);
        EXPECT_EQ(engine::store().getInteger(kCompleteLevelKey), WhichLevel);
    }
};

TEST_F(BadInputTest, ACancelledDragEndsLikeALiftedFinger) {
    startPuzzle(1);
    scatter();
    const engine::Vec2 before = view->touchPosition;
    engine().down(pointOn(4), 3);
    engine().move({512, 740}, 3);
    ASSERT_TRUE(view->isDragging);
    engine().cancel(3);
    expectPieceWaiting(4);
    EXPECT_EQ(view->touchPosition, (engine::Vec2{512, 740}));
    EXPECT_NE(view->touchPosition, before);
    // The cancelled touch is over: its later moves reach nothing.
    engine().move(home(4), 3);
    EXPECT_EQ(view->placedCount, 0);
    expectNoPieceLost("after the cancel");
    finishAndExpectPopup();
}

TEST_F(BadInputTest, ASecondFingerPicksNothingWhileAPieceIsDragged) {
    startPuzzle(2);
    scatter();
    engine().down(pointOn(1), 0);
    ASSERT_EQ(view->selectedPiece, 1);
    const std::size_t mark = traceMark();

    // Finger 1 lands on piece 2, carries it home and lifts; then it is cancelled.
    engine().down(pointOn(2), 1);
    EXPECT_EQ(view->selectedPiece, 1);
    EXPECT_TRUE(item(2)->isVisible());
    EXPECT_TRUE(effectsSince(mark).empty());
    engine().move(home(2), 1);
    engine().move(home(1), 1);
    EXPECT_EQ(view->placedCount, 0);
    EXPECT_NE(view->dragSprite->position(), home(1));
    engine().up(home(2), 1);
    engine().down(pointOn(3), 1);
    engine().cancel(1);
    EXPECT_TRUE(view->isDragging);
    EXPECT_EQ(view->selectedPiece, 1);
    expectNoPieceLost("with two fingers");

    // The first finger still drives its piece home.
    engine().move(home(1), 0);
    EXPECT_EQ(view->placedCount, 1);
    EXPECT_TRUE(part(1)->isVisible());
    EXPECT_FALSE(part(2)->isVisible());
    EXPECT_TRUE(item(2)->isVisible());
    engine().up(home(1), 0);

    // Once the drag is over another finger may pick again, and the first finger's
    // late moves do not drive it.
    engine().down(pointOn(2), 0);
    engine().down(pointOn(3), 1);
    EXPECT_EQ(view->selectedPiece, 2);
    engine().move(home(3), 1);
    engine().up(home(3), 1);
    EXPECT_TRUE(view->isDragging);
    engine().up({512, 700}, 0);
    expectPieceWaiting(2);
    finishAndExpectPopup();
}

TEST_F(BadInputTest, ADragWhoseTouchIdBeginsAgainIsDroppedFirst) {
    startPuzzle(1);
    scatter();
    engine().down(pointOn(1), 0);
    engine().move({512, 600}, 0);
    // The lift of touch 0 never came; the same id begins again on piece 2.
    engine().down(pointOn(2), 0);
    EXPECT_TRUE(item(1)->isVisible());
    EXPECT_EQ(item(1)->position(), waiting(1));
    EXPECT_TRUE(view->isDragging);
    EXPECT_EQ(view->selectedPiece, 2);
    expectNoPieceLost("after the reused id");
    engine().up({512, 600}, 0);
    finishAndExpectPopup();
}

TEST_F(BadInputTest, TwoButtonsPressedAtOnceLeadToTheFirstOnly) {
    startPuzzle(4);
    scatter();
    placeAll();
    engine().wait(PuzzleView::kCompletionDelaySeconds + PuzzleView::kPopupSeconds);
    const std::size_t mark = traceMark();
    engine().down(view->replayButton->position(), 0);
    engine().down(view->homeButton->position(), 1);
    engine().down(view->menuButton->position(), 2);
    engine().keyBack();
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"Tap Button.mp3"});
    EXPECT_NEAR(framesOfFade(), 60, 1.5);
    EXPECT_EQ(scenesSince(mark), std::vector<std::string>{"PlayArea"});
}

TEST_F(BadInputTest, BackKeysAndTouchesDuringTheFadeOutChangeNothingMore) {
    startPuzzle(1);
    scatter();
    const std::size_t mark = traceMark();
    engine().keyBack();
    engine().keyBack();
    engine().down(pointOn(1));
    EXPECT_FALSE(view->isDragging);
    engine().frames(1);
    for (int f = 0; f < 10; ++f) {
        engine().keyBack();
        engine().down({512, 384}, 1);
        engine().frames(1);
        engine().up({512, 384}, 1);
    }
    engine().frames(40);
    EXPECT_EQ(scenesSince(mark), std::vector<std::string>{"LevelScreen"});
    EXPECT_TRUE(storeSince(mark).empty());
}

// Three fingers touch, move, lift and get cancelled at random over the whole life of
// the scene (preview, flight, drags, the wait, the popup), checked every frame.
TEST_F(BadInputTest, ATouchStormInEveryStateLosesNoPiece) {
    for (const int puzzle : {1, 26}) {
        SCOPED_TRACE(puzzle);
        startPuzzle(puzzle);
        std::mt19937 rng(static_cast<std::mt19937::result_type>(puzzle));
        std::uniform_real_distribution<float> x(0.0f, 1024.0f), y(0.0f, 768.0f);
        std::uniform_int_distribution<int> op(0, 9), finger(0, 2);
        const auto randomPoint = [&] { return engine::Vec2{x(rng), y(rng)}; };
        bool placedAll = false;
        for (int frame = 0; frame < 60 * 6 && !placedAll; ++frame) {
            for (int n = 0; n < 3; ++n) {
                const int id = finger(rng);
                const int o = op(rng);
                const int piece = 1 + (frame % view->pieceCount);
                if (o < 2) engine().down(randomPoint(), id);
                else if (o < 4) engine().move(randomPoint(), id);
                else if (o == 4) engine().up(randomPoint(), id);
                else if (o == 5) engine().cancel(id);
                else if (o == 6) engine().move(home(piece), id);  // sometimes a snap
                else if (o == 7 && item(piece)->isVisible()) engine().down(item(piece)->position(), id);
            }
            expectNoPieceLost("at frame " + std::to_string(frame));
            engine().frames(1);
            placedAll = view->placedCount == view->pieceCount;
        }
        EXPECT_EQ(engine().runningSceneName(), "PuzzleView");
        for (int id = 0; id <= 2; ++id) engine().cancel(id);
        expectNoPieceLost("after the storm");
        scatter();
        // Whatever is left is placed by hand.
        for (int i = 1; i <= view->pieceCount; ++i)
            if (!part(i)->isVisible()) placePiece(i);
        engine().wait(PuzzleView::kCompletionDelaySeconds + PuzzleView::kPopupSeconds);
        // A storm over the open popup: its buttons may be hit, which leaves the scene.
        for (int frame = 0; frame < 30 && engine().runningSceneName() == "PuzzleView"; ++frame) {
            engine().down(randomPoint(), finger(rng));
            engine().cancel(finger(rng));
            engine().frames(1);
        }
        EXPECT_EQ(engine::store().getInteger(kCompleteLevelKey), puzzle);
    }
}

}  // namespace
