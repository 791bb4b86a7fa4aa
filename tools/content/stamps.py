"""Drawings: finding them, rendering them once into a small cache, loading them
trimmed to their visible pixels, and the sticker edge every drawing gets.

A drawing is named "oc/<path>" (openclipart-svg) or "tp/<path>" (Tux Paint's
stamps). SVGs are rendered from vector at twice the largest size they are used
at, then scaled down, so no drawing is ever scaled up.
"""

import math
import os
import subprocess
from io import BytesIO

from PIL import Image, ImageFilter

from . import mends
from .sources import MissingSource, drawing_path

CACHE_SIDE = 256      # longest side kept for objects and distractors
BIG_SIDE = 520        # longest side kept for puzzle pictures

RIM = 3               # white sticker edge, pixels
SHADOW_BLUR = 2
SHADOW_DROP = 2


def stamp_file(name):
    """The file a drawing is rendered from: its package's file, or the mended copy."""
    path, package = drawing_path(name)
    if not os.path.exists(path):
        raise MissingSource(package, path)
    return mends.mended_file(name) if mends.is_mended(name) else path


def cache_name(name, side):
    return name.replace("/", "__") + f"@{side}.png"


def render_to_cache(args):
    """Pool task: render one drawing at most `side` pixels on its longer side."""
    name, side, cache_dir = args
    src = stamp_file(name)
    if src.endswith(".svg"):
        # a first pass finds the drawing's shape, the second renders it so that its
        # visible part, not its page, is twice `side` on its longer side
        img = _render_plan(src, side)[1]
    else:
        img = Image.open(src).convert("RGBA")
    box = _visible_box(img)
    if box:
        img = img.crop(box)
    scale = side / max(img.size)
    if scale < 1:
        img = img.resize((max(1, round(img.width * scale)), max(1, round(img.height * scale))),
                         Image.LANCZOS)
    img.save(os.path.join(cache_dir, cache_name(name, side)))
    return name


def _render_plan(src, side):
    """For an SVG: the width rsvg renders it at for `side`, and that render."""
    probe = _rsvg(src, 512)
    box = _visible_box(probe) or (0, 0, probe.width, probe.height)
    longest = max(box[2] - box[0], box[3] - box[1]) or 1
    width = max(16, min(8192, int(probe.width * 2 * side / longest)))
    return width, _rsvg(src, width)


_matching = {}


def load_matching(name, long_side, like=CACHE_SIDE):
    """The drawing `long_side` pixels on its longer side, showing exactly the part of
    it that load(name, like) shows, rendered again from vector at the larger size. A
    render of its own would trim differently where a faint speck passes the
    visibility threshold at one size and not at another, and the two pictures would
    no longer match."""
    key = (name, long_side, like)
    if key not in _matching:
        src = stamp_file(name)
        if not src.endswith(".svg"):
            # a painted stamp has the pixels it has: all of them, trimmed as the cache's
            img = Image.open(src).convert("RGBA")
            box = _visible_box(img)
            _matching[key] = fit(img.crop(box) if box else img, long_side)
            return _matching[key]
        width, base = _render_plan(src, like)
        x0, y0, x1, y1 = _visible_box(base) or (0, 0, base.width, base.height)
        k = 2 * long_side / max(x1 - x0, y1 - y0)    # rendered at twice, then scaled down
        big = _rsvg(src, max(16, math.ceil(width * k)))
        f = big.width / width
        s = long_side / max(x1 - x0, y1 - y0)
        _matching[key] = big.resize((max(1, round((x1 - x0) * s)), max(1, round((y1 - y0) * s))),
                                    Image.LANCZOS, box=(x0 * f, y0 * f, min(big.width, x1 * f),
                                                                  min(big.height, y1 * f)))
    return _matching[key]


def _rsvg(path, width):
    out = subprocess.run(["rsvg-convert", "--width", str(width), "--keep-aspect-ratio", path],
                         check=True, capture_output=True).stdout
    return Image.open(BytesIO(out)).convert("RGBA")


def _visible_box(img):
    return img.getchannel("A").point(lambda a: 255 if a > 32 else 0).getbbox()


_loaded = {}


def load(name, side=CACHE_SIDE, cache_dir=None):
    """A cached drawing; one no list asked for up front is rendered now, into a
    file of its own so workers never write the same one."""
    key = (name, side)
    if key not in _loaded:
        cache = cache_dir or _CACHE[0]
        path = os.path.join(cache, cache_name(name, side))
        if not os.path.exists(path):
            private = os.path.join(cache, f"{os.getpid()}")
            os.makedirs(private, exist_ok=True)
            render_to_cache((name, side, private))
            path = os.path.join(private, cache_name(name, side))
        _loaded[key] = Image.open(path).copy()
    return _loaded[key]


_CACHE = [None]


def set_cache_dir(path):
    _CACHE[0] = path


def fit(img, long_side):
    """Scale a drawing so that its longer side is `long_side` pixels."""
    s = float(long_side) / max(img.size)
    return img.resize((max(1, round(img.width * s)), max(1, round(img.height * s))), Image.LANCZOS)


def sticker(img, rim=RIM, edge_colour=(255, 255, 255), scale=1):
    """The drawing cut out like a sticker: a thin white edge round its shape and a
    soft shadow below, so that drawings from different hands sit together and each
    reads on any scene. The result is larger than `img` by the edge and shadow.
    `scale` draws the shadow for a picture of that many pixels per design unit."""
    out = _sticker_canvas(img, rim, edge_colour, scale)
    box = _sticker_box(out)
    return out.crop(box) if box else out


def _sticker_box(canvas):
    return canvas.getchannel("A").point(lambda v: 255 if v > 8 else 0).getbbox()


def _sticker_canvas(img, rim, edge_colour, scale):
    """The sticker before it is trimmed: `img` at (pad, pad) on a canvas with room
    for the edge and shadow all round."""
    blur, drop = SHADOW_BLUR * scale, SHADOW_DROP * scale
    pad = rim + blur * 2 + drop
    w, h = img.width + 2 * pad, img.height + 2 * pad
    body = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    body.paste(img, (pad, pad))
    a = body.getchannel("A").point(lambda v: 255 if v > 60 else 0)
    edge = a.filter(ImageFilter.MaxFilter(2 * rim + 1)).filter(ImageFilter.GaussianBlur(0.6 * scale))
    shadow = Image.new("RGBA", (w, h), (40, 30, 20, 0))
    shadow.putalpha(edge.point(lambda v: v * 70 // 255))
    shadow = shadow.filter(ImageFilter.GaussianBlur(blur))
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.alpha_composite(shadow, (0, drop))
    white = Image.new("RGBA", (w, h), tuple(edge_colour) + (0,))
    white.putalpha(edge)
    out.alpha_composite(white)
    out.alpha_composite(body)
    return out


def sticker_at(name, long_side, side=CACHE_SIDE, rim=RIM, edge_colour=(255, 255, 255), scale=1):
    """A drawing as a sticker whose longer side, edge and shadow included, is about
    `long_side` pixels; at `scale` 2 everything is twice as large (`long_side` too)."""
    img = load(name, side)
    extra = 2 * (rim * scale + SHADOW_BLUR * scale) + SHADOW_DROP * scale
    return sticker(fit(img, max(4, long_side * scale - extra)), rim * scale, edge_colour, scale)


def _extra(rim, scale):
    return 2 * (rim * scale + SHADOW_BLUR * scale) + SHADOW_DROP * scale


def sharp_copy_aligned(name, small, long_side, rim=RIM, edge_colour=(255, 255, 255), like=CACHE_SIDE):
    """The sticker `small` (sticker_at(name, long_side, like, rim, edge_colour)) drawn
    again at twice the pixels, exactly twice its size and cut where it was cut, so
    that every line lands where it lies in `small`. Where load(name, like) is too
    small for twice the size, the drawing comes from load_matching."""
    img = load(name, like)
    one = _sticker_canvas(fit(img, max(4, long_side - _extra(rim, 1))), rim, edge_colour, 1)
    box = _sticker_box(one) or (0, 0, one.width, one.height)
    want = max(4, long_side * 2 - _extra(rim, 2))
    source = img if want <= max(img.size) else load_matching(name, want, like)
    two = _sticker_canvas(fit(source, want), rim * 2, edge_colour, 2)
    big = two.crop(tuple(2 * v for v in box))
    assert big.size == (2 * small.width, 2 * small.height), (name, small.size, big.size)
    return big
