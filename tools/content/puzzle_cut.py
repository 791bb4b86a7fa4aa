"""How a five-piece puzzle's picture is cut.

The game draws a placed piece centred on its home place and a loose one centred on
its waiting place, and both tables are fixed; some homes lie only 30 px apart. So
the cut is worked out backwards from the homes. The picture is a rounded rectangle
round the homes, laid on a grid of GRID-pixel cells, and each cell belongs to one
piece. Starting from the nearest home, cells change hands along the cut one at a
time (simulated annealing with a fixed seed) while that brings every piece's box
nearer to being centred on its home, keeps each box small enough for its waiting
place, and keeps the cut short; a piece never splits. Where homes crowd, pieces
come to wrap round each other like a jigsaw's knobs and sockets. The grid's steps
are then smoothed into gentle curves.

Everything here is in picture pixels of the 1024 x 768 window, y down, and depends
only on the tables, so the pictures, the guide and the checks all get the same cut.
"""

import functools
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from . import puzzle_layout as L
from .tables import PIECE_HOMES, wait_places

H = 768
GRID = 8                 # px a cell
MARGIN = (78, 72)        # px the picture reaches past the outer homes, across and up
CORNER_RADIUS = 24
SWEEPS = 80              # cell changes tried, per cell of the picture
CENTRE_WEIGHT = 12.0     # per px^2 of a box centre off its home
SIZE_WEIGHT = 30.0       # per px^2 of a box over what its waiting place allows
CUT_WEIGHT = 14.0         # per cell side of cut between two pieces
OUTLINE_WEIGHT = 16.0     # per cell side of the picture's outline
AREA_REWARD = 14.0        # per cell of picture
MIN_CELLS = 190          # a piece keeps room for a whole thing
EDGE_ROOM = 2            # px a box keeps back for the smoothing and the rim
MAX_SIDE = 236           # px: no piece's box is larger either way
START_HEAT, END_HEAT = 400.0, 0.5
SHRINK_AT = (0.5, 0.65, 0.8, 0.9)   # of the way through, boxes a piece cannot fill shrink
SMOOTH = 0.9             # cells of blur before the cut is traced again
FINE = 2                 # the traced cut is worked out at this many times the 1x pixels


def home_px(level):
    return [(x, H - y) for x, y in PIECE_HOMES[level]]


def size_limits(level):
    """Per piece the largest (width, height) of its visible box at its waiting
    place, and the column neighbours (upper, lower, room for both half heights)."""
    lim = L.limits(level)
    waits = wait_places(level)
    pairs = [(a, b, waits[a][1] - waits[b][1] - L.COLUMN_GAP) for a, b in L.column_pairs(level)]
    return [(2 * hw, 2 * hh) for hw, hh in lim], pairs


def picture_box(level):
    """The picture's rectangle (x0, y0, x1, y1), whole grid cells round the homes,
    inside the frame's area."""
    homes = home_px(level)
    xs, ys = [h[0] for h in homes], [h[1] for h in homes]
    ax0, ay0, ax1, ay1 = L.AREA[0], H - L.AREA[3], L.AREA[2], H - L.AREA[1]
    x0 = max(ax0, min(xs) - MARGIN[0])
    x1 = min(ax1, max(xs) + MARGIN[0])
    y0 = max(ay0, min(ys) - MARGIN[1])
    y1 = min(ay1, max(ys) + MARGIN[1])
    cols, rows = int((x1 - x0) // GRID), int((y1 - y0) // GRID)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    x0, y0 = int(round(cx - cols * GRID / 2)), int(round(cy - rows * GRID / 2))
    return x0, y0, x0 + cols * GRID, y0 + rows * GRID


def rounded_mask(box, scale):
    """The picture's rounded rectangle at `scale` pixels a px, on the box's own canvas."""
    x0, y0, x1, y1 = box
    m = Image.new("L", (int((x1 - x0) * scale), int((y1 - y0) * scale)), 0)
    ImageDraw.Draw(m).rounded_rectangle((0, 0, m.width - 1, m.height - 1), radius=CORNER_RADIUS * scale, fill=255)
    return m


class Board:
    """The grid of cells and who owns each, with each piece's rows and columns
    counted so its box follows every change at once."""

    def __init__(self, level):
        self.level = level
        start = picture_box(level)
        ax0, ay0 = L.AREA[0], H - L.AREA[3]
        self.cols, self.rows = (L.AREA[2] - ax0) // GRID, (L.AREA[3] - L.AREA[1]) // GRID
        self.box = (ax0, ay0, ax0 + self.cols * GRID, ay0 + self.rows * GRID)
        self.homes = home_px(level)
        self.n = len(self.homes)
        self.maxes, self.pairs = size_limits(level)
        self.target = self.targets()
        inside = Image.new("L", (self.box[2] - ax0, self.box[3] - ay0), 0)
        inside.paste(rounded_mask(start, 1), (start[0] - ax0, start[1] - ay0))
        inside = inside.resize((self.cols, self.rows), Image.BOX)
        self.label = [[-1] * self.cols for _ in range(self.rows)]
        self.rowc = [[0] * self.rows for _ in range(self.n)]
        self.colc = [[0] * self.cols for _ in range(self.n)]
        self.count = [0] * self.n
        for r in range(self.rows):
            for c in range(self.cols):
                if inside.getpixel((c, r)) < 128:
                    continue
                px, py = self.centre(r, c)
                can = [i for i in range(self.n) if self.in_target(i, r, c)]
                if can:
                    k = min(can, key=lambda i: (px - self.homes[i][0]) ** 2 + (py - self.homes[i][1]) ** 2)
                    self.put(r, c, k)
        self.ext = [self.extent(k) for k in range(self.n)]

    def centre(self, r, c):
        return self.box[0] + (c + 0.5) * GRID, self.box[1] + (r + 0.5) * GRID

    def put(self, r, c, k):
        self.label[r][c] = k
        self.rowc[k][r] += 1
        self.colc[k][c] += 1
        self.count[k] += 1

    def take(self, r, c, k):
        self.rowc[k][r] -= 1
        self.colc[k][c] -= 1
        self.count[k] -= 1

    def extent(self, k):
        rows = [r for r, v in enumerate(self.rowc[k]) if v]
        cols = [c for c, v in enumerate(self.colc[k]) if v]
        return (cols[0], rows[0], cols[-1], rows[-1]) if rows else (0, 0, 0, 0)

    def px_box(self, e):
        c0, r0, c1, r1 = e
        return (self.box[0] + c0 * GRID, self.box[1] + r0 * GRID,
                self.box[0] + (c1 + 1) * GRID, self.box[1] + (r1 + 1) * GRID)

    def piece_energy(self, k, e):
        """How far piece k falls short of the four sides of its box (the box is
        centred on its home: reaching all four centres the piece), and too few cells."""
        x0, y0, x1, y1 = self.px_box(e)
        bx0, by0, bx1, by1 = self.target[k]
        gaps = (max(0, x0 - bx0), max(0, y0 - by0), max(0, bx1 - x1), max(0, by1 - y1))
        small = max(0, MIN_CELLS - self.count[k])
        return CENTRE_WEIGHT * sum(g * g for g in gaps) + 50.0 * small

    def in_target(self, k, r, c):
        x, y = self.centre(r, c)
        bx0, by0, bx1, by1 = self.target[k]
        return bx0 <= x - GRID / 2 and x + GRID / 2 <= bx1 and by0 <= y - GRID / 2 and y + GRID / 2 <= by1

    def targets(self):
        """Each piece's box, centred on its home: as large as its waiting place, the
        frame's area and its column neighbours allow, and at most MAX_SIDE."""
        ax0, ay0, ax1, ay1 = L.AREA[0], H - L.AREA[3], L.AREA[2], H - L.AREA[1]
        halves = []
        for (hx, hy), (mw, mh) in zip(self.homes, self.maxes):
            halves.append([min(mw / 2, hx - ax0, ax1 - hx, MAX_SIDE / 2), min(mh / 2, hy - ay0, ay1 - hy, MAX_SIDE / 2)])
        for a, b, room in self.pairs:
            over = halves[a][1] + halves[b][1] - room
            if over > 0:
                share = halves[a][1] / (halves[a][1] + halves[b][1])
                halves[a][1] -= over * share
                halves[b][1] -= over * (1 - share)
        return [(hx - w + EDGE_ROOM, hy - h + EDGE_ROOM, hx + w - EDGE_ROOM, hy + h - EDGE_ROOM)
                for (hx, hy), (w, h) in zip(self.homes, halves)]

    def shrink_targets(self):
        """A piece that cannot reach a side of its box gets a box it can reach, still
        centred on its home; the cells it then holds outside go back by and by."""
        for k in range(self.n):
            x0, y0, x1, y1 = self.px_box(self.ext[k])
            bx0, by0, bx1, by1 = self.target[k]
            hx, hy = self.homes[k]
            gx = max(0, x0 - bx0, bx1 - x1)
            gy = max(0, y0 - by0, by1 - y1)
            self.target[k] = (bx0 + gx, by0 + gy, bx1 - gx, by1 - gy)

    def pair_energy(self, exts):
        out = 0.0
        for a, b, room in self.pairs:
            ha = (exts[a][3] - exts[a][1] + 1) * GRID
            hb = (exts[b][3] - exts[b][1] + 1) * GRID
            over = max(0, (ha + hb) / 2 - room)
            out += SIZE_WEIGHT * over * over
        return out

    def near_extent(self, k, e, r, c, added):
        """Piece k's extent after cell (r, c) came to it (added) or left it."""
        c0, r0, c1, r1 = e
        if added:
            return min(c0, c), min(r0, r), max(c1, c), max(r1, r)
        if self.rowc[k][r] == 0 and r in (r0, r1) or self.colc[k][c] == 0 and c in (c0, c1):
            return self.extent(k)
        return e

    def simple(self, r, c, k):
        """True when cell (r, c) can leave piece k without splitting it."""
        ring = [(-1, 0), (-1, 1), (0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1)]
        own = []
        for dr, dc in ring:
            rr, cc = r + dr, c + dc
            inside = 0 <= rr < self.rows and 0 <= cc < self.cols
            own.append(self.label[rr][cc] == k if inside else k < 0)
        # runs of the piece round the ring that touch a side of the cell
        runs = 0
        for i in range(8):
            if own[i] and not own[i - 1]:
                if any(own[(i + j) % 8] and (i + j) % 2 == 0 for j in range(_run(own, i))):
                    runs += 1
        if all(own):
            return True
        return runs == 1

    def lab(self, r, c):
        return self.label[r][c] if 0 <= r < self.rows and 0 <= c < self.cols else -1

    def anneal(self, attempt=0):
        rng = random.Random(9100 + self.level + 1000 * attempt)
        tries = SWEEPS * self.rows * self.cols
        energy = [self.piece_energy(k, self.ext[k]) for k in range(self.n)]
        pair_e = self.pair_energy(self.ext)

        def side(a, b):
            return 0.0 if a == b else OUTLINE_WEIGHT if a < 0 or b < 0 else CUT_WEIGHT

        checks = {int(tries * f) for f in SHRINK_AT}
        for t in range(tries):
            if t in checks:
                self.shrink_targets()
                energy = [self.piece_energy(k, self.ext[k]) for k in range(self.n)]
            heat = START_HEAT * (END_HEAT / START_HEAT) ** (t / tries)
            r, c = rng.randrange(self.rows), rng.randrange(self.cols)
            k = self.label[r][c]
            nbrs = []
            for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1)):
                rr, cc = r + dr, c + dc
                nbrs.append(self.label[rr][cc] if 0 <= rr < self.rows and 0 <= cc < self.cols else -1)
            others = [g for g in nbrs if g != k]
            if not others:
                continue
            g = others[rng.randrange(len(others))]
            if k >= 0 and self.count[k] <= MIN_CELLS // 3:
                continue
            if g >= 0 and not self.in_target(g, r, c):
                continue
            if not self.simple(r, c, k):
                continue
            delta = sum(side(g, v) - side(k, v) for v in nbrs)
            delta += AREA_REWARD * ((k < 0) - (g < 0)) * -1
            exts = list(self.ext)
            new_k = new_g = 0.0
            if k >= 0:
                self.take(r, c, k)
            self.label[r][c] = g
            if g >= 0:
                self.rowc[g][r] += 1
                self.colc[g][c] += 1
                self.count[g] += 1
            if k >= 0:
                exts[k] = self.near_extent(k, self.ext[k], r, c, False)
                new_k = self.piece_energy(k, exts[k])
                delta += new_k - energy[k]
            if g >= 0:
                exts[g] = self.near_extent(g, self.ext[g], r, c, True)
                new_g = self.piece_energy(g, exts[g])
                delta += new_g - energy[g]
            new_pair = self.pair_energy(exts) if self.pairs else 0.0
            delta += new_pair - pair_e
            if delta <= 0 or rng.random() < math.exp(-delta / heat):
                self.ext = exts
                if k >= 0:
                    energy[k] = new_k
                if g >= 0:
                    energy[g] = new_g
                pair_e = new_pair
            else:
                if g >= 0:
                    self.take(r, c, g)
                self.label[r][c] = -1
                if k >= 0:
                    self.put(r, c, k)
        return self


def _run(own, i):
    n = 0
    while n < 8 and own[(i + n) % 8]:
        n += 1
    return n


ATTEMPTS = 14            # annealings tried, each with its own seed, for a clean cut
MAX_OFF_CENTRE = 5.0     # px a smoothed piece's box may lie off its home


@functools.lru_cache(maxsize=None)
def board(level):
    """The first annealed board whose smoothed pieces are each one region centred
    within MAX_OFF_CENTRE of their homes (else the one nearest to that)."""
    best = None
    for attempt in range(ATTEMPTS):
        b = Board(level).anneal(attempt)
        hard, crumbs = smoothed(b)
        worst = 0.0
        for m, (hx, hy) in zip(hard, b.homes):
            l, t, r, bt = m.getbbox()
            worst = max(worst, abs(b.box[0] + (l + r) / 4 - hx), abs(b.box[1] + (t + bt) / 4 - hy))
        thin = sum(depth(m) < MIN_ROOM for m in hard[:-1])
        score = (crumbs, thin, worst)
        if best is None or score < best[0]:
            best = (score, b, hard)
        if crumbs == 0 and thin == 0 and worst <= MAX_OFF_CENTRE:
            break
    _SMOOTHED[level] = best[2]
    return best[1]


_SMOOTHED = {}
MIN_ROOM = 64            # px: each piece holds a square this wide, for its thing


def depth(fine):
    """Side in px of the largest square inside a piece's fine mask, roughly (in
    steps of 4 px)."""
    m = fine.resize((fine.width // 8, fine.height // 8), Image.BOX).point(lambda v: 255 if v > 200 else 0)
    l, t, r, b = m.getbbox() or (0, 0, 1, 1)
    m = m.crop((l - 2, t - 2, r + 2, b + 2))   # zeros all round, so erosion eats every side
    side = 0
    while m.getbbox():
        m = m.filter(ImageFilter.MinFilter(3))
        side += 8
    return side


def fine_masks(level):
    """Per piece and for the outside, hard masks of the picture's box at twice the
    1x pixels: the grid's steps smoothed into curves, each pixel given to whichever
    piece (or the outside) holds it most."""
    board(level)
    return _SMOOTHED[level]


def smoothed(b):
    """fine_masks of board b, and how many pieces left crumbs."""
    x0, y0, x1, y1 = b.box
    w, h = (x1 - x0) * 2, (y1 - y0) * 2
    pad = 2 * GRID * 2
    soft = []
    for k in list(range(b.n)) + [-1]:
        m = Image.new("L", (b.cols + 4, b.rows + 4), 255 if k < 0 else 0)
        cells = Image.new("L", (b.cols, b.rows), 0)
        cells.putdata([255 if b.label[r][c] == k else 0 for r in range(b.rows) for c in range(b.cols)])
        m.paste(cells, (2, 2))
        big = m.resize((w + 2 * pad, h + 2 * pad), Image.NEAREST)
        big = big.filter(ImageFilter.GaussianBlur(SMOOTH * GRID))
        soft.append(big.crop((pad, pad, pad + w, pad + h)))
    hard = owners(soft)
    # a neck the smoothing pinched through leaves a crumb: it goes to the piece (or
    # the outside) that holds it most after its own
    crumbed = 0
    for k in range(len(hard) - 1):
        crumbs = ImageChops.subtract(hard[k], largest_region(hard[k]))
        if not crumbs.getbbox():
            continue
        crumbed += 1
        hard[k] = ImageChops.subtract(hard[k], crumbs)
        rest = owners([Image.new("L", (w, h), 0) if j == k else m for j, m in enumerate(soft)])
        for j, m in enumerate(rest):
            hard[j] = ImageChops.lighter(hard[j], ImageChops.multiply(m, crumbs))
    return hard, crumbed


def owners(soft):
    """Each pixel to the first of the soft masks that holds it most."""
    top = soft[0]
    for m in soft[1:]:
        top = ImageChops.lighter(top, m)
    taken = Image.new("L", top.size, 0)
    hard = []
    for m in soft:
        mine = ImageChops.subtract(ImageChops.difference(m, top).point(lambda v: 255 if v == 0 else 0), taken)
        taken = ImageChops.lighter(taken, mine)
        hard.append(mine)
    return hard


def largest_region(mask):
    """The largest 4-connected region of a 0/255 mask."""
    work = mask.copy()
    best, best_n = None, 0
    while True:
        box = work.point(lambda v: 255 if v == 255 else 0).getbbox()
        if not box:
            break
        y = box[1]
        x = next(x for x in range(box[0], box[2]) if work.getpixel((x, y)) == 255)
        ImageDraw.floodfill(work, (x, y), 100)
        region = work.point(lambda v: 255 if v == 100 else 0)
        n = region.histogram()[255]
        if n > best_n:
            best, best_n = region, n
        work = work.point(lambda v: 0 if v == 100 else v)
    return best if best is not None else mask


def masks(level, scale):
    """Per piece its mask on the window-sized canvas at `scale` pixels a px,
    anti-aliased, and the picture's mask; the five add up to the picture with no
    gap and no overlap (at 2x a slight blur of the same hard edges, which keeps
    that sum)."""
    b = board(level)
    x0, y0 = b.box[:2]
    hard = fine_masks(level)

    def window(m):
        m = m.resize((m.width // 2, m.height // 2), Image.BOX) if scale == 1 else m.filter(ImageFilter.GaussianBlur(0.6))
        canvas = Image.new("L", (1024 * scale, 768 * scale), 0)
        canvas.paste(m, (x0 * scale, y0 * scale))
        return canvas

    return [window(m) for m in hard[:-1]], window(ImageChops.invert(hard[-1]))
