#pragma once
// Where the album's page puts each of a level's things: rows of round spots on the
// paper, filled from the top, the upper rows taking one more where the count does not
// divide evenly. Design-canvas points (1024 x 768, origin bottom left).

#include "engine/math.h"

namespace album_layout {

inline constexpr engine::Vec2 kBoardCentre{512.0f, 372.0f};
// Every sticker is fitted into a square of this side, and never enlarged past kMostScale.
inline constexpr float kStickerBox = 118.0f;
inline constexpr float kMostScale = 1.6f;
// The spot under a sticker is drawn this wide.
inline constexpr float kSpotSide = 132.0f;
inline constexpr int kMostThings = 11;

// How many rows a page of count things has (1 to 3).
int rowsFor(int count);
// The centre of thing (1..count) on a page of count things; the board's centre when
// either is out of range.
engine::Vec2 thingPlace(int count, int thing);
// The scale that fits a picture of this size into the sticker box.
float stickerScale(engine::Size picture);

}  // namespace album_layout
