"""Puzzle pictures: one picture per puzzle cut into pieces, each piece picture
centred on its home place so that together they show the whole picture.

Puzzles 1..24 show one big figure cut among the pieces, each pixel going to the
nearest home place whose reach holds it; puzzles 25..30 show a scene cut into
four tiles, with dark shadows of the tiles.
"""

import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from . import draw as d
from . import stamps
from .level_art import draw_scene
from .tables import PIECE_HOMES
from .themes import PUZZLE_STAMP, THEMES
from .ui_art import PICTURE_X0, PICTURE_X1, PICTURE_Y0, PICTURE_Y1

# A piece's visible part stays within these of its home place, so that a loose
# piece in the waiting columns (x from 101.5 to 917.5) stays on the screen.
HALF_W = 100
HALF_H = 150
TILE_IN_W = 118      # quadrant tiles reach this far towards the centre of the picture,
TILE_OUT_W = 94      # and only this far outwards
TILE_HALF_H = 118


def owner(x, y, homes):
    """Piece whose home is nearest among those whose reach holds (x, y); 0 if none."""
    if not (PICTURE_X0 <= x < PICTURE_X1 and PICTURE_Y0 <= y < PICTURE_Y1):
        return 0
    best, bd = 0, 1e18
    for i, (hx, hy) in enumerate(homes, start=1):
        dx, dy = x - hx, y - hy
        if -HALF_W <= dx <= HALF_W and -HALF_H <= dy <= HALF_H:
            dd = dx * dx + dy * dy
            if dd < bd:
                best, bd = i, dd
    return best


def place_figure(st, homes):
    """Size and centre (design units) at which the figure is large and the pieces'
    reach covers nearly all of it."""
    a = st.getchannel("A")
    step = 6
    pts = [(u - st.width / 2, st.height / 2 - v) for v in range(0, st.height, step)
           for u in range(0, st.width, step) if a.getpixel((u, v)) > 60]
    mx = sum(x for x, _ in homes) / len(homes)
    my = sum(y for _, y in homes) / len(homes)
    best = None
    for long_side in (280, 320, 360, 400, 440, 480):
        s = long_side / max(st.size)
        for ox in (-50, -25, 0, 25, 50):
            for oy in (-50, -25, 0, 25, 50):
                cx, cy = mx + ox, my + oy
                inside = sum(1 for u, v in pts if owner(cx + u * s, cy + v * s, homes))
                frac = inside / max(1, len(pts))
                score = frac ** 4 * long_side
                if best is None or score > best[0]:
                    best = (score, long_side, cx, cy)
    return best[1:]


def spanning_tree(homes):
    """Edges of the shortest tree joining the home places (Prim)."""
    done, edges = [0], []
    while len(done) < len(homes):
        best = None
        for i in done:
            for j in range(len(homes)):
                if j not in done:
                    dd = (homes[i][0] - homes[j][0]) ** 2 + (homes[i][1] - homes[j][1]) ** 2
                    if best is None or dd < best[0]:
                        best = (dd, i, j)
        done.append(best[2])
        edges.append((homes[best[1]], homes[best[2]]))
    return edges


def labels_figure(alpha, homes):
    lab = bytearray(1024 * 768)
    box = alpha.getbbox()
    px = alpha.load()
    for row in range(box[1], box[3]):
        y = 768 - row - 0.5
        for col in range(box[0], box[2]):
            if px[col, row] > 0:
                lab[row * 1024 + col] = owner(col + 0.5, y, homes)
    return lab


def labels_tiles(homes):
    W = 1024
    lab = bytearray(W * 768)
    (x1, y1), (x2, y2), (x3, y3), (x4, y4) = homes
    r = 22
    for i, (hx, hy) in enumerate(homes):
        nx = [x2, x1, x4, x3][i]
        ny = [y3, y4, y1, y2][i]
        reach_in = min(TILE_IN_W, abs(nx - hx) / 2 - 5)
        b = min(TILE_HALF_H, abs(ny - hy) / 2 - 5)
        # x0..x1: the tile's sides, the inner one near the gutter in the middle
        if nx > hx:
            left, right = hx - TILE_OUT_W, hx + reach_in
        else:
            left, right = hx - reach_in, hx + TILE_OUT_W
        for row in range(int(768 - hy - b), int(768 - hy + b) + 1):
            y = 768 - row - 0.5
            for col in range(int(left), int(right) + 1):
                x = col + 0.5
                dy = abs(y - hy)
                if x < left or x > right or dy > b:
                    continue
                dx = max(left + r - x, x - (right - r), 0)
                if dx > 0 and dy > b - r and dx ** 2 + (dy - (b - r)) ** 2 > r * r:
                    continue
                if PICTURE_X0 <= col < PICTURE_X1 and 768 - PICTURE_Y1 <= row < 768 - PICTURE_Y0:
                    lab[row * W + col] = i + 1
    return lab


def mask_of(lab, i):
    return Image.frombytes("L", (1024, 768), bytes(255 if v == i else 0 for v in lab))


def picture(level, box, centre, rng):
    """A quadrant puzzle's whole picture: the level's scene with its stamp in front."""
    pic = draw_scene(THEMES[level]["scene"], rng)
    x0, y0, x1, y1 = box
    st = stamps.load(PUZZLE_STAMP[level], stamps.BIG_SIDE)
    s = min(0.9 * (x1 - x0) / st.width, 0.9 * (y1 - y0) / st.height)
    st = d.drop_shadow(stamps.fit(st, max(st.size) * s), offset=(0, 6), blur=6, alpha=80)
    d.paste_centre(pic, st, *centre)
    return pic


def box_around(mask, hx, hy):
    """Crop box of a piece, symmetric about its home place, in picture pixels."""
    l, t, r, b = mask.getbbox()
    cx, cy = hx, 768 - hy
    hw = max(cx - l, r - cx)
    hh = max(cy - t, b - cy)
    return (int(round(cx - hw)), int(round(cy - hh)), int(round(cx + hw)), int(round(cy + hh)))


def make_puzzle(args):
    """Pool task: pieces (placed and loose) and, for 25..30, shadows of one puzzle."""
    level, out = args
    rng = random.Random(5000 + level)
    homes = PIECE_HOMES[level]
    quad = level >= 25
    if quad:
        lab = labels_tiles(homes)
        masks = [mask_of(lab, i + 1) for i in range(len(homes))]
        union = masks[0]
        for m in masks[1:]:
            union = ImageChops.lighter(union, m)
        box = union.getbbox()
        pic = picture(level, box, ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2), rng)
    else:
        # the figure alone, cut among the pieces
        st = stamps.load(PUZZLE_STAMP[level], stamps.BIG_SIDE)
        long_side, cx, cy = place_figure(st, homes)
        # behind the figure, a patch of the level's scene around every home place,
        # so that every piece holds a part of the picture
        blob = Image.new("L", (1024, 768), 0)
        bd = ImageDraw.Draw(blob)
        for hx, hy in homes:
            bd.ellipse((hx - 78, 768 - hy - 86, hx + 78, 768 - hy + 86), fill=255)
        for (ax, ay), (bx, by) in spanning_tree(homes):   # one connected picture
            bd.line((ax, 768 - ay, bx, 768 - by), fill=255, width=120)
        blob = blob.filter(ImageFilter.GaussianBlur(12)).point(lambda v: 255 if v > 110 else 0)
        pic = draw_scene(THEMES[level]["scene"], rng)
        pic.putalpha(blob)
        d.paste_centre(pic, d.drop_shadow(stamps.fit(st, long_side), offset=(0, 5), blur=5, alpha=70),
                       cx, 768 - cy)
        lab = labels_figure(pic.getchannel("A"), homes)
        masks = [mask_of(lab, i + 1) for i in range(len(homes))]
    for i, (m, (hx, hy)) in enumerate(zip(masks, homes), start=1):
        piece = Image.new("RGBA", pic.size, (0, 0, 0, 0))
        piece.paste(pic, (0, 0), m)
        # a light line along the cut so the pieces read as pieces
        edge = ImageChops.subtract(m, m.filter(ImageFilter.MinFilter(5)))
        others = Image.new("L", pic.size, 0)
        for k, o in enumerate(masks, start=1):
            if k != i:
                others = ImageChops.lighter(others, o)
        edge = ImageChops.multiply(edge, others.filter(ImageFilter.MaxFilter(5)))
        white = Image.new("RGBA", pic.size, (255, 255, 255, 220))
        piece.paste(white, (0, 0), edge)
        box = box_around(m, hx, hy)
        img = piece.crop(box)
        assert img.width <= 240, (level, i, img.size)
        d.save(img, os.path.join(out, f"Puzzle{level}Part{i}.png"))
        d.save(img, os.path.join(out, f"PuzzleItem{level}Part{i}.png"))
        if quad:
            sh = Image.new("RGBA", pic.size, (30, 20, 60, 0))
            sh.putalpha(m.point(lambda v: v * 150 // 255))
            d.save(sh.crop(box), os.path.join(out, f"Puzzle{level}Shadow{i}.png"))
    return level
