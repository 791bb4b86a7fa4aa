"""Puzzle pictures, each piece picture centred on its home place.

Puzzles 1..24 are a scene made of its pieces: every piece is one whole sticker
picked for the level's theme (a white die-cut rim round a clipart stamp), and the five
stickers at their home places, later pieces on top, make the scene. Big
stickers go where the homes leave room; a sticker that lands on an earlier one
shrinks until the earlier one still shows most of itself.

Puzzles 25..30 are one picture (the level's stamp in front of its scene) cut
into four equal quarters, each drawn on its tile, so that the tiles at their
home places show the whole picture with a gap between them; the shadows are
dark silhouettes of the tiles.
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

RIM = 4                 # white sticker rim, pixels
MIN_LONG_SIDE = 90      # a child must be able to grab every piece
MIN_VISIBLE = 0.6       # of a sticker's pixels left showing under later ones
SHRINK_STEP = 0.94

# The five stickers of each scene, by piece; later pieces draw on top. Big
# things take the pieces whose homes stand apart, small ones the pieces whose
# homes nearly meet an earlier one. A (name, side) pair caps a small thing's
# longest side so it keeps its size beside the big ones.
A, M, F, H, V, P, S = "animals/", "animals/mammals/", "food/", "household/", "vehicles/", \
    "plants/", "seasonal/"
STICKERS = {
    # farmyard: rooster in front, a tree behind, a cow, a chick on the hen's spot
    1: [A + "birds/rooster", P + "trees/holm_oak", M + "bovines/cow", A + "birds/hen",
        S + "easter/chick"],
    # fruit stall: watermelon and pineapple below, grapes, banana and an apple above
    2: [F + "fruit/cartoon/watermelon", F + "fruit/cartoon/banana", F + "fruit/grapes",
        (F + "fruit/apple_red", 130), F + "fruit/pineapple"],
    # flower bed: a tall iris, a hedgehog, a toadstool, a butterfly and a bee over a rose
    3: [P + "flowers/iris", M + "hedgehog", P + "toadstool", P + "flowers/rose",
        (A + "insects/bee", 110)],
    # tea table: pepper mill, cup, teapot, cake and milk jug
    4: [H + "dishes/utensils/pepper_grinder", (H + "dishes/coffeecup", 140), H + "dishes/teapot",
        F + "dessert/cartoon/pink_cake", H + "dishes/pitcher_small"],
    # street: a bus, a car with a tricycle in front, a motorbike, a helicopter above
    5: [V + "masstransit/cartoon/double_decker_bus", V + "auto/sedan",
        (V + "cycle/pink_tricycle", 120), V + "cycle/motorbike", V + "flight/cartoon/eddieCopter"],
    # under the sea: dolphin, clownfish, a whale above, a lobster below, a seahorse
    6: [M + "aquatic/dolphin", (A + "fish/clownfish", 140), M + "aquatic/whale",
        A + "fish/lobster", (A + "fish/seahorse", 130)],
    # vegetable basket: pumpkin, corn, broccoli, tomato, carrot
    7: [F + "vegetables/pumpkin_small", F + "vegetables/corn", F + "vegetables/broccoli",
        (F + "vegetables/tomato", 120), F + "vegetables/carrot"],
    # savanna: a palm with a lion in front, an elephant with a zebra, a giraffe
    8: [(P + "trees/liberia-palm", 150), M + "elephant", (M + "equines/zebra", 120),
        (M + "cats/lion", 120), M + "giraffe"],
    # birds: a flamingo, a tree with an owl on it, a swallow above, a peacock
    9: [A + "birds/pink_flamingo", P + "trees/tree336", (A + "birds/owl", 130),
        (A + "birds/swallow", 140), A + "birds/peacock"],
    # space: the earth, a satellite, a rocket, an astronaut, Saturn above
    10: ["space/planets/3_earth", "space/satellite", "space/rocket1", ("space/spacewalk", 110),
         "space/planets/6_saturn"],
    # meadow: a snail, a tall flower, a butterfly, a dragonfly, a ladybird between them
    11: [A + "insects/cartoon/snail", P + "flowers/flower6", A + "insects/cartoon/butterfly",
         A + "insects/cartoon/dragonfly", (A + "insects/cartoon/ladybug", 110)],
    # playroom: a train, a rubber duck, a balloon, a drum, a teddy bear
    12: [V + "locomotive/cartoon/toy_train", (H + "rubberduck", 140), S + "balloon",
         "hobbies/music/percussion/drum_tomtom_floor", M + "bears/cartoon/teddy_bear"],
    # snow: an igloo, a fir tree, a snowman with a penguin, a snowflake
    13: ["town/houses/cartoon/igloo", S + "christmas/tree", S + "winter/snowman",
         (A + "birds/little-penguin", 120), (S + "winter/snowflake", 120)],
    # birthday: a present, the cake, a candle, a balloon, a party hat
    14: [S + "christmas/present", F + "dessert/cartoon/birthday_cake", (S + "candle", 110),
         S + "balloon", (S + "newyears/party-hat", 110)],
    # clothes: a hat over a T-shirt with sunglasses, jeans with a boot
    15: ["clothes/hats/cowboy_hat", "clothes/bluejeans1", "clothes/t_shirt",
         ("clothes/sunglasses_01", 120), ("clothes/hikingboot", 140)],
    # town: a windmill, a pink house, a little car, a fountain, the castle above
    16: ["town/houses/cartoon/windmill", "town/houses/cartoon/pinkhome", V + "auto/beetle",
         "town/cartoon/fountain", "town/houses/cartoon/fairytale_castle"],
    # spring: a rabbit, an egg, a chick, a bluebird, a butterfly
    17: [M + "rodents/rabbit", (S + "easter/wrapped_chocolate_easter_egg", 110),
         (S + "easter/chick", 100), (S + "easter/bluebird", 130), (S + "easter/butterfly", 100)],
    # forest: a fox, a hedgehog, a birch, an owl, a deer
    18: [M + "dogs/fox", (M + "hedgehog", 140), P + "trees/birch", (A + "birds/owl", 120),
         M + "deer/deer"],
    # park: a bike, a racket, a football, a basketball, a kite
    19: [V + "cycle/bluebike", "sports/tennis_racket", ("sports/soccer", 110),
         ("sports/basketball", 110), "hobbies/kite"],
    # laundry: washing machine, iron, a lamp bulb, an umbrella, a vacuum cleaner
    20: [H + "Washing-machine", (H + "clothes_iron", 130), (H + "Lightbulb", 120),
         H + "umbrella", H + "vacuum_cleaner"],
    # harbour: a sailing boat, a balloon, a plane, a tug, a gull
    21: [V + "ship/sail_boat1", V + "flight/balloon360", (V + "flight/planes/cartoon/plane", 140),
         V + "ship/cartoon/tugboat", (A + "birds/seagull", 110)],
    # bush: a wombat, an echidna, a kangaroo, a lorikeet, a koala
    22: ["animals/marsupials/wombat", M + "echidna", "animals/marsupials/kangaroo",
         (A + "birds/rainbow-lorikeet", 140), "animals/marsupials/koala"],
    # art table: a brush, a globe, a paint tube, glasses, a pencil
    23: [H + "tools/paintbrush_large", H + "globe", H + "arttools/painttube",
         ("clothes/glasses1", 120), H + "arttools/Pencil"],
    # night: an owl, a pumpkin, a black cat, the moon with a bat before it
    24: [A + "birds/owl", (F + "vegetables/pumpkin_small", 130), S + "halloween/blackcat",
         "space/moon/moon_crescent", (S + "halloween/bat_left", 120)],
}


def sticker_names(level):
    """The five stamps of a sticker puzzle, by piece."""
    return [e if isinstance(e, str) else e[0] for e in STICKERS[level]]


def sticker_caps(level):
    """Longest side each sticker may take, None where only its place limits it."""
    return [None if isinstance(e, str) else e[1] for e in STICKERS[level]]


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


# --- puzzles 25..30: one picture in four quarters ----------------------------

def quad_picture(level, w, h, rng):
    """The whole picture, w x h pixels: a part of the level's scene with its
    stamp large in front."""
    scene = draw_scene(THEMES[level]["scene"], rng)
    # the middle of the scene, as tall as it is, cut to the picture's shape
    cw = min(scene.width, scene.height * w / h)
    ch = cw * h / w
    x0, y0 = (scene.width - cw) / 2, scene.height - ch
    pic = scene.crop((int(x0), int(y0), int(x0 + cw), int(y0 + ch))).resize((w, h), Image.LANCZOS)
    pic = Image.blend(pic, Image.new("RGBA", pic.size, (255, 255, 255, 255)), 0.12)
    st = stamps.load(PUZZLE_STAMP[level], stamps.BIG_SIDE)
    s = min(0.86 * w / st.width, 0.86 * h / st.height)
    st = d.drop_shadow(stamps.fit(st, max(st.size) * s), offset=(0, 6), blur=6, alpha=80)
    d.paste_centre(pic, st, w / 2, h / 2 + 0.03 * h)
    return pic


def card_edge(pic, shape, width=3):
    """A white rim just inside the tile's outline."""
    hard = shape.point(lambda v: 255 if v > 127 else 0)
    rim = ImageChops.subtract(hard, hard.filter(ImageFilter.MinFilter(2 * width + 1)))
    rim = rim.filter(ImageFilter.GaussianBlur(0.7))
    pic.paste(Image.new("RGBA", pic.size, (255, 255, 255, 235)), (0, 0), rim)


def quad_scene(level, rng):
    """Tile pictures on window-sized canvases: tile k shows quarter k of the
    picture (1 top left, 2 top right, 3 bottom left, 4 bottom right)."""
    tiles = L.quad_tiles(level)
    px = [(int(round(t[0])), int(round(768 - t[3])), int(round(t[2])), int(round(768 - t[1])))
          for t in tiles]
    qw = min(b[2] - b[0] for b in px)
    qh = min(b[3] - b[1] for b in px)
    pic = quad_picture(level, 2 * qw, 2 * qh, rng)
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
    rng = random.Random(5000 + level)
    homes = PIECE_HOMES[level]
    quad = level >= 25
    if quad:
        canvases, shapes = quad_scene(level, rng)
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
