"""The sticker album: its round button on the menu (a book), the paper page that lies
over a level's scene, the spot under each sticker, a faint silhouette of every hidden
thing made from its own sticker, and the soft knock a silhouette gives when tapped."""

import math
import os

import cairo
from PIL import Image, ImageFilter

from . import draw as d
from . import sounds, stamps
from .tables import OBJECT_COUNTS

BUTTON = "Hb_Album.png"
BOARD = "Album_Board.png"
SPOT = "Album_Spot.png"
KNOCK = "Album_Knock.mp3"
BUTTON_SIDE = 130
BOARD_SIZE = (720, 560)   # design units; the page's slots lie inside it
SPOT_SIDE = 150
PAPER = "#fff8e8"
EDGE = "#e8a23a"
SHADOW_INK = (92, 78, 128)   # the silhouette's colour, a soft violet grey
SHADOW_ALPHA = 0.45          # its opacity where the drawing is solid


def shadow_name(level, thing):
    return f"Album_Shadow_Item{level}_Number{thing}.png"


def sticker_name(level, thing):
    return f"HbObject_Item{level}_Number{thing}.png"


def things():
    return [(lv, i) for lv in sorted(OBJECT_COUNTS) for i in range(1, OBJECT_COUNTS[lv] + 1)]


def icon_book(ctx, cx, cy, r):
    """An open book seen from the front: two pages curving from the spine."""
    k = r * 0.56
    ctx.set_line_width(r * 0.07)
    for side in (-1, 1):
        ctx.move_to(cx, cy - k * 0.55)
        ctx.curve_to(cx + side * k * 0.35, cy - k * 0.8, cx + side * k * 0.8, cy - k * 0.75, cx + side * k, cy - k * 0.6)
        ctx.line_to(cx + side * k, cy + k * 0.62)
        ctx.curve_to(cx + side * k * 0.8, cy + k * 0.5, cx + side * k * 0.35, cy + k * 0.55, cx, cy + k * 0.8)
        ctx.close_path()
        ctx.fill()
    # lines of the pages, in the button's colour showing through
    ctx.set_source_rgba(0, 0, 0, 0.22)
    ctx.set_line_width(r * 0.05)
    for side in (-1, 1):
        for row in range(3):
            y = cy - k * 0.25 + row * k * 0.3
            ctx.move_to(cx + side * k * 0.2, y)
            ctx.line_to(cx + side * k * 0.78, y - k * 0.06)
            ctx.stroke()
    ctx.move_to(cx, cy - k * 0.5)
    ctx.line_to(cx, cy + k * 0.75)
    ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 1)


def album_button(scale=1):
    return d.round_button(BUTTON_SIDE, d.rgb("#13a89e"), icon_book, scale=scale)


def page_board(scale=1):
    """The album's page: warm paper, almost opaque, so the level's scene shows only at
    the window's edges and faintly through it."""
    w, h = BOARD_SIZE
    pad = 10
    s, ctx = d.surface(w + 2 * pad, h + 2 * pad, scale)
    d.rounded_rect(ctx, pad + 2, pad + 6, w, h, 34)
    ctx.set_source_rgba(0, 0, 0, 0.16)
    ctx.fill()
    d.rounded_rect(ctx, pad, pad, w, h, 34)
    paper = cairo.LinearGradient(0, pad, 0, pad + h)
    paper.add_color_stop_rgba(0, *d.rgb(PAPER, 0.93))
    paper.add_color_stop_rgba(1, *d.rgb("#fbeed6", 0.93))
    ctx.set_source(paper)
    ctx.fill_preserve()
    ctx.set_source_rgba(*d.rgb(EDGE))
    ctx.set_line_width(8)
    ctx.stroke()
    d.rounded_rect(ctx, pad + 14, pad + 14, w - 28, h - 28, 24)
    ctx.set_source_rgba(*d.rgb(EDGE, 0.35))
    ctx.set_line_width(2)
    ctx.set_dash([10, 8])
    ctx.stroke()
    return d.to_pil(s)


def sticker_spot(scale=1):
    """The place a sticker goes: a soft round hollow in the paper."""
    side = SPOT_SIDE
    s, ctx = d.surface(side, side, scale)
    c = side / 2
    g = cairo.RadialGradient(c, c, c * 0.2, c, c, c - 3)
    g.add_color_stop_rgba(0, *d.rgb("#f3e3c4", 0.9))
    g.add_color_stop_rgba(1, *d.rgb("#ead2a6", 0.9))
    ctx.arc(c, c, c - 4, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*d.rgb(EDGE, 0.45))
    ctx.set_line_width(2.5)
    ctx.set_dash([7, 6])
    ctx.stroke()
    return d.to_pil(s)


def silhouette(sticker, scale=1):
    """The drawing's own shape inside its sticker (the white edge and the shadow taken
    off again), filled flat in one faint colour: a palette picture whose entry k is
    that colour at opacity k, so it stays small."""
    solid = sticker.convert("RGBA").getchannel("A").point(lambda a: 255 if a > 160 else 0)
    body = solid.filter(ImageFilter.MinFilter(2 * stamps.RIM * scale + 1))
    body = body.filter(ImageFilter.GaussianBlur(0.7 * scale))
    shade = body.point(lambda a: int(a * SHADOW_ALPHA)).convert("P")
    shade.putpalette(list(SHADOW_INK) * 256)
    shade.info["transparency"] = bytes(range(256))
    return shade


def save_silhouette(img, path):
    img.save(path, format="PNG", optimize=False, compress_level=9, transparency=img.info["transparency"])


def knock(tmp, out):
    """Two soft low taps on wood, gentle enough to say "not yet" without scolding."""
    a = sounds.tone(tmp, "knock_a.wav", 0.07, "sine", 196, 0.06)
    b = sounds.tone(tmp, "knock_b.wav", 0.09, "sine", 165, 0.08)
    gap = os.path.join(tmp, "knock_gap.wav")
    sounds.run(["sox", "-R", "-D", "-n", "-r", str(sounds.RATE), "-c", "1", "-b", "16", gap, "trim", "0", "0.06"])
    joined = os.path.join(tmp, "knock_cat.wav")
    sounds.run(["sox", "-R", "-D", a, gap, b, joined, "lowpass", "900"])
    sounds.effect(joined, os.path.join(out, KNOCK), (0.0, 0.05))


def sharp_names():
    """The album's pictures with a double-density copy in res/2x (all of them)."""
    return [BUTTON, BOARD, SPOT] + [shadow_name(lv, i) for lv, i in things()]


def make_album(args):
    """Pool task, after the levels' stickers exist: every album picture at both
    densities (PNG: the web build draws them too) and the knock."""
    res, tmp = args
    sharp = os.path.join(res, d.SHARP_FOLDER)
    os.makedirs(sharp, exist_ok=True)
    for name, draw in ((BUTTON, album_button), (BOARD, page_board), (SPOT, sticker_spot)):
        d.save(draw(1), os.path.join(res, name))
        d.save(draw(2), os.path.join(sharp, name))
    for lv, i in things():
        for folder, scale in ((res, 1), (sharp, 2)):
            with Image.open(os.path.join(folder, sticker_name(lv, i))) as sticker:
                save_silhouette(silhouette(sticker, scale), os.path.join(folder, shadow_name(lv, i)))
    work = os.path.join(tmp, "album")
    os.makedirs(work, exist_ok=True)
    knock(work, res)
    return "album"
