"""Puzzle pictures: the pieces, the guide in the frame and the tiles' ghosts.

Puzzles 1..24 are one picture, the level's own scene with five of its things
standing on it, cut into five pieces that tile it (puzzle_cut): each piece holds
one whole thing, drawn as the hidden things are with its white sticker edge, on
its part of the scene, and has a light rim along its cut. A placed piece's picture
is centred on its home, so the pieces at their homes make the picture exactly; a
loose piece's picture is the same piece cut tight, so it is picked up only where
it shows. The guide is the whole picture's ghost (pale, grey, its cuts drawn
faint) on a window-sized canvas.

Puzzles 25..30 are one picture seen through a four-pane window: the level's
scene runs on behind all four tiles, and each tile holds one whole thing from the
level, clear of its edges, so nothing is cut by the gaps between the tiles; each
tile's shadow is its ghost, and the guide the ghost of all four.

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
from . import puzzle_cut
from . import puzzle_layout as L
from .tables import PIECE_HOMES, four_pieces, wait_places
from .themes import NAME, THEMES


# The five things of each picture, as places in the level's list of hidden things;
# the larger ones go to the roomier pieces (thing_plan).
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
    10: [0, 3, 2, 7, 8],      # space: Saturn, earth, moon, alien, sun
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


# --- puzzles 1..24: one picture, cut -----------------------------------------

LARGEST_THING = 170      # longest side of the largest thing of a picture
SMALLEST_THING = 84      # and of the smallest, where its piece has room
THING_MARGIN = 7         # a piece's own thing keeps this far inside its piece's cut
SIZE_POWER = 0.45        # how strongly sizes in the world spread the drawn sizes
PIECE_RIM = 1.5          # px of light edge just inside a piece's cut
GUIDE_LINE = 90          # alpha of the cut drawn faint on the guide


def room(mask):
    """The largest square inside a 1x piece mask: (half side, centre) in picture
    pixels, the centre the point of that depth nearest the piece's middle."""
    hard = mask.point(lambda v: 255 if v > 127 else 0)
    l, t, r, b = hard.getbbox()
    m = hard.crop((l - 2, t - 2, r + 2, b + 2))
    depth, last = 0, m
    while True:
        smaller = m.filter(ImageFilter.MinFilter(3))
        if not smaller.getbbox():
            break
        depth, last, m = depth + 1, smaller, smaller
    cx, cy = (l + r) / 2, (t + b) / 2
    pts = [(x, y) for y in range(last.height) for x in range(last.width) if last.getpixel((x, y))]
    x, y = min(pts, key=lambda p: (p[0] + l - 2 - cx) ** 2 + (p[1] + t - 2 - cy) ** 2)
    return depth, (x + l - 2 + 0.5, y + t - 2 + 0.5)


def thing_plan(level):
    """Per piece its thing's name, long side and centre (picture pixels, 1x): the
    level's five picked things, the larger ones in the roomier pieces, each whole
    inside its piece with a margin, in sizes that agree with the world."""
    from .themes import WORLD_CM
    pieces, _ = puzzle_cut.masks(level, 1)
    rooms = [room(m) for m in pieces]
    names = scene_things(level)
    by_size = sorted(names, key=lambda n: -WORLD_CM.get(n, 40))
    by_room = sorted(range(len(pieces)), key=lambda k: -rooms[k][0])
    top = max(WORLD_CM.get(n, 40) for n in names)
    plan = [None] * len(pieces)
    for name, k in zip(by_size, by_room):
        depth, centre = rooms[k]
        fit = 2 * (depth - THING_MARGIN)
        want = LARGEST_THING * (WORLD_CM.get(name, 40) / top) ** SIZE_POWER
        side = int(min(fit, max(SMALLEST_THING, want)))
        img = stamps.sticker_at(name, side)
        # the square is the long side's: a drawing's short side leaves room
        plan[k] = (name, side, centre, img)
    return plan


def picture_box(whole):
    """Whole-pixel box of the picture's mask, 1x."""
    return whole.point(lambda v: 255 if v > 0 else 0).getbbox()


def scene_picture(level, box, scale=1, plan=None):
    """The one picture: the level's scene fitted to the picture's box, the things of
    the five pieces standing on it, on a window-sized canvas (not yet cut)."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    # the lower part of the scene, so its ground reaches high up the picture
    cw = min(d.CANVAS_W, SCENE_SHARE * d.CANVAS_H * w / h)
    ch = cw * h / w
    if ch > d.CANVAS_H:
        ch, cw = d.CANVAS_H, d.CANVAS_H * w / h
    cx = (d.CANVAS_W - cw) / 2
    part = scene_part(level, (int(cx), int(d.CANVAS_H - ch), int(cx + cw), d.CANVAS_H), (w, h), scale)
    pic = Image.new("RGBA", (1024 * scale, 768 * scale), (0, 0, 0, 0))
    pic.paste(part, (x0 * scale, y0 * scale))
    for name, side, (cx, cy), img in plan or thing_plan(level):
        if NAME.get(name) not in AFLOAT:
            sh, small, sx, sy = ground_shadow(img, cx, cy, scale)
            paste_scaled(pic, sh, small, sx, sy, scale)
        big = img if scale == 1 else stamps.sharp_copy_aligned(name, img, side)
        paste_scaled(pic, big, img.size, cx, cy, scale)
    return pic


def rims(mask, scale):
    """The light edge just inside a piece's cut."""
    k = max(1, int(round(PIECE_RIM * scale)))
    hard = mask.point(lambda v: 255 if v > 127 else 0)
    l, t, r, b = hard.getbbox()
    box = (max(0, l - 4), max(0, t - 4), min(mask.width, r + 4), min(mask.height, b + 4))
    inner = hard.crop(box).filter(ImageFilter.MinFilter(2 * k + 1))
    band = ImageChops.subtract(hard.crop(box), inner).filter(ImageFilter.GaussianBlur(0.5 * scale))
    out = Image.new("L", mask.size, 0)
    out.paste(band, box[:2])
    return out


def cut_scene(level, scale=1, plan=None):
    """The picture, its mask, the pieces (window-sized canvases in piece order) and
    the guide, at `scale`."""
    pieces, whole = puzzle_cut.masks(level, scale)
    box1 = picture_box(puzzle_cut.masks(level, 1)[1])
    pic = scene_picture(level, box1, scale, plan)
    pic.putalpha(ImageChops.multiply(pic.getchannel("A"), whole))
    canvases, cuts = [], Image.new("L", pic.size, 0)
    for m in pieces:
        c = pic.copy()
        c.putalpha(ImageChops.multiply(c.getchannel("A"), m))
        edge = rims(m, scale)
        c.paste(Image.new("RGBA", c.size, (255, 250, 235, 255)), (0, 0),
                edge.point(lambda v: v * 150 // 255))
        canvases.append(c)
        cuts = ImageChops.lighter(cuts, edge)
    guide = ghost(pic)
    guide.paste(Image.new("RGBA", guide.size, (120, 110, 100, 255)), (0, 0),
                ImageChops.multiply(cuts, whole).point(lambda v: v * GUIDE_LINE // 255))
    return pic, whole, canvases, guide


def item_box(alpha, wx, wy):
    """Tight box of a loose piece's visible pixels, a pixel wider or taller where its
    waiting place at a half unit needs an odd size to land on whole pixels."""
    l, t, r, b = alpha.point(lambda v: 255 if v > 0 else 0).getbbox()
    if ((r - l) % 2 == 1) != ((2 * wx) % 2 == 1):
        r += 1
    if ((b - t) % 2 == 1) != ((2 * wy) % 2 == 1):
        b += 1
    return l, t, r, b


SCENE_SHARE = 0.72       # of the scene's height the picture shows


def scene_part(level, box, size, scale):
    """The part `box` (1x scene pixels) of the level's scene drawn at `scale`,
    fitted to `size` (1x pixels) times `scale`."""
    part = scene_for(level, scale).crop(tuple(v * scale for v in box))
    return part.resize((size[0] * scale, size[1] * scale), Image.LANCZOS).convert("RGBA")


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


def quad_picture(level, w, h, panes, subjects=True, scale=1):
    """The whole picture, w x h pixels: the middle of the level's scene, and in each
    pane (x0, y0, x1, y1 inside it) one whole thing from the level, kept inside its
    pane with a margin, so no thing crosses into the window's bars. Sizes are 1x;
    `scale` 2 draws the same picture at twice the pixels."""
    cw = min(d.CANVAS_W, d.CANVAS_H * w / h)
    ch = cw * h / w
    x0, y0 = (d.CANVAS_W - cw) / 2, d.CANVAS_H - ch
    pic = scene_part(level, (int(x0), int(y0), int(x0 + cw), int(y0 + ch)), (w, h), scale)
    if not subjects:
        return pic
    for (px0, py0, px1, py1), [src] in zip(panes, quad_drawings(level)):
        qw, qh = px1 - px0, py1 - py0
        room_w, room_h = qw * (1 - 2 * PANE_MARGIN), qh * (1 - 2 * PANE_MARGIN)
        st = stamps.load(src, stamps.BIG_SIDE)
        side = int(max(st.size) * min(room_w / st.width, room_h / st.height))
        img = stamps.sticker_at(src, side, side=stamps.BIG_SIDE, rim=4)
        while img.width > room_w or img.height > room_h:
            side = int(side * 0.95)
            img = stamps.sticker_at(src, side, side=stamps.BIG_SIDE, rim=4)
        big = img if scale == 1 else stamps.sharp_copy_aligned(src, img, side, rim=4, like=stamps.BIG_SIDE)
        paste_scaled(pic, big, img.size, (px0 + px1) / 2, (py0 + py1) / 2, scale)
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
    """Tile pictures on window-sized canvases: each tile is the pane of the one
    picture behind the window where the tile stands (1 top left, 2 top right, 3
    bottom left, 4 bottom right); at `scale` 2 the same tiles at twice the pixels."""
    tiles = L.quad_tiles(level)
    px = [(int(round(t[0])), int(round(768 - t[3])), int(round(t[2])), int(round(768 - t[1])))
          for t in tiles]
    ux0, uy0 = min(b[0] for b in px), min(b[1] for b in px)
    ux1, uy1 = max(b[2] for b in px), max(b[3] for b in px)
    panes = [(b[0] - ux0, b[1] - uy0, b[2] - ux0, b[3] - uy0) for b in px]
    pic = quad_picture(level, ux1 - ux0, uy1 - uy0, panes, subjects, scale)
    k = scale
    canvases, masks = [], []
    for (x, y, x1, y1), (px0, py0, px1, py1) in zip(px, panes):
        canvas = Image.new("RGBA", (1024 * k, 768 * k), (0, 0, 0, 0))
        canvas.paste(pic.crop((px0 * k, py0 * k, px1 * k, py1 * k)), (x * k, y * k))
        shape = rect_mask([(x, 768 - y1, x1, 768 - y)], radius=14, scale=k)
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
    """Pool task: pieces (placed and loose), the guide and, for 25..30, the tiles'
    ghosts of one puzzle, each with its double-density copy. A placed piece's
    picture is centred on its home (its box reaches as far each way, so the piece
    lands exactly in the picture); a loose one's is cut tight round what shows, so
    a touch picks it only where it is drawn."""
    level, out = args
    homes = PIECE_HOMES[level]
    waits = wait_places(level)
    quad = four_pieces(level)
    if quad:
        canvases, shapes = quad_scene(level)
        sharp, sharp_shapes = quad_scene(level, scale=2)
        guide, guide2 = ghost(whole_picture(canvases)), ghost(whole_picture(sharp))
    else:
        plan = thing_plan(level)
        _, _, canvases, guide = cut_scene(level, 1, plan)
        _, _, sharp, guide2 = cut_scene(level, 2, plan)
    d.save_quantised(guide, os.path.join(out, f"Puzzle{level}Guide.png"))
    d.save_sharp(guide2, out, f"Puzzle{level}Guide.png")
    for i, (c, (hx, hy), (wx, wy)) in enumerate(zip(canvases, homes, waits), start=1):
        box = box_around(c.getchannel("A"), hx, hy)
        box2 = tuple(2 * v for v in box)
        save_both(c.crop(box), sharp[i - 1].crop(box2), out, [f"Puzzle{level}Part{i}.png"])
        if quad:
            save_both(ghost(c).crop(box), ghost(sharp[i - 1]).crop(box2), out, [f"Puzzle{level}Shadow{i}.png"])
        tight = item_box(c.getchannel("A"), wx, wy)
        img = c.crop(tight)
        assert img.width <= 240, (level, i, img.size)
        save_both(img, sharp[i - 1].crop(tuple(2 * v for v in tight)), out, [f"PuzzleItem{level}Part{i}.png"])
    return level
