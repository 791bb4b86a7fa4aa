"""Puzzle pictures: one picture per puzzle cut into pieces, each piece picture
centred on its home place so that together they show the whole picture.

Puzzles 1..24 are cut like a cloud of rounded pieces around their home places
(each piece no wider than 240); puzzles 25..30 are four tiles with dark shadows.
"""

import math
import os
import random

from PIL import Image, ImageChops, ImageFilter

from . import draw as d
from . import stamps
from .level_art import draw_scene
from .tables import PIECE_HOMES
from .themes import PUZZLE_STAMP, THEMES
from .ui_art import PICTURE_X0, PICTURE_X1, PICTURE_Y0, PICTURE_Y1

HALF_W = 119      # piece content stays within this of its home place across
HALF_H = 140
TILE_HALF_W = 118
TILE_HALF_H = 126


def labels_cloud(homes):
    """Label map (bytes, one per canvas pixel; 0 = outside) of the cloud cut."""
    W, H = 1024, 768
    lab = bytearray(W * H)
    for row in range(768 - PICTURE_Y1, 768 - PICTURE_Y0):
        y = 768 - row - 0.5
        cands = [(i + 1, hx, hy) for i, (hx, hy) in enumerate(homes) if abs(y - hy) <= HALF_H]
        base = row * W
        for col in range(PICTURE_X0, PICTURE_X1):
            x = col + 0.5
            best, bd = 0, 1e18
            for i, hx, hy in cands:
                dx = x - hx
                if -HALF_W <= dx <= HALF_W:
                    dy = y - hy
                    if (dx / HALF_W) ** 2 + (dy / HALF_H) ** 2 <= 1.0:
                        dd = dx * dx + dy * dy
                        if dd < bd:
                            best, bd = i, dd
            lab[base + col] = best
    return lab


def labels_tiles(homes):
    W = 1024
    lab = bytearray(W * 768)
    (x1, y1), (x2, y2), (x3, y3), (x4, y4) = homes
    halves = []
    for i, (hx, hy) in enumerate(homes):
        nx = [x2, x1, x4, x3][i]
        ny = [y3, y4, y1, y2][i]
        a = min(TILE_HALF_W, abs(nx - hx) / 2 - 5)
        b = min(TILE_HALF_H, abs(ny - hy) / 2 - 5)
        halves.append((a, b))
    r = 22
    for i, ((hx, hy), (a, b)) in enumerate(zip(homes, halves)):
        for row in range(int(768 - hy - b), int(768 - hy + b) + 1):
            y = 768 - row - 0.5
            for col in range(int(hx - a), int(hx + a) + 1):
                x = col + 0.5
                dx, dy = abs(x - hx), abs(y - hy)
                if dx > a or dy > b:
                    continue
                if dx > a - r and dy > b - r and (dx - (a - r)) ** 2 + (dy - (b - r)) ** 2 > r * r:
                    continue
                if PICTURE_X0 <= col < PICTURE_X1 and 768 - PICTURE_Y1 <= row < 768 - PICTURE_Y0:
                    lab[row * W + col] = i + 1
    return lab


def mask_of(lab, i):
    return Image.frombytes("L", (1024, 768), bytes(255 if v == i else 0 for v in lab))


def picture(level, union_box, centre, quad, rng):
    """The whole picture: the level's scene with its star stamp large in front."""
    pic = draw_scene(THEMES[level]["scene"], rng)
    x0, y0, x1, y1 = union_box
    st = stamps.load(PUZZLE_STAMP[level], stamps.BIG_SIDE)
    k = 0.9 if quad else 0.78
    s = min(k * (x1 - x0) / st.width, k * (y1 - y0) / st.height)
    st = stamps.fit(st, max(st.size) * s)
    st = d.drop_shadow(st, offset=(0, 6), blur=6, alpha=80)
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
    lab = labels_tiles(homes) if quad else labels_cloud(homes)
    masks = [mask_of(lab, i + 1) for i in range(len(homes))]
    union = masks[0]
    for m in masks[1:]:
        union = ImageChops.lighter(union, m)
    if not quad:
        # round off the outline of the whole cloud; pieces keep their share of it
        smooth = union.filter(ImageFilter.GaussianBlur(7)).point(lambda v: 255 if v > 140 else 0)
        masks = [ImageChops.multiply(m, smooth) for m in masks]
        union = ImageChops.multiply(union, smooth)
    if quad:
        box = union.getbbox()
        centre = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
    else:
        centre = (sum(x for x, _ in homes) / len(homes), 768 - sum(y for _, y in homes) / len(homes))
    pic = picture(level, union.getbbox(), centre, quad, rng)
    for i, (m, (hx, hy)) in enumerate(zip(masks, homes), start=1):
        piece = Image.new("RGBA", pic.size, (0, 0, 0, 0))
        piece.paste(pic, (0, 0), m)
        # a light line along the cut so the pieces read as pieces
        edge = ImageChops.subtract(m, m.filter(ImageFilter.MinFilter(5)))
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
