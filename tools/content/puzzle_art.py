"""Puzzle pictures: one picture per puzzle cut into pieces, each piece picture
centred on its home place so that together they show the whole picture.

Puzzles 1..24 show one big figure in front of a pale scene of the level's theme,
filling the union of the pieces' reach (puzzle_layout); each pixel goes to the
nearest home place whose reach holds it. Puzzles 25..30 show a scene cut into
four tiles, with dark shadows of the tiles.
"""

import math
import os
import random

from PIL import Image, ImageChops, ImageFilter

from . import draw as d
from . import stamps
from .level_art import draw_scene
from . import puzzle_layout as L
from .tables import PIECE_HOMES
from .themes import PUZZLE_STAMP, THEMES


def rect_mask(rects, radius=0):
    """Picture-pixel mask (y down) of design-unit rectangles, corners rounded."""
    s, ctx = d.surface(1024, 768)
    for x0, y0, x1, y1 in rects:
        d.rounded_rect(ctx, x0, 768 - y1, x1 - x0, y1 - y0, radius) if radius else \
            ctx.rectangle(x0, 768 - y1, x1 - x0, y1 - y0)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
    return d.to_pil(s).getchannel("A")


def smooth_shape(rects):
    """The union of the pieces' reach with its outer corners rounded and small
    steps ironed out; anti-aliased, and never outside the union, so every pixel
    it shows belongs to a piece."""
    union = rect_mask(rects).point(lambda v: 255 if v >= 128 else 0)
    soft = union.filter(ImageFilter.GaussianBlur(14)).point(lambda v: 255 if v > 150 else 0)
    shape = ImageChops.darker(soft, union)
    shape = shape.filter(ImageFilter.GaussianBlur(1))
    return ImageChops.darker(shape, union)


def labels(alpha, homes, rects):
    """Each visible pixel goes to the nearest home whose reach holds it."""
    lab = bytearray(1024 * 768)
    box = alpha.getbbox()
    px = alpha.load()
    reach = [(i, hx, hy, r) for i, ((hx, hy), r) in enumerate(zip(homes, rects), start=1)]
    for row in range(box[1], box[3]):
        y = 768 - row - 0.5
        here = [(i, hx, hy, r[0], r[2]) for i, hx, hy, r in reach if r[1] <= y <= r[3]]
        base = row * 1024
        for col in range(box[0], box[2]):
            if px[col, row] == 0:
                continue
            x = col + 0.5
            best, bd = 0, 1e18
            for i, hx, hy, x0, x1 in here:
                if x0 <= x <= x1:
                    dd = (x - hx) ** 2 + (y - hy) ** 2
                    if dd < bd:
                        best, bd = i, dd
            lab[base + col] = best
    return lab


def place_figure(st, shape):
    """Long side and centre (picture pixels) of the largest figure whose visible
    pixels nearly all fall well inside the shape."""
    inner = shape.point(lambda v: 255 if v > 200 else 0).filter(ImageFilter.MinFilter(13))
    box = inner.getbbox()
    ipx = inner.load()
    a = st.getchannel("A")
    step = max(1, max(st.size) // 48)
    pts = [(u / max(st.size) - st.width / max(st.size) / 2, v / max(st.size) - st.height / max(st.size) / 2)
           for v in range(0, st.height, step) for u in range(0, st.width, step) if a.getpixel((u, v)) > 60]
    cx0, cy0 = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
    allowed = int(0.015 * len(pts))
    offsets = sorted(((ox, oy) for ox in range(-90, 91, 15) for oy in range(-90, 91, 15)),
                     key=lambda o: (o[0] ** 2 + o[1] ** 2, o))
    for long_side in range(600, 239, -20):
        for ox, oy in offsets:
            cx, cy = cx0 + ox, cy0 + oy
            misses = 0
            for u, v in pts:
                x, y = int(cx + u * long_side), int(cy + v * long_side)
                if not (0 <= x < 1024 and 0 <= y < 768 and ipx[x, y]):
                    misses += 1
                    if misses > allowed:
                        break
            if misses <= allowed:
                return long_side, cx, cy
    return 240, cx0, cy0


def mask_of(lab, i):
    return Image.frombytes("L", (1024, 768), bytes(255 if v == i else 0 for v in lab))


def soften(pic, amount):
    """The scene paler, so the figure in front of it stands out."""
    return Image.blend(pic, Image.new("RGBA", pic.size, (255, 255, 255, 255)), amount)


def card_edge(pic, shape, width=4):
    """A white rim just inside the picture's outline."""
    hard = shape.point(lambda v: 255 if v > 127 else 0)
    rim = ImageChops.subtract(hard, hard.filter(ImageFilter.MinFilter(2 * width + 1)))
    rim = rim.filter(ImageFilter.GaussianBlur(0.7))
    pic.paste(Image.new("RGBA", pic.size, (255, 255, 255, 235)), (0, 0), rim)


def quad_picture(level, tiles, rng):
    """A quadrant puzzle's whole picture: the level's scene with its stamp in front,
    drawn across the tiles so that it runs on from one to the next."""
    pic = soften(draw_scene(THEMES[level]["scene"], rng), 0.12)
    x0, y0 = min(t[0] for t in tiles), min(t[1] for t in tiles)
    x1, y1 = max(t[2] for t in tiles), max(t[3] for t in tiles)
    st = stamps.load(PUZZLE_STAMP[level], stamps.BIG_SIDE)
    s = min(0.92 * (x1 - x0) / st.width, 0.92 * (y1 - y0) / st.height)
    st = d.drop_shadow(stamps.fit(st, max(st.size) * s), offset=(0, 6), blur=6, alpha=80)
    d.paste_centre(pic, st, (x0 + x1) / 2, 768 - (y0 + y1) / 2)
    return pic


def box_around(mask, hx, hy):
    """Crop box of a piece, symmetric about its home place, in picture pixels. A
    home at a half unit needs an odd size, so the picture lands on whole pixels."""
    l, t, r, b = mask.getbbox()
    cx, cy = hx, 768 - hy
    hw = math.ceil(max(cx - l, r - cx) - 1e-9)
    hh = math.ceil(max(cy - t, b - cy) - 1e-9)
    # the box is 2 * hw wide, or one more when the centre is at half a pixel
    odd_x, odd_y = (2 * hx) % 2 == 1, (2 * hy) % 2 == 1
    x0 = int(cx - hw - (0.5 if odd_x else 0))
    y0 = int(cy - hh - (0.5 if odd_y else 0))
    return (x0, y0, x0 + 2 * hw + (1 if odd_x else 0), y0 + 2 * hh + (1 if odd_y else 0))


def cut_lines(piece, m, others):
    """A light line along the cuts, so the pieces read as pieces; each piece draws
    its own half of it."""
    edge = ImageChops.subtract(m, m.filter(ImageFilter.MinFilter(3)))
    edge = ImageChops.multiply(edge, others.filter(ImageFilter.MaxFilter(3)))
    piece.paste(Image.new("RGBA", piece.size, (255, 255, 255, 210)), (0, 0), edge)


def make_puzzle(args):
    """Pool task: pieces (placed and loose) and, for 25..30, shadows of one puzzle."""
    level, out = args
    rng = random.Random(5000 + level)
    homes = PIECE_HOMES[level]
    quad = level >= 25
    rects = L.picture_rects(level)
    if quad:
        shape = rect_mask(rects, radius=16)
        pic = quad_picture(level, rects, rng)
        # each tile is a card: a white rim inside its rounded corners
        for r in rects:
            card_edge(pic, rect_mask([r], radius=16), width=3)
    else:
        # a soft scene of the level's theme fills the union of the pieces' reach,
        # and the figure stands in front of it as large as the shape allows
        shape = smooth_shape(rects)
        st = stamps.load(PUZZLE_STAMP[level], stamps.BIG_SIDE)
        long_side, cx, cy = place_figure(st, shape)
        pic = soften(draw_scene(THEMES[level]["scene"], rng), 0.3)
        d.paste_centre(pic, d.drop_shadow(stamps.fit(st, long_side), offset=(0, 5), blur=5, alpha=70), cx, cy)
    pic.putalpha(ImageChops.multiply(pic.getchannel("A"), shape))
    lab = labels(pic.getchannel("A"), homes, rects)
    masks = [ImageChops.multiply(mask_of(lab, i + 1), shape) for i in range(len(homes))]
    hard = [mask_of(lab, i + 1) for i in range(len(homes))]
    for i, (m, (hx, hy)) in enumerate(zip(masks, homes), start=1):
        piece = pic.copy()
        if not quad:
            others = Image.new("L", pic.size, 0)
            for k, o in enumerate(hard, start=1):
                if k != i:
                    others = ImageChops.lighter(others, o)
            cut_lines(piece, hard[i - 1], others)
        piece.putalpha(m)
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
