"""Puzzle pictures, each piece picture centred on its home place.

Puzzles 1..24 are one picture, the level's own scene with five of its things
standing on it, seen through five overlapping rounded windows: each piece is one
window, centred on its home place, and holds one whole thing (drawn as the hidden
things are, with its white sticker edge) on the bit of scene around it. A window
that lands on an earlier one shrinks until the earlier one still shows most of
itself.

Puzzles 25..30 are one picture seen through a four-pane window: the level's
scene runs on behind all four tiles, and each tile holds one whole thing from the
level, clear of its edges, so nothing is cut by the gaps between the tiles; the
shadows are dark silhouettes of the tiles.

Every picture is worked out once at the ordinary size and drawn twice from the
same vector scene and drawings: at 1x (palette PNG) and at twice the pixels for
res/2x (WebP), exactly twice the size, the same picture only sharper.
"""

import math
import os
import shutil

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from . import draw as d
from . import stamps
from .level_art import scene_for
from . import puzzle_layout as L
from .tables import PIECE_HOMES, four_pieces
from .themes import NAME, THEMES

MIN_LONG_SIDE = 90      # a child must be able to grab every piece
MIN_WINDOW_SIDE = 100   # so a window's longer side stays above that, corners and all
MIN_VISIBLE = 0.6       # of a piece's pixels left showing under later ones

# The five things of each picture, by piece, as places in the level's list of
# hidden things; later pieces draw on top. Big things take the pieces whose homes
# stand apart, small ones the pieces whose homes nearly meet an earlier one, tall
# ones the narrow windows and wide ones the low windows.
SCENE_PICKS = {
    1: [0, 3, 1, 4, 6],       # farmyard: cow, horse, pig, rooster, duck
    2: [9, 6, 1, 3, 0],       # fruit stall: watermelon, pineapple, bananas, grapes, apple
    3: [6, 0, 1, 3, 9],       # garden: shed, daffodil, tulips, toadstool, bird
    4: [5, 9, 1, 7, 8],       # kitchen: fridge, teapot, cup, bread, cheese
    5: [1, 0, 6, 5, 4],       # street: bus, car, fire engine, bike, motorbike
    6: [4, 3, 0, 1, 2],       # under the sea: whale, dolphin, fish, seahorse, lobster
    7: [8, 6, 7, 0, 1],       # vegetable patch: scarecrow, pumpkin, rabbit, carrot, corn
    8: [1, 0, 4, 6, 2],       # savanna: elephant, lion, monkey, flamingo, zebra
    9: [0, 4, 3, 6, 8],       # park: swan, kite, dog, ball, balloon
    10: [0, 3, 2, 7, 5],      # space: Saturn, earth, moon, alien, sun
    11: [9, 1, 0, 3, 2],      # meadow: daisy, butterfly, ladybird, snail, bee
    12: [0, 3, 2, 1, 5],      # toy room: teddy, train, blocks, rubber duck, beach ball
    13: [3, 0, 7, 2, 1],      # snow: igloo, snowman, penguin, sledge, snowflake
    14: [0, 1, 2, 3, 4],      # party: cake, present, balloon, party hat, lollipop
    15: [9, 0, 2, 3, 4],      # clothes: jacket, jeans, boot, sunglasses, hat
    16: [0, 1, 7, 2, 4],      # village: castle, house, windmill, fountain, tent
    17: [0, 6, 1, 5, 2],      # breakfast: pancakes, orange juice, croissant, mug, egg
    18: [3, 2, 0, 1, 4],      # forest: bear, deer, owl, squirrel, mushroom
    19: [0, 1, 8, 4, 5],      # sports: football, racket, trophy, helmet, trainers
    20: [4, 7, 0, 6, 2],      # home: washing machine, laptop, clock, TV, vacuum cleaner
    21: [2, 0, 1, 4, 3],      # harbour: lighthouse, sailing boat, boat, seagull, anchor
    22: [4, 3, 0, 1, 6],      # sweet shop: cake, ice cream, ice lolly, lollipop, cookie
    23: [3, 2, 0, 1, 4],      # classroom: globe, book, pencil, scissors, paints
    24: [0, 1, 7, 2, 9],      # picnic: pizza, burger, lemonade, hot dog, corn
}


def scene_things(level):
    """The five drawings of a five-piece puzzle, by piece."""
    return [THEMES[level]["objects"][i] for i in SCENE_PICKS[level]]


def rect_mask(rects, radius=0, scale=1):
    """Picture-pixel mask (y down) of design-unit rectangles, corners rounded; at
    `scale` 2 the same mask at twice the pixels."""
    s, ctx = d.surface(1024, 768, scale)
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


# --- puzzles 1..24: windows onto one picture ---------------------------------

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


WINDOW_RADIUS = 22       # rounded corners of a piece's window
WINDOW_SHRINK = 0.94     # a later window shrinks by this step while it hides too much
THING_MARGIN = 6         # a piece's own thing keeps this far inside its window
LARGEST_THING = 190      # longest side of the largest thing of a picture
SMALLEST_THING = 110     # and of the smallest, where its window has room
MIN_THING = 72           # a thing in front of another shrinks no further than this
THING_SHOWING = 0.75     # of a thing's pixels left showing in front of it
SIZE_POWER = 0.45        # how strongly sizes in the world spread the drawn sizes
FAR_SHRINK = 0.25        # a thing at the top of the picture is this much smaller


def window_mask(size, hx, hy, scale=1):
    """Window-sized mask of a rounded window of `size` (w, h) centred on (hx, hy),
    in whole pixels on both sides of the home place."""
    w, h = size
    x0, y0 = hx - w / 2, hy - h / 2
    return rect_mask([(x0, y0, x0 + w, y0 + h)], radius=min(WINDOW_RADIUS, w / 4, h / 4), scale=scale)


def even_size(box, hx, hy):
    """(w, h) at most `box`, with the parity that centres it on whole pixels."""
    w, h = int(box[0]), int(box[1])
    if (w % 2 == 1) != ((2 * hx) % 2 == 1):
        w -= 1
    if (h % 2 == 1) != ((2 * hy) % 2 == 1):
        h -= 1
    return w, h


SHARE_BUDGETS = (0.06, 0.1, 0.14)  # of an earlier piece kept back per piece still to come
THINNEST = 0.7          # and its shorter side at least this share of MIN_WINDOW_SIDE
COARSE = 4              # windows are weighed against each other at a quarter size


def coarse_window(size, hx, hy):
    """window_mask at 1/COARSE of the size, quick enough to try many sizes."""
    w, h = size
    m = Image.new("L", (1024 // COARSE, 768 // COARSE), 0)
    x0, y0 = (hx - w / 2) / COARSE, (768 - hy - h / 2) / COARSE
    ImageDraw.Draw(m).rounded_rectangle((x0, y0, x0 + w / COARSE - 1, y0 + h / COARSE - 1),
                                        radius=min(WINDOW_RADIUS, w / 4, h / 4) / COARSE, fill=255)
    return m


def window_sizes(level):
    """Each piece's window, as large as its place allows; a later one narrows or
    shortens (keeping the largest area that does) until every earlier one still
    shows most of itself. The early windows leave the later ones a budget of the
    earlier pieces to cover, a larger one where the later homes crowd them."""
    for budget in SHARE_BUDGETS:
        sizes, masks = fit_windows(level, budget)
        if min(visible_share(masks)) >= MIN_VISIBLE:
            break
    homes = PIECE_HOMES[level]
    return sizes, [window_mask(size, hx, hy) for size, (hx, hy) in zip(sizes, homes)]


def fit_windows(level, budget):
    homes = PIECE_HOMES[level]
    steps = [WINDOW_SHRINK ** k for k in range(24)]
    sizes, masks = [], []
    for k, ((hx, hy), (bw, bh)) in enumerate(zip(homes, L.piece_boxes(level))):
        need = MIN_VISIBLE + budget * (len(homes) - 1 - k)
        before = visible_share(masks) if masks else []
        tries = sorted({even_size((bw * fw, bh * fh), hx, hy) for fw in steps for fh in steps},
                       key=lambda wh: -wh[0] * wh[1])
        best = None
        for size in tries:
            if max(size) < MIN_WINDOW_SIDE or min(size) < MIN_WINDOW_SIDE * THINNEST:
                continue
            m = coarse_window(size, hx, hy)
            shares = visible_share(masks + [m])[:-1]
            worst = min((s / min(need, b) for s, b in zip(shares, before) if b), default=1)
            if worst >= 1:
                best = (size, m)
                break
            if best is None or worst > best[2]:
                best = (size, m, worst)
        sizes.append(best[0])
        masks.append(best[1])
    return sizes, masks


def far_off(hy):
    """Size factor of a thing standing at height hy: further up is further off."""
    y0, y1 = L.AREA[1], L.AREA[3]
    return 1 - FAR_SHRINK * (hy - y0) / (y1 - y0)


def thing_sides(level, sizes):
    """Longest side of each piece's thing: sizes that agree with the world (a cow
    larger than a duck), each inside its own window with a margin."""
    from .themes import WORLD_CM
    names = scene_things(level)
    cms = [WORLD_CM.get(n, 40) for n in names]
    top = max(cms)
    out = []
    for n, cm, (w, h), (_, hy) in zip(names, cms, sizes, PIECE_HOMES[level]):
        st = stamps.load(n)
        fit = fit_long_side(st, (w - 2 * THING_MARGIN, h - 2 * THING_MARGIN))
        want = LARGEST_THING * (cm / top) ** SIZE_POWER * far_off(hy)
        out.append(int(min(fit, max(SMALLEST_THING, want))))
    return out


SCENE_SHARE = 0.72       # of the scene's height the picture shows


def scene_part(level, box, size, scale):
    """The part `box` (1x scene pixels) of the level's scene drawn at `scale`,
    fitted to `size` (1x pixels) times `scale`."""
    part = scene_for(level, scale).crop(tuple(v * scale for v in box))
    return part.resize((size[0] * scale, size[1] * scale), Image.LANCZOS).convert("RGBA")


def backdrop(level, scale=1):
    """The level's own scene, cut to the picture area's shape and fitted to it."""
    x0, y0, x1, y1 = L.AREA
    w, h = x1 - x0, y1 - y0
    # the lower part of the scene, so its ground reaches high up the picture and
    # the things of the upper pieces stand on it too, further off
    cw = min(d.CANVAS_W, SCENE_SHARE * d.CANVAS_H * w / h)
    ch = cw * h / w
    cx = (d.CANVAS_W - cw) / 2
    part = scene_part(level, (int(cx), int(d.CANVAS_H - ch), int(cx + cw), d.CANVAS_H), (w, h), scale)
    canvas = Image.new("RGBA", (1024 * scale, 768 * scale), (0, 0, 0, 0))
    canvas.paste(part, (x0 * scale, (768 - y1) * scale))
    return canvas


def paste_scaled(dst, img, size, cx, cy, scale):
    """Composite `img`, the picture of 1x size `size` drawn at `scale`, exactly
    `scale` times where the 1x picture lands when centred on 1x pixel (cx, cy)."""
    x, y = int(round(cx - size[0] / 2)), int(round(cy - size[1] / 2))
    d.paste_centre(dst, img, x * scale + img.width / 2, y * scale + img.height / 2)


# Things that fly, swim or hang in space cast no shadow on the ground.
AFLOAT = {"little bird", "bird", "seagull", "butterfly", "bee", "kite", "balloon", "snowflake",
          "sun", "moon", "Saturn", "earth", "planet", "satellite", "alien", "fish", "orange fish", "whale",
          "dolphin", "seahorse", "owl"}


def ground_shadow(img, cx, cy, scale=1):
    """A soft oval under a thing's feet, so it stands on the scene: the shadow at
    `scale`, its 1x size and its 1x centre."""
    w = int(img.width * 0.8)
    h = max(8, img.width // 7)
    k = scale
    sh = Image.new("RGBA", ((w + 24) * k, (h + 24) * k), (40, 30, 20, 0))
    a = Image.new("L", sh.size, 0)
    ImageDraw.Draw(a).ellipse((12 * k, 12 * k, (12 + w) * k, (12 + h) * k), fill=80)
    sh.putalpha(a.filter(ImageFilter.GaussianBlur(5 * k)))
    return sh, (w + 24, h + 24), cx, cy + img.height / 2 - h / 2


def thing_mask(img, cx, cy):
    m = Image.new("L", (1024, 768), 0)
    m.paste(img.getchannel("A").point(lambda v: 255 if v > 32 else 0),
            (int(round(cx - img.width / 2)), int(round(cy - img.height / 2))))
    return m


def place_thing(name, side, window, centre, things):
    """A thing's sticker and its centre inside its window (picture pixels): at the
    window's foot, where the ground is, for a thing that stands (in the middle for
    one that flies or swims), as long as that leaves the earlier things showing;
    else along the foot or the sides, else a step smaller, down to MIN_THING (then
    the best place). Returns the sticker, its centre, its mask and its long side."""
    (w, h), (hx, hy) = window, centre
    afloat = NAME.get(name) in AFLOAT
    best = None
    while True:
        img = stamps.sticker_at(name, side)
        ex = max(0, (w - img.width) / 2 - THING_MARGIN)
        ey = max(0, (h - img.height) / 2 - THING_MARGIN)
        places = [(0, ey), (-ex, ey), (ex, ey), (0, 0), (-ex, 0), (ex, 0)]
        if afloat:
            places = [(0, 0), (-ex, 0), (ex, 0), (0, ey), (-ex, ey), (ex, ey)]
        for dx, dy in places + [(0, -ey), (-ex, -ey), (ex, -ey)]:
            c = (hx + dx, hy + dy)
            m = thing_mask(img, *c)
            least = min(visible_share(things + [m])[:-1], default=1.0)
            if least >= THING_SHOWING:
                return img, c, m, side
            if best is None or least > best[0]:
                best = (least, img, c, m, side)
        if side <= MIN_THING:
            return best[1:]
        side = max(MIN_THING, int(side * WINDOW_SHRINK))


def window_plan(level):
    """Where everything of a five-piece picture goes, worked out at 1x: the windows'
    sizes and masks, and per piece its thing's name, sticker, centre and long side."""
    homes = PIECE_HOMES[level]
    sizes, masks = window_sizes(level)
    names = scene_things(level)
    things, placed = [], []
    for i, ((hx, hy), side, size) in enumerate(zip(homes, thing_sides(level, sizes), sizes)):
        img, centre, m, drawn = place_thing(names[i], side, size, (hx, 768 - hy), things)
        things.append(m)
        placed.append((names[i], img, centre, drawn))
    return sizes, masks, placed


def window_scene(level, scale=1, plan=None):
    """Piece pictures on window-sized canvases, in piece order. The game draws the
    placed pieces in piece order, so piece k is a window onto the scene with the
    things of pieces 1..k on it: together the pieces are one picture, and each
    piece brings its own thing to it. At `scale` 2 the scene, the stickers and the
    windows are drawn again at twice the pixels, in the places the 1x plan gives."""
    homes = PIECE_HOMES[level]
    sizes, masks, placed = plan or window_plan(level)
    picture = backdrop(level, scale)
    canvases = []
    for (name, img, (cx, cy), drawn), size, (hx, hy), mask in zip(placed, sizes, homes, masks):
        if NAME.get(name) not in AFLOAT:
            sh, small, sx, sy = ground_shadow(img, cx, cy, scale)
            paste_scaled(picture, sh, small, sx, sy, scale)
        big = img if scale == 1 else stamps.sharp_copy_aligned(name, img, drawn)
        paste_scaled(picture, big, img.size, cx, cy, scale)
        window = mask if scale == 1 else window_mask(size, hx, hy, scale)
        c = picture.copy()
        c.putalpha(ImageChops.multiply(c.getchannel("A"), window))
        canvases.append(c)
    return canvases


# --- puzzles 25..30: one scene seen through four panes ------------------------

# The four things of each four-tile puzzle, by tile (1 top left, 2 top right,
# 3 bottom left, 4 bottom right), as places in the level's list of hidden things;
# vector drawings where the level has them, as a small painted stamp would be
# scaled up to fill a tile.
QUAD_PICKS = {
    25: [0, 5, 2, 1],     # stage: guitar, harp, drums, violin
    26: [0, 8, 5, 3],     # pets: cat, dog, sofa, tortoise
    27: [0, 8, 1, 2],     # beach: umbrella, ice lolly, beach ball, surfboard
    28: [0, 3, 4, 8],     # building site: dump truck, forklift, hard hat, paint roller
    29: [6, 3, 4, 1],     # Christmas: tree, Father Christmas, reindeer, present
    30: [0, 2, 1, 4],     # weather: sun, rainbow, rain cloud, umbrella
}
PANE_MARGIN = 0.12        # of a pane's side kept clear round its thing


def quad_drawings(level):
    """The drawing in each tile of a four-tile puzzle, as one-item lists."""
    return [[THEMES[level]["objects"][i]] for i in QUAD_PICKS[level]]


def quad_picture(level, w, h, qw, qh, subjects=True, scale=1):
    """The whole picture, w x h pixels: the middle of the level's scene, and in each
    of the four quarters (qw x qh) one whole thing from the level, kept inside its
    quarter with a margin, so no thing crosses into the gaps between the tiles.
    Sizes are 1x; `scale` 2 draws the same picture at twice the pixels."""
    cw = min(d.CANVAS_W, d.CANVAS_H * w / h)
    ch = cw * h / w
    x0, y0 = (d.CANVAS_W - cw) / 2, d.CANVAS_H - ch
    pic = scene_part(level, (int(x0), int(y0), int(x0 + cw), int(y0 + ch)), (w, h), scale)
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
        big = img if scale == 1 else stamps.sharp_copy_aligned(src, img, side, rim=4, like=stamps.BIG_SIDE)
        paste_scaled(pic, big, img.size, col * qw + qw / 2, row * qh + qh / 2, scale)
    return pic


def card_edge(pic, shape, width=3, scale=1):
    """A white rim just inside the tile's outline."""
    width *= scale
    # only around the tile: a rank filter over the whole canvas is slow at 2x
    l, t, r, b = shape.getbbox()
    m = 4 * width
    box = (max(0, l - m), max(0, t - m), min(shape.width, r + m), min(shape.height, b + m))
    hard = shape.crop(box).point(lambda v: 255 if v > 127 else 0)
    rim = ImageChops.subtract(hard, hard.filter(ImageFilter.MinFilter(2 * width + 1)))
    rim = rim.filter(ImageFilter.GaussianBlur(0.7 * scale))
    pic.paste(Image.new("RGBA", rim.size, (255, 255, 255, 235)), box[:2], rim)


def quad_scene(level, subjects=True, scale=1):
    """Tile pictures on window-sized canvases: tile k shows quarter k of the
    picture (1 top left, 2 top right, 3 bottom left, 4 bottom right); at `scale` 2
    the same tiles at twice the pixels."""
    tiles = L.quad_tiles(level)
    px = [(int(round(t[0])), int(round(768 - t[3])), int(round(t[2])), int(round(768 - t[1])))
          for t in tiles]
    qw = min(b[2] - b[0] for b in px)
    qh = min(b[3] - b[1] for b in px)
    pic = quad_picture(level, 2 * qw, 2 * qh, qw, qh, subjects, scale)
    k = scale
    canvases, masks = [], []
    for n, (b, t) in enumerate(zip(px, tiles)):
        col, row = n % 2, n // 2
        quarter = pic.crop((col * qw * k, row * qh * k, (col + 1) * qw * k, (row + 1) * qh * k))
        # a tile a pixel wider than the quarter keeps the quarter at its inner edge
        x = b[0] if col == 1 else b[2] - qw
        y = b[1] if row == 1 else b[3] - qh
        canvas = Image.new("RGBA", (1024 * k, 768 * k), (0, 0, 0, 0))
        canvas.paste(quarter, (x * k, y * k))
        shape = rect_mask([(x, 768 - y - qh, x + qw, 768 - y)], radius=14, scale=k)
        card_edge(canvas, shape, scale=k)
        canvas.putalpha(ImageChops.multiply(canvas.getchannel("A"), shape))
        canvases.append(canvas)
        masks.append(shape)
    return canvases, masks


def sharp_names():
    """Every puzzle picture the game loads; each has its double-density copy in res/2x."""
    out = []
    for p, homes in PIECE_HOMES.items():
        out.append(f"Puzzle{p}Guide.png")
        for i in range(1, len(homes) + 1):
            out += [f"Puzzle{p}Part{i}.png", f"PuzzleItem{p}Part{i}.png"]
            if four_pieces(p):
                out.append(f"Puzzle{p}Shadow{i}.png")
    return out


def save_both(img, big, out, names):
    """One picture under each of `names`: palette PNG at 1x, and its double-density
    copy `big` in res/2x. Encoded once, copied to the other names."""
    first = names[0]
    d.save_quantised(img, os.path.join(out, first))
    d.save_sharp(big, out, first)
    for n in names[1:]:
        shutil.copyfile(os.path.join(out, first), os.path.join(out, n))
        shutil.copyfile(d.sharp_path(out, first), d.sharp_path(out, n))


GHOST_PAPER = (252, 246, 234)   # what the ghost fades toward: the frame's paper
GHOST_COLOUR = 0.3      # of the picture's colour a ghost keeps (the rest is grey)
GHOST_STRENGTH = 0.38   # of the greyed picture over the paper


def ghost(picture):
    """The picture pale and grey, opaque where it is: the guide a piece is matched
    to, clearly not a piece."""
    rgb = picture.convert("RGB")
    grey = Image.blend(rgb.convert("L").convert("RGB"), rgb, GHOST_COLOUR)
    pale = Image.blend(Image.new("RGB", rgb.size, GHOST_PAPER), grey, GHOST_STRENGTH)
    out = pale.convert("RGBA")
    out.putalpha(picture.getchannel("A"))
    return out


def whole_picture(canvases):
    """The window-sized picture the placed pieces make together."""
    pic = Image.new("RGBA", canvases[0].size, (0, 0, 0, 0))
    for c in canvases:
        pic.alpha_composite(c)
    return pic


def make_puzzle(args):
    """Pool task: pieces (placed and loose) and, for 25..30, shadows of one puzzle,
    each with its double-density copy."""
    level, out = args
    homes = PIECE_HOMES[level]
    quad = four_pieces(level)
    if quad:
        canvases, shapes = quad_scene(level)
        sharp, sharp_shapes = quad_scene(level, scale=2)
    else:
        plan = window_plan(level)
        canvases = window_scene(level, plan=plan)
        sharp = window_scene(level, 2, plan)
    guide, guide2 = ghost(whole_picture(canvases)), ghost(whole_picture(sharp))
    d.save_quantised(guide, os.path.join(out, f"Puzzle{level}Guide.png"))
    d.save_sharp(guide2, out, f"Puzzle{level}Guide.png")
    for i, (c, (hx, hy)) in enumerate(zip(canvases, homes), start=1):
        box = box_around(c.getchannel("A"), hx, hy)
        box2 = tuple(2 * v for v in box)
        img = c.crop(box)
        assert img.width <= 240, (level, i, img.size)
        save_both(img, sharp[i - 1].crop(box2), out, [f"Puzzle{level}Part{i}.png", f"PuzzleItem{level}Part{i}.png"])
        if quad:
            save_both(ghost(c).crop(box), ghost(sharp[i - 1]).crop(box2),
                      out, [f"Puzzle{level}Shadow{i}.png"])
    return level
