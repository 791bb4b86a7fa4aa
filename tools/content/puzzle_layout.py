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
    """Puzzles 25..30: the four tiles (x0, y0, x1, y1) of a 2 x 2 picture, each
    centred on its home, so a tile lands in the picture exactly where its loose card
    is drawn; all four of one size, as large as the waiting places and the bars
    between the panes (at least QUAD_MIN_GUTTER across, QUAD_ROW_GUTTER up) allow.
    Pieces 1 and 2 are the top row, 3 and 4 the bottom one."""
    h = PIECE_HOMES[puzzle]
    lim = limits(puzzle)
    waits = wait_places(puzzle)
    width = min(2 * min(hw for hw, _ in lim), MAX_HALF_W * 2,
                min(h[1][0] - h[0][0], h[3][0] - h[2][0]) - QUAD_MIN_GUTTER)
    height = min(2 * min(hh for _, hh in lim),
                 min(h[0][1] - h[2][1], h[1][1] - h[3][1]) - QUAD_ROW_GUTTER)
    # neighbours in a waiting column must not meet
    for a, b in column_pairs(puzzle):
        height = min(height, waits[a][1] - waits[b][1] - COLUMN_GAP)
    width, height = int(width) // 2 * 2, int(height) // 2 * 2
    return tuple((x - width / 2, y - height / 2, x + width / 2, y + height / 2) for x, y in h)


def picture_bounds():
    """Box around every puzzle's picture: what the frame must hold. The windows
    of puzzles 1..24 may use all of AREA."""
    rs = [AREA] + [r for p in PIECE_HOMES if four_pieces(p) for r in quad_tiles(p)]
    return (min(r[0] for r in rs), min(r[1] for r in rs), max(r[2] for r in rs), max(r[3] for r in rs))
