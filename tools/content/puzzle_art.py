"""Puzzle pictures, each piece picture centred on its home place.

Puzzles 1..24 are a scene made of its pieces: every piece is one whole sticker
picked for the level's theme (a white die-cut rim round a clipart stamp), and the five
stickers at their home places, later pieces on top, make the scene. Big
stickers go where the homes leave room; a sticker that lands on an earlier one
shrinks until the earlier one still shows most of itself.

Puzzles 25..30 are one picture seen through a four-pane window: the level's
scene runs on behind all four tiles, and each tile holds one whole thing from the
level, clear of its edges, so nothing is cut by the gaps between the tiles; the
shadows are dark silhouettes of the tiles.
"""

import math
import os

from PIL import Image, ImageChops, ImageFilter

from . import draw as d
from . import stamps
from .level_art import scene_for
from . import puzzle_layout as L
from .tables import PIECE_HOMES
from .themes import THEMES

RIM = 4                 # white sticker rim, pixels
MIN_LONG_SIDE = 90      # a child must be able to grab every piece
MIN_VISIBLE = 0.6       # of a sticker's pixels left showing under later ones
SHRINK_STEP = 0.94

# The five stickers of each scene, by piece, as places in the level's list of
# hidden things; later pieces draw on top. Big things take the pieces whose homes
# stand apart, small ones the pieces whose homes nearly meet an earlier one.
SCENE_PICKS = {
    1: [0, 3, 1, 4, 6],       # farmyard: cow, horse, pig, rooster, duck
    2: [9, 6, 1, 3, 0],       # fruit stall: watermelon, pineapple, bananas, grapes, apple
    3: [6, 0, 1, 3, 9],       # garden: shed, daffodil, tulips, toadstool, bird
    4: [5, 9, 1, 7, 8],       # kitchen: fridge, teapot, cup, bread, cheese
    5: [1, 0, 4, 5, 6],       # street: bus, car, motorbike, bike, fire engine
    6: [4, 3, 0, 1, 2],       # under the sea: whale, dolphin, fish, seahorse, lobster
    7: [8, 6, 7, 0, 1],       # vegetable patch: scarecrow, pumpkin, rabbit, carrot, corn
    8: [1, 0, 2, 4, 6],       # savanna: elephant, lion, zebra, monkey, flamingo
    9: [0, 4, 3, 6, 8],       # park: swan, kite, dog, ball, balloon
    10: [0, 3, 1, 2, 4],      # space: Saturn, earth, planet, moon, satellite
    11: [9, 1, 0, 3, 2],      # meadow: daisy, butterfly, ladybird, snail, bee
    12: [0, 3, 2, 1, 5],      # toy room: teddy, train, blocks, rubber duck, beach ball
    13: [3, 0, 7, 2, 1],      # snow: igloo, snowman, penguin, sledge, snowflake
    14: [0, 1, 2, 3, 4],      # party: cake, present, balloon, party hat, lollipop
    15: [9, 0, 4, 2, 3],      # clothes: jacket, jeans, hat, boot, sunglasses
    16: [0, 1, 7, 2, 4],      # village: castle, house, windmill, fountain, tent
    17: [0, 5, 6, 1, 2],      # breakfast: pancakes, mug, orange juice, croissant, egg
    18: [3, 2, 0, 1, 4],      # forest: bear, deer, owl, squirrel, mushroom
    19: [0, 1, 8, 4, 5],      # sports: football, racket, trophy, helmet, trainers
    20: [0, 2, 3, 4, 1],      # home: washing machine, vacuum cleaner, lamp, clock, iron
    21: [2, 0, 1, 4, 3],      # harbour: lighthouse, sailing boat, boat, seagull, anchor
    22: [4, 3, 0, 1, 6],      # sweet shop: cake, ice cream, ice lolly, lollipop, cookie
    23: [3, 2, 0, 1, 4],      # classroom: globe, book, pencil, scissors, paints
    24: [0, 1, 2, 7, 9],      # picnic: pizza, burger, hot dog, lemonade, corn
}
SMALL_CAP = 140          # longest side of a thing smaller than SMALL_CM in the world
SMALL_CM = 40


def sticker_entries(level):
    """(drawing, longest side or None) of the five stickers of a sticker puzzle."""
    from .themes import WORLD_CM
    out = []
    for i in SCENE_PICKS[level]:
        src = THEMES[level]["objects"][i]
        out.append((src, SMALL_CAP if WORLD_CM.get(src, 100) < SMALL_CM else None))
    return out


def sticker_names(level):
    """The five drawings of a sticker puzzle, by piece."""
    return [src for src, _ in sticker_entries(level)]


def sticker_caps(level):
    """Longest side each sticker may take, None where only its place limits it."""
    return [cap for _, cap in sticker_entries(level)]


def rect_mask(rects, radius=0):
    """Picture-pixel mask (y down) of design-unit rectangles, corners rounded."""
    s, ctx = d.surface(1024, 768)
    for x0, y0, x1, y1 in rects:
        d.rounded_rect(ctx, x0, 768 - y1, x1 - x0, y1 - y0, radius) if radius else \
            ctx.rectangle(x0, 768 - y1, x1 - x0, y1 - y0)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
    return d.to_pil(s).getchannel("A")


def box_around(mask, hx, hy):
    """Crop box of a piece, symmetric about its home place, in picture pixels. A
    home at a half unit needs an odd size, so the picture lands on whole pixels."""
    l, t, r, b = mask.getbbox()
    cx, cy = hx, 768 - hy
    hw = math.ceil(max(cx - l, r - cx) - 1e-9)
    hh = math.ceil(max(cy - t, b - cy) - 1e-9)
    odd_x, odd_y = (2 * hx) % 2 == 1, (2 * hy) % 2 == 1
    x0 = int(cx - hw - (0.5 if odd_x else 0))
    y0 = int(cy - hh - (0.5 if odd_y else 0))
    return (x0, y0, x0 + 2 * hw + (1 if odd_x else 0), y0 + 2 * hh + (1 if odd_y else 0))


# --- puzzles 1..24: stickers -------------------------------------------------

def sticker(stamp, long_side):
    """The stamp at `long_side` pixels (rim included) with a white rim and a thin
    soft grey edge, so it reads on any background."""
    inner = stamps.fit(stamp, max(1, long_side - 2 * RIM - 2))
    pad = RIM + 1
    img = Image.new("RGBA", (inner.width + 2 * pad, inner.height + 2 * pad), (0, 0, 0, 0))
    img.paste(inner, (pad, pad))
    a = img.getchannel("A").point(lambda v: 255 if v > 40 else 0)
    rim = a.filter(ImageFilter.MaxFilter(2 * RIM + 1)).filter(ImageFilter.GaussianBlur(0.8))
    edge = a.filter(ImageFilter.MaxFilter(2 * RIM + 3)).filter(ImageFilter.GaussianBlur(1))
    out = Image.new("RGBA", img.size, (150, 140, 130, 0))
    out.putalpha(edge.point(lambda v: v * 110 // 255))
    white = Image.new("RGBA", img.size, (255, 255, 255, 0))
    white.putalpha(rim)
    out.alpha_composite(white)
    out.alpha_composite(img)
    return out


def on_canvas(img, hx, hy):
    """The sticker on a window-sized canvas, its box centred on design (hx, hy);
    a box of the wrong parity for a half-unit home is padded by one pixel."""
    w = img.width + ((img.width % 2 == 0) == ((2 * hx) % 2 == 1))
    h = img.height + ((img.height % 2 == 0) == ((2 * hy) % 2 == 1))
    canvas = Image.new("RGBA", (1024, 768), (0, 0, 0, 0))
    canvas.paste(img, (int(round(hx - w / 2)), int(round(768 - hy - h / 2))))
    return canvas


def visible_share(masks):
    """For each mask, the share of its pixels no later mask covers."""
    out = []
    for k, m in enumerate(masks):
        total = m.histogram()[255]
        cover = Image.new("L", m.size, 0)
        for later in masks[k + 1:]:
            cover = ImageChops.lighter(cover, later)
        shown = ImageChops.subtract(m, cover).histogram()[255]
        out.append(shown / total if total else 0.0)
    return out


def fit_long_side(stamp, box):
    w, h = box
    return int(min(w * max(stamp.size) / stamp.width, h * max(stamp.size) / stamp.height))


def sticker_scene(level):
    """Piece pictures on window-sized canvases, in piece order."""
    homes = PIECE_HOMES[level]
    boxes = L.sticker_boxes(level)
    names, caps = sticker_names(level), sticker_caps(level)
    canvases, masks = [], []
    for i, (hx, hy) in enumerate(homes):
        st = stamps.load(names[i])
        side = fit_long_side(st, (boxes[i][0] - 2, boxes[i][1] - 2))
        if caps[i]:
            side = max(MIN_LONG_SIDE, min(side, caps[i]))
        while True:
            c = on_canvas(sticker(st, side), hx, hy)
            m = c.getchannel("A").point(lambda v: 255 if v > 32 else 0)
            shares = visible_share(masks + [m])[:-1]
            if side <= MIN_LONG_SIDE or all(s >= MIN_VISIBLE for s in shares):
                break
            side = max(MIN_LONG_SIDE, int(side * SHRINK_STEP))
        canvases.append(c)
        masks.append(m)
    return canvases


# --- puzzles 25..30: one scene seen through four panes ------------------------

# The four things of each four-tile puzzle, by tile (1 top left, 2 top right,
# 3 bottom left, 4 bottom right), as places in the level's list of hidden things.
QUAD_PICKS = {
    25: [0, 5, 2, 1],     # stage: guitar, harp, drums, violin
    26: [0, 1, 5, 3],     # pets: cat, dog, sofa, tortoise
    27: [0, 8, 1, 2],     # beach: umbrella, ice lolly, beach ball, surfboard
    28: [0, 1, 4, 2],     # building site: dump truck, cement mixer, hard hat, tow truck
    29: [0, 3, 4, 1],     # Christmas: tree, Father Christmas, reindeer, present
    30: [0, 2, 1, 4],     # weather: sun, rainbow, rain cloud, umbrella
}
PANE_MARGIN = 0.12        # of a pane's side kept clear round its thing


def quad_drawings(level):
    """The drawing in each tile of a four-tile puzzle, as one-item lists."""
    return [[THEMES[level]["objects"][i]] for i in QUAD_PICKS[level]]


def quad_picture(level, w, h, qw, qh, subjects=True):
    """The whole picture, w x h pixels: the middle of the level's scene, and in each
    of the four quarters (qw x qh) one whole thing from the level, kept inside its
    quarter with a margin, so no thing crosses into the gaps between the tiles."""
    scene = scene_for(level)
    cw = min(scene.width, scene.height * w / h)
    ch = cw * h / w
    x0, y0 = (scene.width - cw) / 2, scene.height - ch
    pic = scene.crop((int(x0), int(y0), int(x0 + cw), int(y0 + ch))).resize((w, h), Image.LANCZOS)
    pic = pic.convert("RGBA")
    if not subjects:
        return pic
    for k, [src] in enumerate(quad_drawings(level)):
        col, row = k % 2, k // 2
        room_w, room_h = qw * (1 - 2 * PANE_MARGIN), qh * (1 - 2 * PANE_MARGIN)
        st = stamps.load(src, stamps.BIG_SIDE)
        side = int(max(st.size) * min(room_w / st.width, room_h / st.height))
        img = stamps.sticker_at(src, side, side=stamps.BIG_SIDE, rim=4)
        while img.width > room_w or img.height > room_h:
            side = int(side * 0.95)
            img = stamps.sticker_at(src, side, side=stamps.BIG_SIDE, rim=4)
        d.paste_centre(pic, img, col * qw + qw / 2, row * qh + qh / 2)
    return pic


def card_edge(pic, shape, width=3):
    """A white rim just inside the tile's outline."""
    hard = shape.point(lambda v: 255 if v > 127 else 0)
    rim = ImageChops.subtract(hard, hard.filter(ImageFilter.MinFilter(2 * width + 1)))
    rim = rim.filter(ImageFilter.GaussianBlur(0.7))
    pic.paste(Image.new("RGBA", pic.size, (255, 255, 255, 235)), (0, 0), rim)


def quad_scene(level, subjects=True):
    """Tile pictures on window-sized canvases: tile k shows quarter k of the
    picture (1 top left, 2 top right, 3 bottom left, 4 bottom right)."""
    tiles = L.quad_tiles(level)
    px = [(int(round(t[0])), int(round(768 - t[3])), int(round(t[2])), int(round(768 - t[1])))
          for t in tiles]
    qw = min(b[2] - b[0] for b in px)
    qh = min(b[3] - b[1] for b in px)
    pic = quad_picture(level, 2 * qw, 2 * qh, qw, qh, subjects)
    canvases, masks = [], []
    for k, (b, t) in enumerate(zip(px, tiles)):
        col, row = k % 2, k // 2
        quarter = pic.crop((col * qw, row * qh, (col + 1) * qw, (row + 1) * qh))
        # a tile a pixel wider than the quarter keeps the quarter at its inner edge
        x = b[0] if col == 1 else b[2] - qw
        y = b[1] if row == 1 else b[3] - qh
        canvas = Image.new("RGBA", (1024, 768), (0, 0, 0, 0))
        canvas.paste(quarter, (x, y))
        shape = rect_mask([(x, 768 - y - qh, x + qw, 768 - y)], radius=14)
        card_edge(canvas, shape)
        canvas.putalpha(ImageChops.multiply(canvas.getchannel("A"), shape))
        canvases.append(canvas)
        masks.append(shape)
    return canvases, masks


def make_puzzle(args):
    """Pool task: pieces (placed and loose) and, for 25..30, shadows of one puzzle."""
    level, out = args
    homes = PIECE_HOMES[level]
    quad = level >= 25
    if quad:
        canvases, shapes = quad_scene(level)
    else:
        canvases = sticker_scene(level)
    for i, (c, (hx, hy)) in enumerate(zip(canvases, homes), start=1):
        box = box_around(c.getchannel("A"), hx, hy)
        img = c.crop(box)
        assert img.width <= 240, (level, i, img.size)
        d.save(img, os.path.join(out, f"Puzzle{level}Part{i}.png"))
        d.save(img, os.path.join(out, f"PuzzleItem{level}Part{i}.png"))
        if quad:
            sh = Image.new("RGBA", c.size, (30, 20, 60, 0))
            sh.putalpha(shapes[i - 1].point(lambda v: v * 150 // 255))
            d.save(sh.crop(box), os.path.join(out, f"Puzzle{level}Shadow{i}.png"))
    return level
