"""Pictures that show a child the way without words: the hint button (a magnifying
glass with a badge for its count), the level map's pages (one picture-book page
holding its three scenes), the level buttons (each a window onto its level's scene),
the marks the map lays over them (lock, done), and the level-complete popup's calm
Menu, the glow behind its Play and the stars over its banner.

Everything here is drawn from the scenes and places it is given; it reads no files.
`make_guide_pictures(res)` is the pool task that writes the files, reading the
levels' finished backgrounds from res/.
"""

import math
import os

import cairo
from PIL import Image, ImageFilter

from . import draw as d
from .tables import LEVELS, PAGES

# Page pictures and their scenes, in picture pixels (y down). The three scenes sit as
# the level view's three buttons do: two side by side above, one centred below.
PAGE_SIZE = (680, 520)
PAGE_SCENE_SIZE = (236, 177)
PAGE_SCENES = [(196, 138), (500, 138), (348, 346)]
# Where the done mark sits on a page's scene: its upper right corner.
PAGE_DONE_OFFSET = (PAGE_SCENE_SIZE[0] / 2 - 14, -PAGE_SCENE_SIZE[1] / 2 + 14)

LEVEL_BUTTON_SIZE = (200, 200)
# Where the done mark sits on a level button (picture pixels): its upper left rim,
# opposite the lock's badge.
LEVEL_DONE_AT = (42, 44)

PLAY_GLOW_SIZE = (176, 176)
BANNER_STARS_SIZE = (420, 120)

INK = "#5b3a1e"
PAPER = "#fffaf0"


def _pil_rgba(hexstr, a=255):
    r, g, b, _ = d.rgb(hexstr)
    return (int(r * 255), int(g * 255), int(b * 255), a)


def _cover(scene, w, h):
    """The scene scaled to cover w x h and cut to it around its middle."""
    sw, sh = scene.size
    k = max(w / sw, h / sh)
    img = scene.convert("RGBA").resize((max(w, round(sw * k)), max(h, round(sh * k))), Image.LANCZOS)
    x, y = (img.width - w) // 2, (img.height - h) // 2
    return img.crop((x, y, x + w, y + h))


def _mask(w, h, shape, scale=1):
    s, ctx = d.surface(w, h, scale)
    shape(ctx)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    return d.to_pil(s).getchannel("A")


# --- the hint button ---------------------------------------------------------------

def hint_button(panel, centre, badge_centre, badge_radius=17, scale=1):
    """Paints the hint button onto `panel` (a PIL picture, changed in place): a
    magnifying glass with a twinkle in its lens, and a round badge under the count
    label at `badge_centre`. Both points are picture pixels at scale 1, y down; `panel`
    is drawn at `scale`."""
    cx, cy = centre
    s, ctx = d.surface(panel.width / scale, panel.height / scale, scale)
    lx, ly, r = cx + 14, cy - 9, 21         # lens centre and radius
    ang = math.radians(45)                  # handle to the lower right
    hx0, hy0 = lx + (r + 4) * math.cos(ang), ly + (r + 4) * math.sin(ang)
    hx1, hy1 = lx + (r + 19) * math.cos(ang), ly + (r + 19) * math.sin(ang)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    # soft warm halo so the glass reads as something to press
    g = cairo.RadialGradient(lx, ly, r * 0.6, lx, ly, r + 18)
    g.add_color_stop_rgba(0, 1, 0.93, 0.45, 0.55)
    g.add_color_stop_rgba(1, 1, 0.93, 0.45, 0)
    ctx.arc(lx, ly, r + 18, 0, 2 * math.pi); ctx.set_source(g); ctx.fill()
    # sticker edge: white under everything
    ctx.move_to(hx0, hy0); ctx.line_to(hx1, hy1)
    ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(17); ctx.stroke()
    ctx.arc(lx, ly, r + 7, 0, 2 * math.pi); ctx.fill()
    # handle
    ctx.move_to(hx0, hy0); ctx.line_to(hx1, hy1)
    ctx.set_source_rgba(*d.rgb("#8b4a1c")); ctx.set_line_width(10); ctx.stroke()
    ctx.move_to(hx0 + 2, hy0); ctx.line_to(hx1 - 1, hy1 - 3)
    ctx.set_source_rgba(1, 1, 1, 0.35); ctx.set_line_width(3); ctx.stroke()
    # lens: pale blue glass in a golden rim
    lg = cairo.RadialGradient(lx - 8, ly - 8, 2, lx, ly, r)
    lg.add_color_stop_rgba(0, 0.93, 0.98, 1, 1)
    lg.add_color_stop_rgba(1, 0.62, 0.84, 0.98, 1)
    ctx.arc(lx, ly, r, 0, 2 * math.pi); ctx.set_source(lg); ctx.fill()
    ctx.arc(lx, ly, r, 0, 2 * math.pi)
    ctx.set_source_rgba(*d.rgb("#f2b632")); ctx.set_line_width(6); ctx.stroke()
    ctx.arc(lx, ly, r + 3, 0, 2 * math.pi)
    ctx.set_source_rgba(*d.rgb("#b37a00")); ctx.set_line_width(1.5); ctx.stroke()
    # a twinkle in the glass: what the glass finds
    d.star_path(ctx, lx + 2, ly + 1, 11, 4.5)
    ctx.set_source_rgba(*d.rgb("#ffc400")); ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(1.5); ctx.stroke()
    ctx.arc(lx - 9, ly - 9, 6, math.pi * 1.05, math.pi * 1.6)
    ctx.set_source_rgba(1, 1, 1, 0.95); ctx.set_line_width(3); ctx.stroke()
    # the badge for the count: a red disc in a white ring, with a shadow
    bx, by = badge_centre
    ctx.arc(bx + 1, by + 2.5, badge_radius + 2, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.3); ctx.fill()
    ctx.arc(bx, by, badge_radius + 2, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    ctx.arc(bx, by, badge_radius - 1, 0, 2 * math.pi)
    d.vgrad(ctx, by - badge_radius, by + badge_radius, d.rgb("#ff5a6e"), d.rgb("#c81e3a"))
    ctx.fill()
    panel.alpha_composite(d.to_pil(s))
    return panel


# --- the level map -----------------------------------------------------------------

def _scene_plate(scene, w, h, radius=14, scale=1):
    """A scene as printed in a book: the picture in a thin ink line on a white mat."""
    pad = 6
    s, ctx = d.surface(w + 2 * pad, h + 2 * pad, scale)
    d.rounded_rect(ctx, 0.5, 0.5, w + 2 * pad - 1, h + 2 * pad - 1, radius + pad)
    ctx.set_source_rgba(1, 1, 1, 1); ctx.fill_preserve()
    ctx.set_source_rgba(*d.rgb(INK, 0.35)); ctx.set_line_width(1.5); ctx.stroke()
    plate = d.to_pil(s)
    pic = _cover(scene, w * scale, h * scale)
    pic.putalpha(_mask(w, h, lambda c: d.rounded_rect(c, 0, 0, w, h, radius), scale))
    plate.alpha_composite(pic, (pad * scale, pad * scale))
    s, ctx = d.surface(w + 2 * pad, h + 2 * pad, scale)
    d.rounded_rect(ctx, pad, pad, w, h, radius)
    ctx.set_source_rgba(*d.rgb(INK, 0.8)); ctx.set_line_width(2.5); ctx.stroke()
    plate.alpha_composite(d.to_pil(s))
    return plate


def map_page(page, scenes, colour, scale=1):
    """One page of the map as a page of a picture book: paper on a coloured cover with
    the spine on the left, a ribbon bookmark, a curled corner to lift, the page's
    number at its foot and its three levels' `scenes` (PIL pictures, in level order)
    printed on it. No frame or number on a scene makes it look like a button of its
    own: the page is the one thing to open. `scale` 2 draws it at twice the pixels."""
    w, h = PAGE_SIZE
    col = d.rgb(colour)
    s, ctx = d.surface(w, h, scale)
    # cover, a little larger than the paper, with a soft shadow
    d.rounded_rect(ctx, 10, 16, w - 16, h - 20, 30)
    ctx.set_source_rgba(0, 0, 0, 0.22); ctx.fill()
    d.rounded_rect(ctx, 4, 6, w - 14, h - 18, 30)
    d.vgrad(ctx, 6, h - 12, d.lighter(col, 0.15), d.darker(col, 0.12)); ctx.fill()
    # page edges peeking out at the right and the foot: a stack of paper
    for k in (3, 2, 1):
        d.rounded_rect(ctx, 36, 18 + k, w - 52 + 2 * k, h - 44 + 2 * k, 18)
        ctx.set_source_rgba(*d.rgb("#efe3c8" if k % 2 else "#fbf3e0")); ctx.fill()
    # the paper
    px0, py0, pw, ph = 36, 18, w - 56, h - 48
    d.rounded_rect(ctx, px0, py0, pw, ph, 18)
    d.vgrad(ctx, py0, py0 + ph, d.rgb("#ffffff"), d.rgb(PAPER)); ctx.fill()
    # the spine: a shadow fold down the paper's left edge and stitches on the cover
    g = cairo.LinearGradient(px0, 0, px0 + 34, 0)
    g.add_color_stop_rgba(0, 0.45, 0.32, 0.18, 0.28)
    g.add_color_stop_rgba(1, 0.45, 0.32, 0.18, 0)
    ctx.rectangle(px0, py0 + 4, 34, ph - 8); ctx.set_source(g); ctx.fill()
    ctx.set_dash([10, 8])
    ctx.move_to(20, 30); ctx.line_to(20, h - 40)
    ctx.set_source_rgba(1, 1, 1, 0.7); ctx.set_line_width(3); ctx.stroke()
    ctx.set_dash([])
    img = d.to_pil(s)

    sw, sh = PAGE_SCENE_SIZE
    for (cx, cy), scene in zip(PAGE_SCENES, scenes):
        d.paste_centre(img, _scene_plate(scene, sw, sh, scale=scale), cx * scale, cy * scale)

    # little flourishes between the scenes, in the page's colour, as a book would have
    s, ctx = d.surface(w, h, scale)
    for x, y, r in ((110, 330, 12), (592, 330, 12), (80, 470, 8), (610, 466, 8)):
        d.star_path(ctx, x, y, r, r * 0.45)
        ctx.set_source_rgba(*col[:3], 0.55); ctx.fill()
    # ribbon bookmark hanging over the top edge
    rx = 342   # in the gap between the two upper scenes, clear of a done star
    ctx.move_to(rx, 0); ctx.line_to(rx + 28, 0); ctx.line_to(rx + 28, 78)
    ctx.line_to(rx + 14, 65); ctx.line_to(rx, 78); ctx.close_path()
    ctx.set_source_rgba(*d.rgb("#e6194b")); ctx.fill_preserve()
    ctx.set_source_rgba(*d.darker(d.rgb("#e6194b"), 0.3)); ctx.set_line_width(2); ctx.stroke()
    # the curled corner at the lower right: the fold and its shadow
    fx, fy, k = px0 + pw, py0 + ph, 58
    ctx.move_to(fx - k, fy); ctx.line_to(fx, fy - k); ctx.line_to(fx, fy); ctx.close_path()
    ctx.set_source_rgba(*col[:3], 1); ctx.fill()      # the cover shows where paper lifts
    ctx.move_to(fx - k, fy); ctx.curve_to(fx - k * 0.7, fy - k * 0.55, fx - k * 0.55, fy - k * 0.7, fx, fy - k)
    ctx.line_to(fx - k * 0.78, fy - k * 0.78); ctx.close_path()
    fg = cairo.LinearGradient(fx - k, fy - k, fx - k * 0.5, fy - k * 0.5)
    fg.add_color_stop_rgba(0, *d.rgb("#f4e6c4")); fg.add_color_stop_rgba(1, *d.rgb("#fffdf6"))
    ctx.set_source(fg); ctx.fill_preserve()
    ctx.set_source_rgba(*d.rgb(INK, 0.35)); ctx.set_line_width(1.5); ctx.stroke()
    # page number in a round tag at the foot of the page
    nx, ny = px0 + pw / 2, py0 + ph - 24
    ctx.arc(nx, ny + 2, 23, 0, 2 * math.pi); ctx.set_source_rgba(0, 0, 0, 0.18); ctx.fill()
    ctx.arc(nx, ny, 23, 0, 2 * math.pi); ctx.set_source_rgba(*col[:3], 1); ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(3); ctx.stroke()
    img.alpha_composite(d.to_pil(s))
    d.text(img, str(page), 30 * scale, (nx * scale, (ny - 1) * scale), fill=(255, 255, 255, 255),
           stroke=_pil_rgba("#000000", 90), stroke_w=2 * scale)
    return img


def _padlock(ctx, cx, cy, k):
    """A yellow padlock of height about 2.4 k centred at (cx, cy)."""
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.arc(cx, cy - 0.35 * k, 0.62 * k, math.pi, 0)
    ctx.line_to(cx + 0.62 * k, cy + 0.1 * k)
    ctx.move_to(cx - 0.62 * k, cy - 0.35 * k); ctx.line_to(cx - 0.62 * k, cy + 0.1 * k)
    ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(0.55 * k); ctx.stroke_preserve()
    ctx.set_source_rgba(*d.rgb("#8e99a8")); ctx.set_line_width(0.32 * k); ctx.stroke()
    d.rounded_rect(ctx, cx - k, cy - 0.05 * k, 2 * k, 1.5 * k, 0.35 * k)
    ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(0.22 * k); ctx.stroke_preserve()
    d.vgrad(ctx, cy, cy + 1.5 * k, d.rgb("#ffd34d"), d.rgb("#e0a200")); ctx.fill()
    ctx.arc(cx, cy + 0.58 * k, 0.2 * k, 0, 2 * math.pi)
    ctx.set_source_rgba(0.35, 0.25, 0.05, 1); ctx.fill()
    ctx.rectangle(cx - 0.09 * k, cy + 0.62 * k, 0.18 * k, 0.5 * k); ctx.fill()


def page_lock_mark(scale=1):
    """Laid over a locked level's scene on a page: a pale veil and a padlock."""
    w, h = PAGE_SCENE_SIZE
    s, ctx = d.surface(w, h, scale)
    d.rounded_rect(ctx, 0, 0, w, h, 14)
    ctx.set_source_rgba(0.93, 0.94, 0.97, 0.62); ctx.fill()
    ctx.arc(w / 2, h / 2, 40, 0, 2 * math.pi); ctx.set_source_rgba(0.3, 0.34, 0.42, 0.75); ctx.fill()
    _padlock(ctx, w / 2, h / 2 - 4, 19)
    return d.to_pil(s)


def done_mark(side=64, scale=1):
    """A finished level: a gold star on a green disc in a white ring."""
    s, ctx = d.surface(side, side, scale)
    c, r = side / 2, side / 2 - 3
    ctx.arc(c + 1, c + 2.5, r, 0, 2 * math.pi); ctx.set_source_rgba(0, 0, 0, 0.28); ctx.fill()
    ctx.arc(c, c, r, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    ctx.arc(c, c, r - side * 0.07, 0, 2 * math.pi)
    d.vgrad(ctx, c - r, c + r, d.rgb("#5fd068"), d.rgb("#249b35")); ctx.fill()
    d.star_path(ctx, c, c + side * 0.03, r * 0.72, r * 0.3)
    ctx.set_source_rgba(*d.rgb("#ffd700")); ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(side * 0.035); ctx.stroke()
    return d.to_pil(s)


def level_button(level, scene, colour, scale=1):
    """A level's button: a round window onto its scene in a white ring of the page's
    colour, with the level's number on a tag at its foot. `scale` 2 draws it at twice
    the pixels."""
    w, h = LEVEL_BUTTON_SIZE
    c = w / 2
    col = d.rgb(colour)
    s, ctx = d.surface(w, h, scale)
    ctx.arc(c, c + 5, c - 8, 0, 2 * math.pi); ctx.set_source_rgba(0, 0, 0, 0.25); ctx.fill()
    ctx.arc(c, c, c - 8, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    ctx.arc(c, c, c - 14, 0, 2 * math.pi); ctx.set_source_rgba(*col); ctx.fill()
    img = d.to_pil(s)
    inner = int(2 * (c - 22))
    pic = _cover(scene, inner * scale, inner * scale)
    pic.putalpha(_mask(inner, inner, lambda x: x.arc(inner / 2, inner / 2, inner / 2, 0, 2 * math.pi), scale))
    img.alpha_composite(pic, (int(c - inner / 2) * scale, int(c - inner / 2) * scale))
    s, ctx = d.surface(w, h, scale)
    ctx.arc(c, c, inner / 2 - 5, math.pi * 1.15, math.pi * 1.55)   # a glint on the glass
    ctx.set_source_rgba(1, 1, 1, 0.7); ctx.set_line_width(5)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND); ctx.stroke()
    d.rounded_rect(ctx, c - 34, h - 62, 68, 46, 22)
    ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    d.rounded_rect(ctx, c - 30, h - 58, 60, 38, 18)
    ctx.set_source_rgba(*col); ctx.fill()
    img.alpha_composite(d.to_pil(s))
    d.text(img, str(level), 34 * scale, (c * scale, (h - 40) * scale), fill=(255, 255, 255, 255),
           stroke=tuple(int(v * 255) for v in d.darker(col, 0.45)[:3]) + (255,), stroke_w=3 * scale)
    return img


# --- the level-complete popup ------------------------------------------------------

def calm_menu_button(side, icon, scale=1):
    """Menu drawn quietly beside Play: flat pale lilac, no gloss, the icon in a soft
    grey-violet, so the eye goes to Play first."""
    s, ctx = d.surface(side, side, scale)
    c = side / 2
    r = c - 8
    ctx.arc(c, c + 3, r, 0, 2 * math.pi); ctx.set_source_rgba(0, 0, 0, 0.12); ctx.fill()
    ctx.arc(c, c, r, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    ctx.arc(c, c, r - side * 0.05, 0, 2 * math.pi)
    ctx.set_source_rgba(*d.rgb("#e7def0")); ctx.fill()
    ctx.set_source_rgba(*d.rgb("#9c8bb0"))
    icon(ctx, c, c, r)
    return d.to_pil(s)


def play_glow(scale=1):
    """The soft light behind the level-complete popup's Play: warm gold fading out,
    with a clear ring where the button sits."""
    w, h = PLAY_GLOW_SIZE
    s, ctx = d.surface(w, h, scale)
    c = w / 2
    g = cairo.RadialGradient(c, c, 0, c, c, c)
    g.add_color_stop_rgba(0.0, 1.0, 0.95, 0.55, 0.95)
    g.add_color_stop_rgba(0.42, 1.0, 0.85, 0.25, 0.85)
    g.add_color_stop_rgba(0.7, 1.0, 0.8, 0.2, 0.35)
    g.add_color_stop_rgba(1.0, 1.0, 0.8, 0.2, 0.0)
    ctx.arc(c, c, c, 0, 2 * math.pi); ctx.set_source(g); ctx.fill()
    for k in range(12):   # faint rays
        a = k * math.pi / 6
        ctx.move_to(c + 40 * math.cos(a - 0.09), c + 40 * math.sin(a - 0.09))
        ctx.line_to(c + (c - 4) * math.cos(a), c + (c - 4) * math.sin(a))
        ctx.line_to(c + 40 * math.cos(a + 0.09), c + 40 * math.sin(a + 0.09))
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 0.85, 0.35); ctx.fill()
    return d.to_pil(s).filter(ImageFilter.GaussianBlur(2 * scale))


def banner_stars(scale=1):
    """A small burst over the level-complete banner: a fan of gold stars, the middle
    one largest, with sparkles between them."""
    w, h = BANNER_STARS_SIZE
    s, ctx = d.surface(w, h, scale)
    stars = [(60, 84, 20, -0.35), (128, 50, 27, -0.15), (w / 2, 38, 36, 0.0),
             (w - 128, 50, 27, 0.15), (w - 60, 84, 20, 0.35)]
    for x, y, r, turn in stars:
        d.star_path(ctx, x + 1, y + 3, r, r * 0.45, turn=-math.pi / 2 + turn)
        ctx.set_source_rgba(0, 0, 0, 0.2); ctx.fill()
        d.star_path(ctx, x, y, r, r * 0.45, turn=-math.pi / 2 + turn)
        ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(5); ctx.stroke_preserve()
        g = cairo.RadialGradient(x - r * 0.3, y - r * 0.3, 1, x, y, r)
        g.add_color_stop_rgba(0, *d.rgb("#fff3a0")); g.add_color_stop_rgba(1, *d.rgb("#ffb300"))
        ctx.set_source(g); ctx.fill()
    for x, y, r in ((95, 30, 6), (w / 2 - 70, 18, 5), (w / 2 + 70, 18, 5), (w - 95, 30, 6),
                    (30, 50, 4), (w - 30, 50, 4), (w / 2 - 48, 92, 4), (w / 2 + 48, 92, 4)):
        d.star_path(ctx, x, y, r * 1.8, r * 0.5, points=4)
        ctx.set_source_rgba(1, 1, 1, 0.95); ctx.fill()
    return d.to_pil(s)


# --- the files -----------------------------------------------------------------------

def _finished_background(res, level, scale):
    """A level's finished background as the game draws it at `scale`."""
    path = os.path.join(res, f"Hb_Background{level}.png") if scale == 1 else d.sharp_path(res, f"Hb_Background{level}.png")
    with Image.open(path) as im:
        return im.convert("RGB")


def _save_at(scale, img, res, name):
    """A picture for the ordinary set (palette-quantised) or the double-density set."""
    if scale == 1:
        d.save_quantised(img, os.path.join(res, name))
    else:
        d.save_sharp(img, res, name)


# The marks, the glow and the stars are vector: each gets a double-density copy.
# (file, drawing at a scale, how its ordinary copy is saved)
SHARP_PICTURES = (("Level_PageLock.png", page_lock_mark, d.save),
                  ("Level_Done.png", lambda scale: done_mark(64, scale), d.save),
                  ("Hb_PlayGlow.png", play_glow, d.save_quantised),
                  ("Hb_PopupStars.png", banner_stars, d.save))


def make_guide_pictures(args):
    """Pool task: the level buttons, page pictures and their marks from the levels'
    finished backgrounds in `res`, and the popup's glow and stars (with double-density
    copies of the marks, glow and stars).
    `page_colour(page)` gives a page's colour."""
    res, page_colours = args
    for scale in (1, 2):
        scenes = {lv: _finished_background(res, lv, scale) for lv in LEVELS}
        for lv in LEVELS:
            _save_at(scale, level_button(lv, scenes[lv], page_colours[(lv - 1) // 3], scale),
                     res, f"LevelSub{lv}.png")
        for p in PAGES:
            _save_at(scale, map_page(p, [scenes[lv] for lv in range(3 * p - 2, 3 * p + 1) if lv in scenes], page_colours[p - 1], scale),
                     res, f"Level_Select{p}.png")
    for name, draw, save in SHARP_PICTURES:
        save(draw(1), os.path.join(res, name))
        d.save_sharp(draw(2), res, name)
    return "guide"
