// Where the pieces of each of the thirty puzzles wait and where they belong, and the
// two steps that use those places: building the finished picture and sending its
// loose pieces out to wait beside the frame.

#include <array>
#include <cstddef>
#include <string>

#include "app/design_canvas.h"
#include "app/globals.h"
#include "engine/action.h"
#include "puzzle/puzzle_view.h"

namespace {

using Places = std::array<engine::Vec2, PuzzleView::kMaxPieces>;

struct PuzzleRow {
    int pieces;
    Places home;
};

// Design units. Puzzles 25 to 30 have four pieces; their fifth entry is unused.
constexpr Places kWaitingOdd{{{121.0f, 553.5f}, {113.0f, 243.5f}, {910.5f, 611.0f}, {917.5f, 387.5f}, {908.0f, 189.0f}}};
constexpr Places kWaitingEven{{{118.5f, 596.5f}, {103.5f, 396.0f}, {905.5f, 588.0f}, {113.5f, 208.5f}, {915.5f, 289.5f}}};
constexpr Places kWaitingFour{{{122.5f, 596.0f}, {909.5f, 262.0f}, {907.0f, 572.0f}, {101.5f, 285.5f}, {}}};

constexpr int kPuzzleCount = 30;
constexpr int kLastFivePiecePuzzle = 24;

// Home places of the pieces, one row per puzzle (row 0 is puzzle 1).
constexpr std::array<PuzzleRow, kPuzzleCount> kHome{{
    {5, {{{642.5f, 270.5f}, {399.0f, 579.0f}, {454.5f, 392.5f}, {484.0f, 463.5f}, {455.5f, 462.0f}}}},
    {5, {{{555.0f, 273.5f}, {665.0f, 570.0f}, {497.0f, 534.5f}, {622.5f, 460.0f}, {358.5f, 258.0f}}}},
    {5, {{{666.5f, 400.0f}, {444.5f, 242.0f}, {519.5f, 335.0f}, {462.5f, 511.5f}, {507.0f, 556.5f}}}},
    {5, {{{706.0f, 450.0f}, {561.5f, 369.0f}, {438.5f, 463.0f}, {638.5f, 505.5f}, {349.0f, 523.0f}}}},
    {5, {{{453.0f, 425.0f}, {457.0f, 237.0f}, {397.5f, 246.0f}, {548.0f, 340.5f}, {420.0f, 475.0f}}}},
    {5, {{{469.5f, 333.0f}, {641.5f, 382.0f}, {513.5f, 500.0f}, {399.0f, 240.0f}, {515.0f, 422.0f}}}},
    {5, {{{489.5f, 310.5f}, {456.5f, 566.5f}, {535.0f, 587.0f}, {558.0f, 513.5f}, {391.5f, 251.0f}}}},
    {5, {{{417.0f, 355.0f}, {602.5f, 389.0f}, {587.5f, 386.5f}, {403.5f, 304.0f}, {491.5f, 305.5f}}}},
    {5, {{{315.0f, 390.5f}, {423.5f, 245.0f}, {467.5f, 327.0f}, {618.0f, 427.5f}, {530.5f, 251.5f}}}},
    {5, {{{424.0f, 245.5f}, {647.0f, 265.0f}, {495.5f, 297.0f}, {440.5f, 288.0f}, {473.5f, 487.0f}}}},
    {5, {{{631.0f, 225.5f}, {471.5f, 272.5f}, {375.5f, 496.5f}, {540.5f, 477.5f}, {476.0f, 475.5f}}}},
    {5, {{{634.5f, 356.0f}, {408.5f, 258.5f}, {335.0f, 524.0f}, {532.5f, 270.5f}, {451.0f, 471.5f}}}},
    {5, {{{517.0f, 225.0f}, {327.5f, 388.0f}, {526.5f, 356.0f}, {595.5f, 358.0f}, {666.5f, 480.5f}}}},
    {5, {{{449.0f, 229.0f}, {521.0f, 326.0f}, {521.0f, 392.0f}, {484.5f, 514.0f}, {514.0f, 455.5f}}}},
    {5, {{{371.0f, 572.5f}, {544.5f, 334.5f}, {420.0f, 511.0f}, {389.0f, 482.5f}, {606.5f, 359.0f}}}},
    {5, {{{629.0f, 413.5f}, {382.0f, 357.5f}, {473.0f, 186.5f}, {525.0f, 300.0f}, {518.5f, 509.5f}}}},
    {5, {{{516.5f, 350.5f}, {502.5f, 216.5f}, {605.5f, 368.0f}, {509.0f, 530.0f}, {450.0f, 430.0f}}}},
    {5, {{{651.0f, 450.5f}, {503.5f, 281.0f}, {352.5f, 547.5f}, {433.0f, 481.0f}, {386.0f, 429.0f}}}},
    {5, {{{627.0f, 271.0f}, {509.5f, 294.5f}, {566.0f, 400.5f}, {495.5f, 476.5f}, {432.0f, 570.0f}}}},
    {5, {{{455.0f, 234.5f}, {484.0f, 336.0f}, {574.5f, 507.5f}, {557.0f, 407.5f}, {464.5f, 408.0f}}}},
    {5, {{{547.5f, 279.0f}, {680.0f, 392.5f}, {593.0f, 348.0f}, {397.5f, 376.0f}, {455.0f, 414.0f}}}},
    {5, {{{590.0f, 365.0f}, {352.5f, 192.5f}, {452.5f, 260.0f}, {433.0f, 540.5f}, {415.5f, 432.5f}}}},
    {5, {{{319.0f, 275.0f}, {471.0f, 342.5f}, {558.0f, 402.5f}, {459.5f, 417.5f}, {656.5f, 509.0f}}}},
    {5, {{{607.0f, 378.5f}, {501.5f, 311.0f}, {435.0f, 259.5f}, {379.0f, 569.0f}, {419.0f, 515.0f}}}},
    {4, {{{371.5f, 500.5f}, {625.0f, 493.5f}, {373.5f, 260.0f}, {629.0f, 254.0f}, {}}}},
    {4, {{{368.0f, 496.5f}, {618.0f, 494.5f}, {368.0f, 262.0f}, {614.5f, 253.5f}, {}}}},
    {4, {{{367.5f, 486.5f}, {614.5f, 484.5f}, {362.5f, 263.5f}, {627.0f, 261.5f}, {}}}},
    {4, {{{358.5f, 491.0f}, {609.5f, 493.5f}, {359.0f, 268.0f}, {604.5f, 264.5f}, {}}}},
    {4, {{{362.0f, 493.5f}, {608.5f, 491.0f}, {356.0f, 265.0f}, {613.5f, 259.5f}, {}}}},
    {4, {{{362.0f, 495.0f}, {615.0f, 491.0f}, {359.5f, 260.0f}, {625.0f, 263.5f}, {}}}},
}};

const Places& waitingPlacesFor(int puzzle) {
    if (puzzle > kLastFivePiecePuzzle) return kWaitingFour;
    return puzzle % 2 == 0 ? kWaitingEven : kWaitingOdd;
}

// "Puzzle%dPart%d.png" and its kin: puzzle number first, piece number second.
std::string pieceFile(const char* stem, int puzzle, const char* kind, int piece) {
    return std::string(stem) + std::to_string(puzzle) + kind + std::to_string(piece) + ".png";
}

}  // namespace

void PuzzleView::createPuzzle() {
    const int p = WhichLevel;
    const bool fourPieces = p > kLastFivePiecePuzzle;
    const int setSize = fourPieces ? 4 : 5;

    const Places& waiting = waitingPlacesFor(p);
    for (int i = 1; i <= setSize; ++i) {
        const engine::Vec2 w = waiting[static_cast<std::size_t>(i - 1)];
        itemPosition[static_cast<std::size_t>(i)] = designPoint(w.x, w.y);
    }
    // A puzzle number without a row stores no home places.
    if (p >= 1 && p <= kPuzzleCount) {
        const PuzzleRow& row = kHome[static_cast<std::size_t>(p - 1)];
        for (int i = 1; i <= row.pieces; ++i) {
            const engine::Vec2 h = row.home[static_cast<std::size_t>(i - 1)];
            partPosition[static_cast<std::size_t>(i)] = designPoint(h.x, h.y);
        }
    }
    pieceCount = setSize;
    hasShadows = fourPieces;

    for (int i = 1; i <= pieceCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        itemSprite[k] = addRatioSprite(*this, pieceFile("PuzzleItem", p, "Part", i), itemPosition[k]);
        if (itemSprite[k]) itemSprite[k]->setVisible(false);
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
