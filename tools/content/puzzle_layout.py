"""Where each puzzle piece may reach, worked out from the places the game gives it.

A piece picture is centred on its home place when placed and on its waiting place
when loose, so its size is bounded twice: at the waiting place it must stay inside
the window, and clear of the other loose pieces of its column; at home it must
stay inside the picture area the frame holds. All values are design units (origin bottom left,
y up). Everything here is plain arithmetic on the tables, so every caller (the
pieces, the frame, the checks) gets the same answer.
"""

import functools

from .tables import PIECE_HOMES, four_pieces, wait_places

WINDOW_W, WINDOW_H = 1024, 768
WINDOW_MARGIN = 6        # a loose piece keeps this far from the window's edges
COLUMN_GAP = 8           # and this far from its neighbours in its column
MAX_HALF_W = 119         # pieces stay at most 240 wide

# The most the pictures may cover: clear of the waiting columns on both sides.
AREA = (268, 118, 758, 666)    # x0, y0, x1, y1
QUAD_MIN_GUTTER = 14
QUAD_ROW_GUTTER = 16


def limits(puzzle):
    """Per piece (half width, half height) of its picture allowed by the window
    at its waiting place."""
    out = []
    m = WINDOW_MARGIN + 2   # room for the anti-aliased rim and whole-pixel rounding
    for x, y in wait_places(puzzle):
        out.append((min(x - m, WINDOW_W - m - x, MAX_HALF_W), min(y - m, WINDOW_H - m - y)))
    return out


def columns(puzzle):
    """Piece indexes (0-based) of the left and the right waiting column, top first."""
    w = wait_places(puzzle)
    left = sorted((i for i, (x, _) in enumerate(w) if x < WINDOW_W / 2), key=lambda i: -w[i][1])
    right = sorted((i for i, (x, _) in enumerate(w) if x >= WINDOW_W / 2), key=lambda i: -w[i][1])
    return [left, right]


def column_pairs(puzzle):
    """(upper, lower) neighbours in the waiting columns."""
    return [(c[k], c[k + 1]) for c in columns(puzzle) for k in range(len(c) - 1)]


@functools.lru_cache(maxsize=None)
def piece_boxes(puzzle):
    """Puzzles 1..24: the largest (width, height) each piece's window may take,
    centred on its home place: inside the picture area at home, inside the window
    at its waiting place, and with half of each column gap to each neighbour."""
    homes = PIECE_HOMES[puzzle]
    waits = wait_places(puzzle)
    lim = limits(puzzle)
    half_h = [hh for _, hh in lim]
    for a, b in column_pairs(puzzle):
        gap = waits[a][1] - waits[b][1] - COLUMN_GAP
        half_h[a] = min(half_h[a], gap / 2)
        half_h[b] = min(half_h[b], gap / 2)
    out = []
    for i, (hx, hy) in enumerate(homes):
        hw = min(lim[i][0], hx - AREA[0], AREA[2] - hx)
        hh = min(half_h[i], hy - AREA[1], AREA[3] - hy)
        out.append((2 * hw, 2 * hh))
    return tuple(out)


@functools.lru_cache(maxsize=None)
def quad_tiles(puzzle):
    """Puzzles 25..30: the four tiles (x0, y0, x1, y1) of a 2 x 2 picture. Pieces 1
    and 2 are the top row, 3 and 4 the bottom one; the gutters between them are as
    narrow as the pieces' reach allows."""
    h = PIECE_HOMES[puzzle]
    lim = limits(puzzle)
    waits = wait_places(puzzle)
    # columns: 0 and 2 on the left, 1 and 3 on the right
    inner_l = min(h[0][0] + lim[0][0], h[2][0] + lim[2][0])
    inner_r = max(h[1][0] - lim[1][0], h[3][0] - lim[3][0])
    if inner_r - inner_l < QUAD_MIN_GUTTER:
        mid = (inner_l + inner_r) / 2
        inner_l, inner_r = mid - QUAD_MIN_GUTTER / 2, mid + QUAD_MIN_GUTTER / 2
    gutter = inner_r - inner_l
    width = min(inner_l - max(AREA[0], h[0][0] - lim[0][0], h[2][0] - lim[2][0]),
                min(AREA[2], h[1][0] + lim[1][0], h[3][0] + lim[3][0]) - inner_r)
    # rows: a thin gutter centred between the rows' home places (the columns'
    # gutter is as wide as the waiting places force it to be)
    mid_y = (h[0][1] + h[1][1] + h[2][1] + h[3][1]) / 4
    row_gutter = QUAD_ROW_GUTTER
    inner_t, inner_b = mid_y + row_gutter / 2, mid_y - row_gutter / 2
    top = min(AREA[3], *(h[i][1] + lim[i][1] for i in (0, 1)))
    bottom = max(AREA[1], *(h[i][1] - lim[i][1] for i in (2, 3)))
    height = min(top - inner_t, inner_b - bottom)
    for i in (0, 1):   # a picture is symmetric about its home, so its inner reach counts too
        if h[i][1] - inner_t > lim[i][1]:
            raise ValueError(f"puzzle {puzzle}: piece {i + 1} cannot reach the gutter")
    for i in (2, 3):
        if inner_b - h[i][1] > lim[i][1]:
            raise ValueError(f"puzzle {puzzle}: piece {i + 1} cannot reach the gutter")
    tiles = [(inner_l - width, inner_t, inner_l, inner_t + height),
             (inner_r, inner_t, inner_r + width, inner_t + height),
             (inner_l - width, inner_b - height, inner_l, inner_b),
             (inner_r, inner_b - height, inner_r + width, inner_b)]
    # neighbours in a waiting column must not meet: shorten the tiles if they would
    for a, b in column_pairs(puzzle):
        room = waits[a][1] - waits[b][1] - COLUMN_GAP
        need = (h[a][1] - tiles[a][1]) + (tiles[b][3] - h[b][1])
        if need > room:
            raise ValueError(f"puzzle {puzzle}: pieces {a + 1} and {b + 1} meet in their column")
    return tuple(tiles)


def picture_bounds():
    """Box around every puzzle's picture: what the frame must hold. The windows
    of puzzles 1..24 may use all of AREA."""
    rs = [AREA] + [r for p in PIECE_HOMES if four_pieces(p) for r in quad_tiles(p)]
    return (min(r[0] for r in rs), min(r[1] for r in rs), max(r[2] for r in rs), max(r[3] for r in rs))
