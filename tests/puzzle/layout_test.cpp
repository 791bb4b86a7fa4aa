// The scene as built: background, frame, drag sprite, the pieces of each kind of
// puzzle in their places and drawing order, and the closed completion popup.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/sprite.h"
#include "tests/puzzle/puzzle_fixture.h"

namespace {

using puzzle_test::PuzzleFixture;

// One row of expected values for one puzzle number. Piece i is found at index i - 1 of waiting and
// home, while the view's own arrays are indexed by i itself. Both lists need an entry for each of
// the pieces, because the test indexes them without a bounds check.
struct LayoutCase {
    int puzzle;
    int pieces;
    bool shadows;
    std::vector<engine::Vec2> waiting;  // pieces 1..n
    std::vector<engine::Vec2> home;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayoutCase. A failing row then prints as "puzzle 24" instead of a dump of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "puzzle " << c.puzzle; }

// PuzzleFixture already brings in testing::Test, so only the parameter interface is added here;
// deriving from TestWithParam as well would give the class two Test bases.
class LayoutTest : public PuzzleFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Gives each child of the view one comparable word. A node that is not a sprite answers with its
// type name, which is how the popup layer becomes "Layer" in the drawing order. The node must not
// be null, since the fallback dereferences it.
std::string pictureOf(const engine::Node* node) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite ? sprite->picture() : std::string(node->typeName());
}

TEST_P(LayoutTest, PiecesStandAtTheirPlacesInDrawingOrder) {
    const LayoutCase c = GetParam();
    startPuzzle(c.puzzle);
    // Stops the test on a wrong count, because the loop below dereferences the sprites of pieces 1
    // to c.pieces, and the slots beyond the view's last piece are null.
    ASSERT_EQ(view->pieceCount, c.pieces);
    EXPECT_EQ(view->hasShadows, c.shadows);
    EXPECT_EQ(view->placedCount, 0);
    EXPECT_FALSE(view->isDragging);

    const std::string p = std::to_string(c.puzzle);
    for (int i = 1; i <= c.pieces; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const std::string n = std::to_string(i);
        const auto k = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(waiting(i), c.waiting[k]);
        EXPECT_EQ(home(i), c.home[k]);

        // The finished picture: placed pieces shown at home, loose ones hidden there too
        // until they fly out (they stand at their waiting places, hidden).
        EXPECT_EQ(item(i)->picture(), "PuzzleItem" + p + "Part" + n + ".png");
        EXPECT_FALSE(item(i)->isVisible());
        EXPECT_EQ(item(i)->position(), c.waiting[k]);
        EXPECT_EQ(part(i)->picture(), "Puzzle" + p + "Part" + n + ".png");
        EXPECT_TRUE(part(i)->isVisible());
        EXPECT_EQ(part(i)->position(), c.home[k]);
        EXPECT_EQ(part(i)->tag(), i);
        for (const engine::Sprite* s : {item(i), part(i)}) {
            EXPECT_EQ(s->scaleX(), 1.0f);
            EXPECT_EQ(s->scaleY(), 1.0f);
        }
        if (c.shadows) {
            // An assertion rather than an expectation, as the next lines dereference the pointer.
            ASSERT_NE(shadow(i), nullptr);
            EXPECT_EQ(shadow(i)->picture(), "Puzzle" + p + "Shadow" + n + ".png");
            EXPECT_TRUE(shadow(i)->isVisible());
            // The shadow stands exactly where the placed piece does, so it marks the home place
            // once that piece is hidden.
            EXPECT_EQ(shadow(i)->position(), c.home[k]);
        } else {
            EXPECT_EQ(shadow(i), nullptr);
        }
    }
    // Slots are numbered from 1, so slot 0 is not looked at. With four pieces the check starts at
    // slot 5, which catches sprites built for a piece the puzzle does not have.
    for (int i = c.pieces + 1; i < PuzzleView::kSpriteSlots; ++i) {
        EXPECT_EQ(item(i), nullptr);
        EXPECT_EQ(part(i), nullptr);
    }

    // Back to front: background, frame, the guide, per piece loose, shadow, placed;
    // the popup; the drag sprite on top.
    std::vector<std::string> expected{"Pv_Background.png", "Pv_Frame.png", "Puzzle" + p + "Guide.png"};
    // Puzzle 1 has no shadows and comes to 3 + 5 * 2 + 2 = 15 names; puzzle 25 has them and comes
    // to 3 + 4 * 3 + 2 = 17.
    for (int i = 1; i <= c.pieces; ++i) {
        const std::string n = std::to_string(i);
        expected.push_back("PuzzleItem" + p + "Part" + n + ".png");
        if (c.shadows) expected.push_back("Puzzle" + p + "Shadow" + n + ".png");
        expected.push_back("Puzzle" + p + "Part" + n + ".png");
    }
    expected.push_back("Layer");
    // The drag sprite starts with this picture whichever puzzle runs, so the name is not built
    // from p.
    expected.push_back("Puzzle1Part1.png");
    std::vector<std::string> drawn;
    for (const auto& child : view->children()) drawn.push_back(pictureOf(child.get()));
    EXPECT_EQ(drawn, expected);
    // In puzzle 1 the drag sprite and the first placed piece share a picture name, so the names
    // alone cannot tell them apart. Comparing pointers settles which nodes are the last two.
    EXPECT_EQ(view->children().back().get(), view->dragSprite);
    EXPECT_EQ(view->children()[view->children().size() - 2].get(), view->popupLayer);
}

// Puzzles 2 and 24 share their waiting places, as do 25 and 27; only the home places tell those
// rows apart. The lambda names each test after its puzzle number, and test names must be unique,
// so a number can appear in one row only.
INSTANTIATE_TEST_SUITE_P(
    FirstOddEvenLastAndFourPiece, LayoutTest,
    ::testing::Values(
        LayoutCase{1, 5, false,
                   {{121, 553.5f}, {113, 243.5f}, {910.5f, 611}, {917.5f, 387.5f}, {908, 189}},
                   {{642.5f, 270.5f}, {399, 579}, {454.5f, 392.5f}, {484, 463.5f}, {455.5f, 462}}},
        LayoutCase{2, 5, false,
                   {{118.5f, 596.5f}, {103.5f, 396}, {905.5f, 588}, {113.5f, 208.5f}, {915.5f, 289.5f}},
                   {{555, 273.5f}, {665, 570}, {497, 534.5f}, {622.5f, 460}, {358.5f, 258}}},
        LayoutCase{24, 5, false,
                   {{118.5f, 596.5f}, {103.5f, 396}, {905.5f, 588}, {113.5f, 208.5f}, {915.5f, 289.5f}},
                   {{607, 378.5f}, {501.5f, 311}, {435, 259.5f}, {379, 569}, {419, 515}}},
        LayoutCase{25, 4, true,
                   {{122.5f, 596}, {909.5f, 262}, {907, 572}, {101.5f, 285.5f}},
                   {{371.5f, 500.5f}, {625, 493.5f}, {373.5f, 260}, {629, 254}}},
        LayoutCase{27, 4, true,
                   {{122.5f, 596}, {909.5f, 262}, {907, 572}, {101.5f, 285.5f}},
                   {{367.5f, 486.5f}, {614.5f, 484.5f}, {362.5f, 263.5f}, {627, 261.5f}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return "puzzle" + std::to_string(info.param.puzzle); });

class SetUpTest : public PuzzleFixture {};

// Both windows are held to the same numbers, so node positions and scales must not depend on the
// window size. Each round starts a new harness, and the view pointer of the round before is no
// longer valid.
TEST_F(SetUpTest, BoardDragSpriteAndClosedPopupOnAWindowOfAnySize) {
    for (const engine::Size window : {engine::Size{1024, 768}, engine::Size{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(window.width));
        startPuzzle(1, {window});
        EXPECT_EQ(view->name(), "PuzzleView");
        EXPECT_EQ(engine().runningSceneName(), "PuzzleView");
        EXPECT_EQ(view->touchPosition, engine::Vec2{});

        for (const engine::Sprite* s : {view->backgroundSprite, view->frameSprite}) {
            EXPECT_EQ(s->position(), (engine::Vec2{512, 384}));
            EXPECT_EQ(s->scaleX(), 1.0f);
            EXPECT_EQ(s->scaleY(), 1.0f);
            EXPECT_EQ(s->zOrder(), 0);
        }
        EXPECT_EQ(view->backgroundSprite->picture(), "Pv_Background.png");
        EXPECT_EQ(view->frameSprite->picture(), "Pv_Frame.png");

        EXPECT_EQ(view->dragSprite->picture(), "Puzzle1Part1.png");
        EXPECT_EQ(view->dragSprite->position(), PuzzleView::kParkingPoint);
        EXPECT_FALSE(view->dragSprite->isVisible());
        EXPECT_EQ(view->dragSprite->scaleX(), 1.0f);
        EXPECT_EQ(view->dragSprite->zOrder(), 2);

        // A closed popup is its layer scaled to zero width. The children keep their own scale of 1
        // and their final places, so they can be checked without opening it.
        EXPECT_EQ(view->popupLayer->scaleX(), 0.0f);
        EXPECT_FALSE(view->isPopupOpen());
        struct PopupChild {
            const engine::Sprite* sprite;
            const char* picture;
            engine::Vec2 at;
        };
        // The rows are in drawing order, since row n is compared with child n. The shade comes
        // first, behind the rest, and the glow comes just before the menu button at the same
        // point, so it lies under the button.
        const std::vector<PopupChild> popup{
            {view->popupShade, "Ms_BlackBg.png", {512, 384}},
            {view->popupBackground, "Hb_PopupBG.png", {512, 384}},
            {view->popupBanner, "Hb_PopupCompete.png", {522, 471}},
            {view->menuGlow, "Hb_PlayGlow.png", {694.5f, 271.5f}},
            {view->menuButton, "Hb_MEnu.png", {694.5f, 271.5f}},
            {view->replayButton, "Hb_Replay.png", {522.5f, 271.5f}},
            {view->homeButton, "Hb_Home.png", {350.5f, 271.5f}},
        };
        // Equal sizes are required before the loop indexes both lists with the same n.
        ASSERT_EQ(view->popupLayer->children().size(), popup.size());
        for (std::size_t n = 0; n < popup.size(); ++n) {
            SCOPED_TRACE(popup[n].picture);
            EXPECT_EQ(view->popupLayer->children()[n].get(), popup[n].sprite);
            EXPECT_EQ(popup[n].sprite->picture(), popup[n].picture);
            EXPECT_EQ(popup[n].sprite->position(), popup[n].at);
            EXPECT_EQ(popup[n].sprite->scaleX(), 1.0f);
            EXPECT_EQ(popup[n].sprite->scaleY(), 1.0f);
        }
        EXPECT_FALSE(view->menuGlow->isVisible()) << "the glow lights with the popup";
        EXPECT_FALSE(view->guideSprite->isVisible()) << "the preview shows the picture itself";
        // The flight out is still pending at this point; the callback is gone once the pieces have
        // landed.
        EXPECT_TRUE(view->isScheduled("SetStartingPos"));
        // Nothing is read from or written to the store by the set-up.
        EXPECT_TRUE(storeSince(0).empty());
    }
}

// WhichLevel is 1..30 when the play scene leads here; other values still build a
// puzzle that can be finished.
TEST_F(SetUpTest, PuzzleNumbersWithoutARowStillGiveAPuzzleThatCanBeFinished) {
    // 0 and 31 lie just outside the two ends of the range, and -3 covers a negative number.
    for (const int level : {0, 31, -3}) {
        SCOPED_TRACE(level);
        startPuzzle(level);
        // With a count of zero, placeAll would loop over nothing and place no piece.
        ASSERT_GE(view->pieceCount, 4);
        // The pieces have to be loose before placeAll, because a touch during the preview picks
        // nothing.
        scatter();
        placeAll();
        // The wait covers the delay after the last piece and then the opening of the popup, whose
        // scale reaches 1 only at the end.
        engine().wait(PuzzleView::kCompletionDelaySeconds + PuzzleView::kPopupSeconds);
        EXPECT_EQ(view->popupLayer->scaleX(), 1.0f);
    }
}

}  // namespace
