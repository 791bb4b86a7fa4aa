"""Per level: the busy background, the hidden objects and their panel pictures."""

import math
import os
import random

import cairo
from PIL import Image, ImageFilter, ImageStat

from . import draw as d
from . import stamps
from .tables import OBJECT_COUNTS, OBJECT_PLACES
from .themes import BORROW, THEMES, kind

W, H = d.CANVAS_W, d.CANVAS_H
PANEL_W, PANEL_H = 70, 60

# Where a hidden object may show (design units, origin bottom left): inside the
# window, below the top bar's lower edge (y 675) and above the score panel (y 95),
# each with a small margin.
PLAY_LEFT, PLAY_RIGHT = 4, W - 4
PLAY_BOTTOM, PLAY_TOP = 99, 671
MAX_HALF = 59.5   # half the longest picture side allowed (120), less the parity pixel

# Scene colours: sky top, sky bottom (or wall), ground top, ground bottom, kind.
SCENES = {
    "meadow": ("#7ec8f2", "#d8f1ff", "#8ed26a", "#4e9a3a", "outdoor"),
    "savanna": ("#f7c98b", "#fde8c0", "#d9b45a", "#a8822f", "outdoor"),
    "forest": ("#9fd4c4", "#e2f3e6", "#5f9e4a", "#35682d", "outdoor"),
    "park": ("#86c5f0", "#e0f3ff", "#7fcf63", "#3f8f35", "outdoor"),
    "town": ("#8cc9f5", "#e3f4ff", "#b9b6ad", "#8a877f", "outdoor"),
    "site": ("#a9d3f0", "#f0f4f0", "#d9a864", "#9c6f35", "outdoor"),
    "snow": ("#a7c7e7", "#eef6ff", "#f4f8ff", "#cddbee", "outdoor"),
    "pond": ("#8fd0f0", "#e6f7ff", "#7cc66b", "#4b8f3f", "pond"),
    "harbour": ("#7fc4f2", "#e3f4ff", "#4aa3d8", "#1f6fa8", "outdoor"),
    "sea": ("#5ec4e8", "#0e5d96", "#e8d49a", "#c7ae6a", "sea"),
    "space": ("#0b0f33", "#2a1d5c", "#3a2f6e", "#231a4a", "space"),
    "night": ("#1c2459", "#4a4f8f", "#2f5a4a", "#1b3a2f", "outdoor"),
    "kitchen": ("#fbe7c6", "#f6d7a7", "#c98d52", "#9c6635", "indoor"),
    "playroom": ("#cfe8fb", "#b9dcf6", "#f2b880", "#d48f55", "indoor"),
    "bedroom": ("#f8d7e3", "#f0c2d4", "#b98a5e", "#8c6440", "indoor"),
    "classroom": ("#e4f2d4", "#cfe6b8", "#c4a07a", "#98764f", "indoor"),
    "stage": ("#6b2d5c", "#a8457a", "#7a4a2a", "#4f2f1a", "indoor"),
}


def horizon(kind):
    return {"indoor": 470, "sea": 660, "space": 700, "pond": 430}.get(kind, 440)


def draw_scene(scene, rng):
    """The drawn scene behind the crowd (picture pixels, y down)."""
    sky_t, sky_b, gr_t, gr_b, kind = SCENES[scene]
    s, ctx = d.surface(W, H)
    hy = horizon(kind)
    d.vgrad(ctx, 0, hy, d.rgb(sky_t), d.rgb(sky_b))
    ctx.rectangle(0, 0, W, H)
    ctx.fill()
    if kind == "space":
        for _ in range(260):
            x, y = rng.uniform(0, W), rng.uniform(0, H)
            ctx.arc(x, y, rng.uniform(0.6, 2.2), 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 0.9, rng.uniform(0.4, 1))
            ctx.fill()
        for _ in range(5):
            x, y, r = rng.uniform(0, W), rng.uniform(100, 650), rng.uniform(80, 180)
            g = cairo.RadialGradient(x, y, 0, x, y, r)
            g.add_color_stop_rgba(0, 0.6, 0.4, 0.9, 0.25)
            g.add_color_stop_rgba(1, 0.6, 0.4, 0.9, 0)
            ctx.set_source(g)
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.fill()
    elif kind == "sea":
        for _ in range(12):   # light rays
            x = rng.uniform(0, W)
            ctx.move_to(x, 0)
            ctx.line_to(x + 60, 0)
            ctx.line_to(x - 120, hy)
            ctx.line_to(x - 200, hy)
            ctx.close_path()
            ctx.set_source_rgba(1, 1, 1, 0.06)
            ctx.fill()
        for _ in range(70):   # bubbles
            x, y, r = rng.uniform(0, W), rng.uniform(90, 650), rng.uniform(3, 10)
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.35)
            ctx.set_line_width(1.5)
            ctx.stroke()
        for i in range(16):   # seaweed
            x = 30 + i * 64 + rng.uniform(-20, 20)
            ctx.move_to(x, hy + 20)
            for k in range(6):
                ctx.line_to(x + (12 if k % 2 else -12), hy - 40 - k * rng.uniform(35, 55))
            ctx.set_source_rgba(0.15, 0.55, 0.3, 0.7)
            ctx.set_line_width(9)
            ctx.stroke()
    elif kind == "indoor":
        # wallpaper dots and a shelf line
        for yy in range(30, hy, 46):
            for xx in range(20 + (yy // 46 % 2) * 23, W, 46):
                ctx.arc(xx, yy, 5, 0, 2 * math.pi)
                ctx.set_source_rgba(1, 1, 1, 0.35)
                ctx.fill()
        for sy in (250,):
            ctx.rectangle(0, sy, W, 14)
            ctx.set_source_rgba(*d.darker(d.rgb(gr_t), 0.1))
            ctx.fill()
        # window
        ctx.rectangle(700, 110, 220, 130)
        ctx.set_source_rgba(*d.rgb("#bfe6ff"))
        ctx.fill_preserve()
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.set_line_width(10)
        ctx.stroke()
        ctx.move_to(810, 110)
        ctx.line_to(810, 240)
        ctx.stroke()
    else:
        # sun or moon, clouds, hills
        night = scene == "night"
        ctx.arc(880, 120, 55, 0, 2 * math.pi)
        ctx.set_source_rgba(*(d.rgb("#fff3b0") if night else d.rgb("#ffd93b")))
        ctx.fill()
        if night:
            for _ in range(90):
                ctx.arc(rng.uniform(0, W), rng.uniform(0, hy - 40), rng.uniform(0.8, 2), 0, 2 * math.pi)
                ctx.set_source_rgba(1, 1, 0.9, 0.8)
                ctx.fill()
        for _ in range(5):
            cx, cy = rng.uniform(60, 960), rng.uniform(110, 260)
            for k in range(4):
                ctx.new_sub_path()
                ctx.arc(cx + k * 34 - 50, cy + (k % 2) * -14, 32 + (k % 2) * 10, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.25 if night else 0.8)
            ctx.fill()
        for layer, shade in ((0, 0.25), (1, 0.0)):
            ctx.move_to(0, H)
            base = hy - 40 + layer * 50
            for x in range(0, W + 40, 40):
                ctx.line_to(x, base - 45 * math.sin(x / 160 + layer * 2 + rng.uniform(0, 0.2)))
            ctx.line_to(W, H)
            ctx.close_path()
            c = d.lighter(d.rgb(gr_t), shade)
            ctx.set_source_rgba(*c)
            ctx.fill()
    # ground
    if kind in ("outdoor", "indoor", "sea", "pond", "space"):
        top = hy + (60 if kind == "outdoor" else 0)
        if kind == "sea":
            top = hy
        d.vgrad(ctx, top, H, d.rgb(gr_t), d.rgb(gr_b))
        if kind == "outdoor":
            ctx.move_to(0, top)
            for x in range(0, W + 40, 40):
                ctx.line_to(x, top - 18 * math.sin(x / 90))
            ctx.line_to(W, H)
            ctx.line_to(0, H)
            ctx.close_path()
        else:
            ctx.rectangle(0, top, W, H - top)
        ctx.fill()
        if kind == "indoor":
            for x in range(0, W, 96):   # floor boards
                ctx.move_to(x, top)
                ctx.line_to(x - 40, H)
            ctx.set_source_rgba(0, 0, 0, 0.12)
            ctx.set_line_width(3)
            ctx.stroke()
    if kind == "pond":
        ctx.save()
        ctx.translate(520, 560)
        ctx.scale(420, 150)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(*d.rgb("#4fa6d8"))
        ctx.fill()
    # tufts, so the ground is busy too
    for _ in range(150):
        x, y = rng.uniform(0, W), rng.uniform(hy + 10, 676)
        ctx.move_to(x, y)
        ctx.line_to(x + rng.uniform(-8, 8), y - rng.uniform(8, 18))
        ctx.set_source_rgba(0, 0, 0, 0.12)
        ctx.set_line_width(2)
        ctx.stroke()
    return d.to_pil(s)


def hidden_objects(level):
    return THEMES[level]["objects"][:OBJECT_COUNTS[level]]


def distractor_pool(level):
    """Stamps that may crowd a level's background: none of the same kind as any of
    its hidden objects, so that "find the sheep" has one sheep to find."""
    t = THEMES[level]
    n = OBJECT_COUNTS[level]
    hidden = {kind(s) for s in hidden_objects(level)}
    pool = t["objects"][n:] + t["extras"]
    for other in BORROW[level]:
        pool += THEMES[other]["objects"] + THEMES[other]["extras"]
    seen = []
    for p in pool:
        if kind(p) not in hidden and p not in seen:
            seen.append(p)
    return seen


def crowd_places(rng, count=52):
    """Jittered grid over the play field, clear of the calm strips at the
    bottom (y < 90) and under the top bar."""
    cols, rows = 10, 6
    cells = [(c, r) for r in range(rows) for c in range(cols)]
    rng.shuffle(cells)
    out = []
    for c, r in cells[:count]:
        x = 52 + c * (920 / (cols - 1)) + rng.uniform(-30, 30)
        y = 150 + r * (470 / (rows - 1)) + rng.uniform(-22, 22)
        out.append((x, y))
    return out


def object_long_side(img):
    a = max(img.size) / min(img.size)
    return int(max(70, min(116, round(84 * math.sqrt(a)))))


GLOW_PAD = 4


def luma(img, mask=None):
    r, g, b = ImageStat.Stat(img.convert("RGB"), mask).mean
    return 0.299 * r + 0.587 * g + 0.114 * b


def hard_to_see(img, bg, cx, cy):
    """A dark stamp on a dark patch of scene (centre in picture pixels)."""
    a = img.getchannel("A").point(lambda v: 255 if v > 100 else 0)
    if not a.getbbox():
        return False
    x0, y0 = int(cx - img.width / 2), int(cy - img.height / 2)
    patch = bg.crop((max(0, x0), max(0, y0), min(W, x0 + img.width), min(H, y0 + img.height)))
    if patch.width < 4 or patch.height < 4:
        return False
    fg = luma(img, a)
    return fg < 95 and abs(fg - luma(patch)) < 75


def with_glow(img, pad=GLOW_PAD):
    """The stamp on a soft light halo, so that it reads on a dark scene."""
    out = Image.new("RGBA", (img.width + 2 * pad, img.height + 2 * pad), (0, 0, 0, 0))
    a = Image.new("L", out.size, 0)
    a.paste(img.getchannel("A"), (pad, pad))
    halo = a.filter(ImageFilter.MaxFilter(2 * pad - 1)).filter(ImageFilter.GaussianBlur(pad / 2))
    light = Image.new("RGBA", out.size, (255, 244, 190, 0))
    light.putalpha(halo.point(lambda v: min(255, v * 230 // 255 * 3 // 2)))
    out.alpha_composite(light)
    out.alpha_composite(img, (pad, pad))
    return out


def drawn_object(stamp, long_side, bg, x, y):
    """The stamp at `long_side`, with a light halo on a dark patch of scene;
    trimmed to its visible pixels."""
    img = stamps.fit(stamps.load(stamp), long_side)
    if bg is not None and hard_to_see(img, bg, x, H - y):
        img = with_glow(stamps.fit(stamps.load(stamp), max(8, long_side - 2 * GLOW_PAD)))
    box = img.getchannel("A").getbbox()
    return img.crop(box) if box else img


def object_room(x, y):
    """The span (design units) an object centred near (x, y) may cover: within the
    largest picture centred there and inside the play field."""
    return (math.ceil(max(PLAY_LEFT, x - MAX_HALF)), math.floor(min(PLAY_RIGHT, x + MAX_HALF)),
            math.ceil(max(PLAY_BOTTOM, y - MAX_HALF)), math.floor(min(PLAY_TOP, y + MAX_HALF)))


def object_picture(stamp, x, y, bg=None):
    """A hidden object: the picture is centred on its place, longer side 56..120
    and at least 48 x 48 so that it is a fair touch target. The drawing inside it
    stays in the play field: near an edge or the top bar it is drawn smaller and
    off the picture's centre, towards the open side, and the picture grows round
    it so that its box still covers all of it. A dark object on a dark part of
    the scene gets a light halo."""
    x0, x1, y0, y1 = object_room(x, y)
    long_side = object_long_side(stamps.load(stamp))
    while True:
        img = drawn_object(stamp, long_side, bg, x, y)
        if (img.width <= x1 - x0 and img.height <= y1 - y0) or long_side <= 24:
            break
        f = min((x1 - x0) / img.width, (y1 - y0) / img.height)
        long_side -= max(1, int(long_side * (1 - f)))
    # the drawing's left and bottom edges (whole design units, since the picture's
    # edges are whole), as near centred on the place as the room allows
    left = min(max(round(x - img.width / 2), x0), x1 - img.width)
    bottom = min(max(round(y - img.height / 2), y0), y1 - img.height)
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
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    # picture pixels: the picture's left edge is at x - w / 2, its top at y + h / 2
    out.alpha_composite(img, (int(round(left - (x - w / 2))), int(round((y + h / 2) - (bottom + img.height)))))
    return out


def panel_picture(stamp):
    img = stamps.load(stamp)
    s = min(64 / img.width, 54 / img.height)
    img = img.resize((max(1, round(img.width * s)), max(1, round(img.height * s))), Image.LANCZOS)
    out = Image.new("RGBA", (PANEL_W, PANEL_H), (0, 0, 0, 0))
    out.alpha_composite(img, ((PANEL_W - img.width) // 2, (PANEL_H - img.height) // 2))
    return out


def make_level(args):
    """Pool task: background, objects and panel pictures of one level."""
    level, out_dir = args
    rng = random.Random(1000 + level)
    t = THEMES[level]
    bg = draw_scene(t["scene"], rng)
    pool = distractor_pool(level)
    rng.shuffle(pool)
    for i, (x, y) in enumerate(crowd_places(rng)):
        st = stamps.load(pool[i % len(pool)])
        long_side = rng.randint(62, 104)
        img = stamps.fit(st, long_side)
        if rng.random() < 0.5:
            img = img.transpose(Image.FLIP_LEFT_RIGHT)
        img = img.rotate(rng.uniform(-18, 18), resample=Image.BICUBIC, expand=True)
        if hard_to_see(img, bg, x, y):
            img = with_glow(img)   # the crowd reads as well as the hidden objects
        d.paste_centre(bg, img, x, y)
    bg.convert("RGB").save(os.path.join(out_dir, f"Hb_Background{level}.png"), optimize=False,
                           compress_level=9)
    for i, (x, y) in enumerate(OBJECT_PLACES[level], start=1):
        stamp = t["objects"][i - 1]
        d.save(object_picture(stamp, x, y, bg), os.path.join(out_dir, f"HbObject_Item{level}_Number{i}.png"))
        d.save(panel_picture(stamp), os.path.join(out_dir, f"HbPanel_Item{level}_Number{i}.png"))
    return level
