// Picking a loose piece, dragging it, the 50-unit snap square, the return of a
// dropped piece and the placed piece that can never be picked again.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/puzzle/puzzle_fixture.h"

namespace {

using puzzle_test::PuzzleFixture;

// Takes a piece through a pick, a drag and then a snap or a drop, and checks the sprites that
// stand for it: the loose one, the dragged copy and the placed part. A touch down hides the loose
// piece and shows the copy under the finger; a move near home snaps it, and a lift before that
// sends it back. The tests scatter a started puzzle before touching it, as pieces are picked from
// their waiting places.
class DragTest : public PuzzleFixture {};

TEST_F(DragTest, PickingHidesTheLoosePieceAndShowsItsPictureUnderTheFinger) {
    startPuzzle(7);
    scatter();
    for (const int i : {1, 4}) {
        SCOPED_TRACE(i);
        const engine::Vec2 at = pointOn(i);
        const std::size_t mark = traceMark();
        engine().down(at);
        EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"Tap Button.mp3"});
        EXPECT_TRUE(view->isDragging);
        EXPECT_EQ(view->selectedPiece, i);
        EXPECT_EQ(view->touchPosition, at);
        EXPECT_FALSE(item(i)->isVisible());
        // The hidden loose piece keeps its waiting place during the drag; it is the snap that
        // moves it to the parking point.
        EXPECT_EQ(item(i)->position(), waiting(i));
        EXPECT_TRUE(view->dragSprite->isVisible());
        EXPECT_EQ(view->dragSprite->position(), at);
        EXPECT_EQ(view->dragSprite->picture(), "Puzzle7Part" + std::to_string(i) + ".png");
        EXPECT_EQ(view->dragSprite->scaleX(), 1.0f);

        const engine::Vec2 away{512, 700};
        engine().move(away);
        EXPECT_EQ(view->dragSprite->position(), away);
        EXPECT_EQ(view->touchPosition, away);
        // Ends the drag, so the next piece is picked with nothing under the finger.
        engine().up(away);
    }
}

TEST_F(DragTest, WhereLoosePiecesOverlapTheHighestNumberIsTaken) {
    startPuzzle(1);
    scatter();
    // Piece 4 is laid over piece 2, so the point is in both boxes whatever the art.
    item(4)->setPosition(item(2)->position());
    const engine::Vec2 at = item(2)->position();
    ASSERT_TRUE(item(2)->boundingBox().contains(at));
    // Piece 5 would win over 4 if it covered the point, so the test stops here if it does. That
    // leaves 4 as the highest number under the finger, with 2 below it.
    ASSERT_FALSE(item(5)->boundingBox().contains(at));
    engine().down(at);
    EXPECT_EQ(view->selectedPiece, 4);
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(item(j)->isVisible(), j != 4) << j;
    engine().up(at);
}

// One probe of the snap edge: the window size, the offset from home on both axes and whether a
// piece moved there must snap.
struct SnapCase {
    const char* name;
    engine::Size window;
    float dx, dy;
    bool snaps;
};

void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class SnapEdgeTest : public PuzzleFixture, public ::testing::WithParamInterface<SnapCase> {};

// Every offset here and every point it gives is exact in float, also after the trip
// through window pixels, so the edge is tested at exactly 50.
TEST_P(SnapEdgeTest, SnapsWithinFiftyWindowUnitsOnBothAxesEdgesIncluded) {
    const SnapCase c = GetParam();
    startPuzzle(1, {c.window});
    scatter();
    engine().down(pointOn(1));
    ASSERT_TRUE(view->isDragging);
    const engine::Vec2 target = home(1) + engine::Vec2{c.dx, c.dy};
    engine().move(target);
    if (c.snaps) {
        EXPECT_FALSE(view->isDragging);
        EXPECT_EQ(view->placedCount, 1);
        EXPECT_TRUE(part(1)->isVisible());
        // The placed part stands at home itself, not where the finger stopped, even when that was
        // 50 units off on both axes.
        EXPECT_EQ(part(1)->position(), home(1));
        return;
    }
    // Still dragging, with the dragged copy's centre exactly at the offset.
    ASSERT_TRUE(view->isDragging);
    const engine::Rect box = view->dragSprite->boundingBox();
    EXPECT_EQ(box.midX() - home(1).x, c.dx);
    EXPECT_EQ(box.midY() - home(1).y, c.dy);
    EXPECT_EQ(view->placedCount, 0);
    EXPECT_FALSE(part(1)->isVisible());
    // Missing the edge does not end the drag: the same touch can still bring the piece home.
    engine().move(home(1));
    EXPECT_EQ(view->placedCount, 1);
}

constexpr engine::Size kSmall{1024, 768};
constexpr engine::Size kLarge{2048, 1536};

// The corner rows tell a square from a circle: (50, 50) is about 70.7 units from home and still
// snaps. The rows at 50.5 are out on one axis while the other is at 0 or exactly 50, so one axis
// inside is not enough. The limit is the same in both windows.
INSTANTIATE_TEST_SUITE_P(
    Edges, SnapEdgeTest,
    ::testing::Values(SnapCase{"large_corner_up_right", kLarge, 50, 50, true},
                      SnapCase{"large_corner_down_left", kLarge, -50, -50, true},
                      SnapCase{"large_corner_up_left", kLarge, -50, 50, true},
                      SnapCase{"large_right_50_5", kLarge, 50.5f, 0, false},
                      SnapCase{"large_up_50_5", kLarge, 0, 50.5f, false},
                      SnapCase{"large_left_50_5", kLarge, -50.5f, 50, false},
                      SnapCase{"large_down_50_5", kLarge, 50, -50.5f, false},
                      SnapCase{"small_corner_up_right", kSmall, 50, 50, true},
                      SnapCase{"small_right_50_5", kSmall, 50.5f, 50, false},
                      SnapCase{"small_up_50_5", kSmall, 50, 50.5f, false}),
    [](const ::testing::TestParamInfo<SnapCase>& info) { return std::string(info.param.name); });

TEST_F(DragTest, TheSnapComesWithTheMoveAndParksTheLooseAndDraggedSprites) {
    startPuzzle(2);
    scatter();
    engine().down(pointOn(3));
    engine().move({700, 700});
    ASSERT_TRUE(view->isDragging);
    // -20 and 30 are both within 50, so this move snaps with the finger still down.
    engine().move(home(3) + engine::Vec2{-20, 30});
    EXPECT_FALSE(view->isDragging);
    EXPECT_EQ(view->placedCount, 1);
    EXPECT_FALSE(item(3)->isVisible());
    EXPECT_EQ(item(3)->position(), PuzzleView::kParkingPoint);
    EXPECT_TRUE(part(3)->isVisible());
    EXPECT_EQ(part(3)->position(), home(3));
    EXPECT_FALSE(view->dragSprite->isVisible());
    EXPECT_EQ(view->dragSprite->position(), PuzzleView::kParkingPoint);

    // The same finger goes on moving and lifts: nothing changes any more.
    engine().move({100, 100});
    // Home again, where a drag still running would snap a second time and raise the count to 2.
    engine().move(home(3));
    engine().up({300, 300});
    EXPECT_EQ(view->placedCount, 1);
    EXPECT_FALSE(view->dragSprite->isVisible());
    EXPECT_EQ(item(3)->position(), PuzzleView::kParkingPoint);
    EXPECT_EQ(part(3)->position(), home(3));
    // The popup is scheduled by the last snap, and here one piece is placed.
    EXPECT_FALSE(view->isScheduled("OpenPopup"));
    expectNoPieceLost("after the snap");
}

TEST_F(DragTest, ADroppedPieceIsBackAtItsWaitingPlaceAtOnceAndCanBePickedAgain) {
    startPuzzle(1);
    scatter();
    // Lifted far from home, and lifted just outside the snap square (a lift never snaps).
    for (const engine::Vec2 drop : {engine::Vec2{512, 700}, home(2) + engine::Vec2{51, 0}}) {
        engine().down(pointOn(2));
        engine().move(drop);
        engine().up(drop);
        EXPECT_FALSE(view->isDragging);
        EXPECT_TRUE(item(2)->isVisible());
        EXPECT_EQ(item(2)->position(), waiting(2));
        // With no action running, the piece has jumped back rather than glided.
        EXPECT_EQ(item(2)->numberOfRunningActions(), 0);
        EXPECT_FALSE(view->dragSprite->isVisible());
        EXPECT_EQ(view->dragSprite->position(), PuzzleView::kParkingPoint);
        EXPECT_FALSE(part(2)->isVisible());
        EXPECT_EQ(view->placedCount, 0);
        expectNoPieceLost("after the drop");
    }
    placePiece(2);
    EXPECT_EQ(view->placedCount, 1);
}

TEST_F(DragTest, APlacedPieceIsNeverPickedAgain) {
    startPuzzle(1);
    scatter();
    // Read before the snap, which takes the loose piece away to the parking point.
    const engine::Vec2 wasAt = pointOn(1);
    placePiece(1);
    engine().frames(2);
    for (const engine::Vec2 at : {wasAt, home(1)}) {
        const std::size_t mark = traceMark();
        engine().down(at);
        EXPECT_FALSE(view->isDragging);
        EXPECT_TRUE(effectsSince(mark).empty());
        // Had the touch picked the piece, this move would place it again and the count after the
        // loop would be 2.
        engine().move(home(1));
        engine().up(home(1));
    }
    EXPECT_EQ(view->placedCount, 1);
    EXPECT_FALSE(item(1)->isVisible());
    EXPECT_EQ(item(1)->position(), PuzzleView::kParkingPoint);
    expectNoPieceLost("after touching the placed piece");
}

}  // namespace
