// The two steps that use the places the layout tables give each puzzle's pieces (where
// they wait and where they belong): building the finished picture and sending its
// loose pieces out to wait beside the frame.

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/design_canvas.h"
#include "app/globals.h"
#include "app/layout_tables.h"
#include "engine/action.h"
#include "puzzle/puzzle_view.h"

namespace {

static_assert(layout::kMostPieces <= PuzzleView::kMaxPieces);

// The layout tables' row of a puzzle; a number outside them takes the nearest one.
std::size_t rowOf(int puzzle) { return static_cast<std::size_t>(std::clamp(puzzle, 1, layout::kLevelCount) - 1); }

// "Puzzle%dPart%d.png" and its kin: puzzle number first, piece number second.
std::string pieceFile(const char* stem, int puzzle, const char* kind, int piece) {
    // For example, PuzzleItem, 3, Part and 2 give PuzzleItem3Part2.png; the numbers are not padded
    // with zeros.
    return std::string(stem) + std::to_string(puzzle) + kind + std::to_string(piece) + ".png";
}

}  // namespace

void PuzzleView::createPuzzle() {
    const int p = WhichLevel;
    const layout::PieceRow& home = layout::kPieceHomes[rowOf(p)];
    const layout::PieceRow& waiting = layout::kWaitingPlaces[rowOf(p)];
    for (int i = 1; i <= home.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const engine::Vec2 w = waiting.at[k - 1];
        const engine::Vec2 h = home.at[k - 1];
        itemPosition[k] = designPoint(w.x, w.y);
        partPosition[k] = designPoint(h.x, h.y);
    }
    pieceCount = home.count;
    // The four-piece puzzles are a 2 x 2 picture whose pieces lie on their shadows.
    hasShadows = home.count == 4;

    for (int i = 1; i <= pieceCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        itemSprite[k] = addRatioSprite(*this, pieceFile("PuzzleItem", p, "Part", i), itemPosition[k]);
        if (itemSprite[k]) {
            // Shown when the preview ends: made ready during it.
            itemSprite[k]->setVisible(false);
            itemSprite[k]->setPreparedAhead(true);
        }
        if (hasShadows) shadowSprite[k] = addRatioSprite(*this, pieceFile("Puzzle", p, "Shadow", i), partPosition[k]);
        partSprite[k] = addRatioSprite(*this, pieceFile("Puzzle", p, "Part", i), partPosition[k]);
        if (partSprite[k]) partSprite[k]->setTag(i);
    }
}

void PuzzleView::SetStartingPos() {
    using namespace engine::actions;
    if (guideSprite) guideSprite->setVisible(true);
    for (int i = 1; i <= pieceCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!itemSprite[k] || !partSprite[k]) continue;
        partSprite[k]->runAction(sequenceOf(hide()));
        itemSprite[k]->runAction(sequenceOf(place(partPosition[k]), show(),
                                            easeBackInOut(moveTo(kFlightSeconds, itemPosition[k]))));
    }
}
