"""Per level: the busy background (its own scene, a crowd of the theme's drawings,
a frieze under the top bar), the hidden objects and their panel pictures.

Every drawing is a sticker (stamps.sticker): a thin white edge and a soft shadow.
The crowd keeps clear of the hidden objects' places, so nothing is drawn over a
hidden object but the scene itself; hidden objects that would lie on each other
are drawn smaller."""

import math
import os
import random

from PIL import Image, ImageChops, ImageFilter

from . import draw as d
from . import places, stamps, themes
from .scenes import BAND, draw_scene  # noqa: F401  (draw_scene is used by the puzzles)
from .tables import LEVELS, OBJECT_COUNTS, OBJECT_PLACES, PAGES
from .themes import THEMES, WORLD_CM, drawn_side, kind
from .visibility import CONTRAST_FLOOR, contrast

W, H = d.CANVAS_W, d.CANVAS_H
PANEL_W, PANEL_H = 70, 60

# Where a hidden object may show (design units, origin bottom left): inside the
# window, below the top bar's lower edge (y 675) and above the score panel (y 95),
# each with a small margin.
PLAY_LEFT, PLAY_RIGHT = 4, W - 4
PLAY_BOTTOM, PLAY_TOP = 99, 671
MAX_HALF = 59.5   # half the longest picture side allowed (120), less the parity pixel
MIN_DRAWN = 40    # a hidden object is never drawn smaller than this on its longer side
WORLD_ORDER = 4   # a thing this many times larger in the world is never drawn smaller

FRIEZE_MIDDLE = 39   # picture row of the middle of the top bar's window
# The difficulty curve: for each level, how many drawings crowd its background and
# the least a hidden thing's longer side is drawn (px). The first levels are sparse
# with large things to find; the crowd grows steadily to the full one.
CURVE = {
    1: (20, 88), 2: (21, 87), 3: (23, 86), 4: (24, 85), 5: (26, 84), 6: (27, 83),
    7: (29, 82), 8: (30, 81), 9: (32, 80), 10: (33, 79), 11: (35, 78), 12: (36, 77),
    13: (38, 76), 14: (39, 75), 15: (41, 74), 16: (42, 73), 17: (44, 72), 18: (45, 71),
    19: (47, 70), 20: (48, 69), 21: (50, 68), 22: (51, 68), 23: (53, 68), 24: (54, 68),
    25: (56, 68), 26: (56, 68), 27: (56, 68), 28: (56, 68), 29: (56, 68), 30: (56, 68),
}
FULL_CROWD = 56
TRIES_EACH = 60           # tries per drawing to find it a free spot of its kind
FAILED_TRY = 0.2          # a failed try counts as this share of a drawing laid, in taking turns
MOST_OF_ONE = 2.0         # one drawing is laid at most this many times its fair share of the crowd
# Of a crowd drawing's pixels that may lie over the crowd laid before it: little in
# the sparse first levels, more as the crowd fills the scene.
LEAST_OVERLAP, MOST_OVERLAP = 0.2, 0.55
PLAY_FLOOR = 700          # picture row the crowd's feet stay above (the score panel below)
CONTRAST_MARGIN = 12
DARK_EDGE = (70, 60, 90)
CROWD_GAP = 4        # px the crowd keeps off every hidden object
SHRUNK = 0.9         # a hidden thing drawn shorter than this share of its size by the world's scale


def hidden_objects(level):
    return THEMES[level]["objects"][:OBJECT_COUNTS[level]]


def distractor_pool(level):
    """Drawings that may crowd a level's background: its theme's crowd that has a
    place of its kind in the level's scene, none of the kind of one of its hidden
    objects nor a look-alike of one, so that "find the sheep" has one sheep."""
    hidden = set()
    for s in hidden_objects(level):
        hidden |= themes.look_alike_kinds(s)
    scene = THEMES[level]["scene"]
    out = []
    for p in THEMES[level]["extras"]:
        if themes.look_alike_kinds(p) & hidden or p in out:
            continue
        if places.places_for(scene, places.belongs(themes.NAME[p])):
            out.append(p)
    return out


def object_room(x, y):
    """The span (design units) an object centred near (x, y) may cover: within the
    largest picture centred there and inside the play field."""
    return (math.ceil(max(PLAY_LEFT, x - MAX_HALF)), math.floor(min(PLAY_RIGHT, x + MAX_HALF)),
            math.ceil(max(PLAY_BOTTOM, y - MAX_HALF)), math.floor(min(PLAY_TOP, y + MAX_HALF)))


def fitted_sticker(stamp, long_side, x, y, edge_colour=(255, 255, 255)):
    """The sticker at most `long_side` long, shrunk until it fits the room at (x, y);
    returns it, where its drawing's left and bottom edges go (design units) and the
    long side it was made at."""
    x0, x1, y0, y1 = object_room(x, y)
    while True:
        img = stamps.sticker_at(stamp, long_side, edge_colour=edge_colour)
        if (img.width <= x1 - x0 and img.height <= y1 - y0) or long_side <= 24:
            break
        f = min((x1 - x0) / img.width, (y1 - y0) / img.height)
        long_side -= max(1, int(long_side * (1 - f)))
    left = min(max(round(x - img.width / 2), x0), x1 - img.width)
    bottom = min(max(round(y - img.height / 2), y0), y1 - img.height)
    return img, left, bottom, long_side


def picture_around(img, left, bottom, x, y, sharp=None):
    """The object's picture: centred on its place (x, y), longer side 56..120 and at
    least 48 x 48 so that it is a fair touch target, covering the whole drawing.
    With `sharp` (img at twice the size) the picture comes at twice the size too."""
    half_w = max(24, x - left, left + img.width - x)
    half_h = max(24, y - bottom, bottom + img.height - y)
    w, h = math.ceil(2 * half_w), math.ceil(2 * half_h)
    # a place at a half unit needs an odd size to sit on whole pixels
    if (x % 1 == 0.5) != (w % 2 == 1):
        w += 1
    if (y % 1 == 0.5) != (h % 2 == 1):
        h += 1
    if max(w, h) < 56:
        if w >= h:
            w = 56 + (w % 2)
        else:
            h = 56 + (h % 2)
    # picture pixels: the picture's left edge is at x - w / 2, its top at y + h / 2
    at = (int(round(left - (x - w / 2))), int(round((y + h / 2) - (bottom + img.height))))
    if sharp is not None:
        out = Image.new("RGBA", (2 * w, 2 * h), (0, 0, 0, 0))
        out.alpha_composite(sharp, (2 * at[0], 2 * at[1]))
        return out
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.alpha_composite(img, at)
    return out


def object_picture(stamp, x, y, long_side=None, edge_colour=(255, 255, 255), sharp=False):
    """A hidden object's picture at its place, drawn `long_side` long (by default its
    size in the world). Near an edge or a bar the drawing is smaller and off the
    picture's centre, towards the open side, and the picture grows round it.
    `sharp` gives the same picture at twice the size, drawn again from the drawing."""
    img, left, bottom, made_at = fitted_sticker(stamp, long_side or drawn_side(stamp), x, y, edge_colour)
    big = stamps.sharp_copy_aligned(stamp, img, made_at, edge_colour=edge_colour) if sharp else None
    return picture_around(img, left, bottom, x, y, big)


def opaque_mask(picture, x, y):
    """Window-sized mask (picture pixels) of a picture's opaque pixels at design (x, y)."""
    a = picture.getchannel("A").point(lambda v: 255 if v > 32 else 0)
    m = Image.new("L", (W, H), 0)
    m.paste(a, (int(math.floor(x - picture.width / 2)), int(math.floor(H - y - picture.height / 2))))
    return m


def count(mask):
    return mask.histogram()[255]


def hugs_room(picture, x, y):
    """True when a hidden object's drawing reaches the edge of the room it may use
    at (x, y), so that its size was set by the window's edge or a bar."""
    return box_hugs_room(opaque_mask(picture, x, y).getbbox(), x, y)


def box_hugs_room(box, x, y):
    """hugs_room for the window-pixel box of the drawing's opaque pixels."""
    if not box:
        return False
    x0, x1, y0, y1 = object_room(x, y)
    left, right, top, bottom = box[0], box[2], H - box[1], H - box[3]
    return left <= x0 + 1 or right >= x1 - 1 or bottom <= y0 + 1 or top >= y1 - 1


def hidden_side(stamp):
    """The longer side a hidden object is drawn at: its size in the world, a little
    longer for a thin thing (a spoon, an ice lolly) so that it is not a mere line."""
    img = stamps.load(stamp)
    aspect = max(img.size) / max(1, min(img.size))
    side = max(drawn_side(stamp), smallest_hidden_side(stamp))
    return min(116, int(side * min(1.1, max(1.0, 1 + 0.05 * (aspect - 1.5)))))


def smallest_hidden_side(stamp):
    """The least a hidden thing is drawn in its level, by the difficulty curve."""
    for lv, t in THEMES.items():
        if stamp in t["objects"]:
            return CURVE[lv][1]
    return 0


def hidden_pictures(level):
    """Every hidden object's picture and drawn size, in order. Objects that would lie
    on each other are both drawn smaller, a step at a time, until none touch (or
    they reach MIN_DRAWN); then anything much smaller in the world than an object
    that had to shrink is brought down to its size, so a tent never ends up smaller
    than an owl."""
    places = OBJECT_PLACES[level]
    srcs = hidden_objects(level)
    sides = [hidden_side(src) for src in srcs]
    cache = {}
    # one squeezed by the window's edge or a bar sets no size for the others
    cramped = [hugs_room(object_picture(src, *places[k], sides[k]), *places[k])
               for k, src in enumerate(srcs)]

    def draw(k):
        key = (k, sides[k])
        if key not in cache:
            pic = object_picture(srcs[k], *places[k], sides[k])
            m = opaque_mask(pic, *places[k])
            box = m.getbbox()
            cache[key] = (pic, m, max(box[2] - box[0], box[3] - box[1]) if box else 0)
        return cache[key]

    for _ in range(60):
        drawn = [draw(k) for k in range(len(srcs))]
        touching = {k for a in range(len(srcs)) for b in range(a + 1, len(srcs))
                    if count(ImageChops.multiply(drawn[a][1], drawn[b][1])) for k in (a, b)}
        touching = {k for k in touching if sides[k] > MIN_DRAWN}
        if not touching:
            break
        for k in touching:
            sides[k] = max(MIN_DRAWN, int(sides[k] * 0.94))
    for _ in range(10):
        drawn = [draw(k) for k in range(len(srcs))]
        lowered = False
        for a in range(len(srcs)):
            for b in range(len(srcs)):
                if not cramped[a] and WORLD_CM[srcs[a]] >= WORLD_ORDER * WORLD_CM[srcs[b]] and \
                        drawn[a][2] < drawn[b][2]:
                    sides[b] = max(MIN_DRAWN, min(sides[b], sides[b] - (drawn[b][2] - drawn[a][2])))
                    lowered = True
        if not lowered:
            break
    drawn = [draw(k) for k in range(len(srcs))]
    return [p for p, _, _ in drawn], [m for _, m, _ in drawn], sides


def panel_picture(stamp, sharp=False):
    """The panel's picture of a hidden object; `sharp` gives it at twice the size."""
    img = stamps.sticker_at(stamp, 64, rim=2)
    s = min(1.0, (PANEL_W - 2) / img.width, (PANEL_H - 2) / img.height)
    at = ((PANEL_W - round(img.width * s)) // 2, (PANEL_H - round(img.height * s)) // 2)
    if sharp:
        big = stamps.sharp_copy_aligned(stamp, img, 64, rim=2)
        if s < 1:
            big = big.resize((2 * round(img.width * s), 2 * round(img.height * s)), Image.LANCZOS)
        out = Image.new("RGBA", (2 * PANEL_W, 2 * PANEL_H), (0, 0, 0, 0))
        out.alpha_composite(big, (2 * at[0], 2 * at[1]))
        return out
    if s < 1:
        img = stamps.fit(img, max(img.size) * s)
    out = Image.new("RGBA", (PANEL_W, PANEL_H), (0, 0, 0, 0))
    out.alpha_composite(img, at)
    return out


def frieze(img, level, scale=1):
    """The band under the top bar's window: a row of small drawings from its crowd on
    a ribbon in the scene's colours, the middle left clear for the theme's name (a
    plate of its own in each language, so no word of one language lies under another
    and the map's thumbnails of the scene carry none). `scale` is the picture's pixels
    per design unit."""
    band = img.crop((0, 0, W * scale, BAND * scale)).convert("RGB")
    r, g, b = [int(v * 0.75) for v in band.resize((1, 1), Image.LANCZOS).getpixel((0, 0))]
    s, ctx = d.surface(W * scale, BAND * scale)
    ctx.rectangle(0, 0, W * scale, BAND * scale)
    ctx.set_source_rgba(r / 255, g / 255, b / 255, 0.55)
    ctx.fill()
    ribbon = d.to_pil(s)
    img.alpha_composite(ribbon, (0, 0))
    pool = distractor_pool(level) or THEMES[level]["extras"]
    xs = [70, 170, 270, 754, 854, 954]
    for k, x in enumerate(xs):
        st = stamps.sticker_at(pool[k % len(pool)], 50, rim=2, scale=scale)
        d.paste_centre(img, st, x * scale, FRIEZE_MIDDLE * scale)


def scene_for(level, scale=1):
    """The level's scene before anything is put on it (the checks compare these);
    `scale` 2 draws it at twice the pixels."""
    return draw_scene(THEMES[level]["scene"], random.Random(1000 + level), scale)


_LARGEST = {}   # drawing -> its crowd sticker at twice the pixels and full size


def crowd_sticker(stamp, side, flipped, turn, scale=1):
    """One drawing of the crowd as it lies on the scene. At `scale` 2 it is drawn
    again from the drawing at twice the pixels, once per drawing at its largest crowd
    size and brought down to each size it is laid at (a sharp picture stays sharp
    when made smaller; making a sticker is the slow part)."""
    if scale == 1:
        img = stamps.sticker_at(stamp, side)
    else:
        small = stamps.sticker_at(stamp, side)
        if stamp not in _LARGEST:
            _LARGEST[stamp] = stamps.sticker_at(stamp, drawn_side(stamp), scale=scale)
        img = _LARGEST[stamp].resize((scale * small.width, scale * small.height), Image.LANCZOS)
    if flipped:
        img = img.transpose(Image.FLIP_LEFT_RIGHT)
    return img.rotate(turn, resample=Image.BICUBIC, expand=True)


def crowd_plan(level, rng, masks):
    """Where the crowd lies: (drawing, long side, flipped, turn, x, y) for each of its
    drawings in drawing order, and the placement record (one row a drawing: where
    its foot and box are and in which of the scene's places). Each drawing goes to a
    place of its kind, its foot on the place's line or band, smaller further up a
    band; never under a hidden object (`masks`, the objects' opaque pixels), and
    overlapping the crowd laid before it by little. A hidden thing larger in the
    world that had to be drawn smaller than its size takes the smaller things of the
    crowd down with it in proportion, so a frog stays smaller than the bear however
    small the bear had to be drawn."""
    scene = THEMES[level]["scene"]
    keep_clear = Image.new("L", (W, H), 0)
    shrunk = []   # (size in the world, drawn length / its length by the world's scale)
    for src, m, place in zip(hidden_objects(level), masks, OBJECT_PLACES[level]):
        keep_clear = ImageChops.lighter(keep_clear, m)
        box = m.getbbox()
        k = max(box[2] - box[0], box[3] - box[1]) / drawn_side(src) if box else 1
        # one squeezed by the window's edge or a bar sets no size for the others
        if k < SHRUNK and not box_hugs_room(box, *place):
            shrunk.append((WORLD_CM[src], k))
    keep_clear = keep_clear.filter(ImageFilter.MaxFilter(2 * CROWD_GAP + 1))
    laid = Image.new("L", (W, H), 0)
    pool = distractor_pool(level)
    rng.shuffle(pool)
    want = crowd_count(level)
    overlap = LEAST_OVERLAP + (MOST_OVERLAP - LEAST_OVERLAP) * (want - CURVE[1][0]) / (FULL_CROWD - CURVE[1][0])
    plan, record = [], []
    # the drawings come in turn, the least laid first, so that no one of them fills
    # the scene; one that keeps failing to find a spot gives way to the others
    uses = {st: 0.0 for st in pool}
    laid_of = {st: 0 for st in pool}
    most = math.ceil(MOST_OF_ONE * want / max(1, len(pool)))
    tries = 0
    while len(plan) < want and pool and tries < want * TRIES_EACH:
        free = [p for p in pool if laid_of[p] < most] or pool
        st = min(free, key=lambda p: (uses[p], pool.index(p)))
        tries += 1
        spot = crowd_spot(st, scene, rng, shrunk)
        fits = spot is not None
        if fits:
            img, side, flipped, turn, cx, cy, foot, box, k = spot
            m = opaque_mask(img, cx, H - cy)
            # the crowd never lies under a hidden object, and little over itself
            fits = not count(ImageChops.multiply(m, keep_clear)) and \
                count(ImageChops.multiply(m, laid)) <= overlap * count(m)
        if not fits:
            uses[st] += FAILED_TRY
            continue
        uses[st] += 1
        laid_of[st] += 1
        laid = ImageChops.lighter(laid, m)
        plan.append((st, side, flipped, turn, cx, cy))
        record.append(dict(level=level, drawing=st, word=themes.NAME[st], place=k,
                           kind=places.layout(scene).places[k].kind, foot=foot, box=box))
    # things further off first, so the nearer ones stand in front of them
    order = sorted(range(len(plan)), key=lambda i: (record[i]["kind"] != places.SKY, record[i]["foot"][1]))
    return [plan[i] for i in order], [record[i] for i in order]


def crowd_spot(st, scene, rng, shrunk):
    """One try at a spot for drawing `st` in one of its scene's places: the sticker,
    its long side, flip and turn, its centre (picture pixels), foot, opaque box and
    place number; None when the try does not fit."""
    lay = places.layout(scene)
    choices = [k for k, p in enumerate(lay.places) if p.kind in places.belongs(themes.NAME[st])]
    if not choices:
        return None
    k = rng.choice(choices)
    place = lay.places[k]
    base = drawn_side(st) * rng.uniform(0.85, 1.0)
    base = min([base] + [base * f for cm, f in shrunk if cm > WORLD_CM[st]])
    flipped = rng.random() < 0.5
    floating = isinstance(place, places.Area)
    turn = rng.uniform(-8, 8) if floating and place.kind in (places.SKY, places.WATER) else 0.0
    if isinstance(place, places.Band):
        fx, fy = rng.uniform(place.x0 + 20, place.x1 - 20), rng.uniform(place.y0, place.y1)
        side = max(24, int(base * place.scale_at(fy)))
    elif isinstance(place, places.Line):
        fx, fy = rng.uniform(place.x0, place.x1), place.y
        side = max(24, int(base))
    else:
        side = max(24, int(min(base, 0.9 * (place.y1 - place.y0), 0.9 * (place.x1 - place.x0))))
    img = crowd_sticker(st, side, flipped, turn)
    a = img.getchannel("A").point(lambda v: 255 if v > 32 else 0).getbbox()
    if not a:
        return None
    w, h = img.size
    if floating:
        if w > place.x1 - place.x0 or h > place.y1 - place.y0:
            return None
        cx = rng.uniform(place.x0 + w / 2, place.x1 - w / 2)
        cy = rng.uniform(place.y0 + h / 2, place.y1 - h / 2)
        left, top = cx - w / 2, cy - h / 2
        foot = (round(cx), round(top + a[3]))
    else:
        if isinstance(place, places.Line):
            lo, hi = place.x0 + (a[2] - a[0]) / 2, place.x1 - (a[2] - a[0]) / 2
            if lo > hi:
                return None
            fx = min(max(fx, lo), hi)
        left = round(fx - (a[0] + a[2]) / 2)
        top = round(fy - a[3])
        cx, cy = left + w / 2, top + h / 2
        foot = (round(fx), round(fy))
    box = (round(left + a[0]), round(top + a[1]), round(left + a[2]), round(top + a[3]))
    if box[1] < BAND or box[0] < 0 or box[2] > W or box[3] > PLAY_FLOOR:
        return None
    return img, side, flipped, turn, cx, cy, foot, box, k


def crowd_count(level):
    return CURVE[level][0]


def background(level, plan, scale=1):
    """The level's busy background: its scene, the crowd as `plan` lays it, the frieze."""
    bg = scene_for(level, scale)
    for st, side, flipped, turn, x, y in plan:
        d.paste_centre(bg, crowd_sticker(st, side, flipped, turn, scale), x * scale, y * scale)
    frieze(bg, level, scale)
    return bg.convert("RGB")


def sharp_names():
    """The level pictures with a double-density copy: every background, hidden object
    and panel picture, and the map's page pictures and level buttons made from them."""
    names = [f"Hb_Background{lv}.png" for lv in LEVELS]
    names += [f"LevelSub{lv}.png" for lv in LEVELS] + [f"Level_Select{p}.png" for p in PAGES]
    for lv, places in OBJECT_PLACES.items():
        for i in range(1, len(places) + 1):
            names += [f"HbObject_Item{lv}_Number{i}.png", f"HbPanel_Item{lv}_Number{i}.png"]
    return names


def make_level(args):
    """Pool task: background, objects and panel pictures of one level."""
    level, out_dir = args
    sharp_dir = os.path.join(out_dir, d.SHARP_FOLDER)
    os.makedirs(sharp_dir, exist_ok=True)
    rng = random.Random(2000 + level)
    pictures, masks, sides = hidden_pictures(level)
    plan, record = crowd_plan(level, rng, masks)
    bg = background(level, plan)
    name = f"Hb_Background{level}.png"
    png = d.quantised_png(bg)
    d.write_bytes(png, os.path.join(out_dir, name))
    seen = d.as_seen(png)
    d.save_sharp(background(level, plan, scale=2), out_dir, name)
    for i, (pic, (x, y)) in enumerate(zip(pictures, OBJECT_PLACES[level]), start=1):
        stamp = THEMES[level]["objects"][i - 1]
        edge = (255, 255, 255)
        png = d.quantised_png(pic)
        # judged on the pictures as the game draws them (both palette-quantised)
        if contrast(d.as_seen(png), seen, x, y) < CONTRAST_FLOOR + CONTRAST_MARGIN:
            # pale on pale: a dark sticker edge instead of the white one
            edge = DARK_EDGE
            png = d.quantised_png(object_picture(stamp, x, y, sides[i - 1], edge))
        name = f"HbObject_Item{level}_Number{i}.png"
        d.write_bytes(png, os.path.join(out_dir, name))
        d.save_quantised(object_picture(stamp, x, y, sides[i - 1], edge, sharp=True),
                         os.path.join(sharp_dir, name))
        name = f"HbPanel_Item{level}_Number{i}.png"
        d.save_quantised(panel_picture(stamp), os.path.join(out_dir, name))
        d.save_quantised(panel_picture(stamp, sharp=True), os.path.join(sharp_dir, name))
    return level, record
