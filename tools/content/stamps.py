"""Clipart stamps: finding them, rendering them once into a small cache, loading
them trimmed to their visible pixels."""

import os
import subprocess

from PIL import Image

from .sources import STAMP_ROOT, MissingSource

CACHE_SIDE = 256      # longest side kept for objects and distractors
BIG_SIDE = 520        # longest side kept for puzzle pictures


def stamp_file(name):
    """The PNG of a stamp if it has one, else its SVG."""
    for ext in (".png", ".svg"):
        path = os.path.join(STAMP_ROOT, name + ext)
        if os.path.exists(path):
            return path
    raise MissingSource("tuxpaint-stamps-default", os.path.join(STAMP_ROOT, name + ".png"))


def cache_name(name, side):
    return name.replace("/", "__") + f"@{side}.png"


def render_to_cache(args):
    """Pool task: render one stamp at most `side` pixels on its longer side."""
    name, side, cache_dir = args
    src = stamp_file(name)
    if src.endswith(".svg"):
        out = subprocess.run(["rsvg-convert", "--width", str(side * 2), "--keep-aspect-ratio",
                              src], check=True, capture_output=True).stdout
        from io import BytesIO
        img = Image.open(BytesIO(out))
    else:
        img = Image.open(src)
    img = img.convert("RGBA")
    box = img.getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox()
    if box:
        img = img.crop(box)
    scale = side / max(img.size)
    if scale < 1:
        img = img.resize((max(1, round(img.width * scale)), max(1, round(img.height * scale))),
                         Image.LANCZOS)
    img.save(os.path.join(cache_dir, cache_name(name, side)))
    return name


_loaded = {}


def load(name, side=CACHE_SIDE, cache_dir=None):
    """A cached stamp; one no list asked for up front (a puzzle sticker, say) is
    rendered now, into a file of its own so workers never write the same one."""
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
    """Scale a stamp so that its longer side is `long_side` pixels."""
    s = float(long_side) / max(img.size)
    return img.resize((max(1, round(img.width * s)), max(1, round(img.height * s))), Image.LANCZOS)
