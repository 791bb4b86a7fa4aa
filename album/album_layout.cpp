/*
 * Works out where each thing of a page stands and how large its picture is drawn, keeping no state
 * between calls. thingPlace() takes the number of rows from rowsFor(), walks them from the top to
 * the thing's row and centres that row on the board.
 */
#include "album/album_layout.h"

#include <algorithm>

namespace album_layout {

namespace {

constexpr float kRowGap[] = {0.0f, 0.0f, 230.0f, 165.0f};  // by number of rows
constexpr float kColumnGap = 136.0f;
constexpr float kWideColumnGap = 156.0f;  // rows of four or fewer spread a little

}  // namespace

int rowsFor(int count) { return count <= 5 ? 1 : count <= 10 ? 2 : 3; }

engine::Vec2 thingPlace(int count, int thing) {
    if (count < 1 || count > kMostThings || thing < 1 || thing > count) return kBoardCentre;
    const int rows = rowsFor(count);
    const int base = count / rows;
    const int longer = count % rows;  // the first rows that take one more
    int first = 1;
    for (int row = 0; row < rows; ++row) {
        const int inRow = base + (row < longer ? 1 : 0);
        if (thing < first + inRow) {
            const int widest = base + (longer > 0 ? 1 : 0);
            const float gap = widest <= 4 ? kWideColumnGap : kColumnGap;
            // Thing 5 of 7: the rows hold 4 and 3, so it opens the second row with column -1 and
            // rowOffset -0.5, at x = 512 - 156 = 356 and y = 372 - 115 = 257.
            const float column = static_cast<float>(thing - first) - static_cast<float>(inRow - 1) / 2.0f;
            const float rowOffset = static_cast<float>(rows - 1) / 2.0f - static_cast<float>(row);
            return {kBoardCentre.x + column * gap, kBoardCentre.y + rowOffset * kRowGap[rows]};
        }
        first += inRow;
    }
    return kBoardCentre;
}

float stickerScale(engine::Size picture) {
    if (picture.width <= 0.0f || picture.height <= 0.0f) return 1.0f;
    // The smallest factor wins: a 236 x 118 picture gets 0.5, and a 59 x 59 one would get 2 but
    // stops at 1.6.
    return std::min({kStickerBox / picture.width, kStickerBox / picture.height, kMostScale});
}

}  // namespace album_layout
