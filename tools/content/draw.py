"""Drawing helpers: cairo for smooth shapes, PIL for lettering and compositing."""

import math
import os
import subprocess
from io import BytesIO

import cairo
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from .sources import TEXT_FONT

CANVAS_W, CANVAS_H = 1024, 768


def surface(w, h, scale=1):
    """A cairo surface of w x h units at `scale` pixels a unit (2: twice the pixels),
    its context scaled so that every drawing keeps the coordinates of scale 1."""
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, round(w * scale), round(h * scale))
    ctx = cairo.Context(s)
    ctx.scale(scale, scale)
    return s, ctx


def to_pil(s):
    s.flush()
    return Image.frombuffer("RGBA", (s.get_width(), s.get_height()), bytes(s.get_data()),
                            "raw", "BGRa", s.get_stride(), 1).copy()


def rgb(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points=5, turn=-math.pi / 2):
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = turn + i * math.pi / points
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def vgrad(ctx, y0, y1, top, bottom):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *top)
    g.add_color_stop_rgba(1, *bottom)
    ctx.set_source(g)


def lighter(c, f):
    return tuple(min(1.0, v + (1 - v) * f) for v in c[:3]) + (c[3] if len(c) > 3 else 1.0,)


def darker(c, f):
    return tuple(v * (1 - f) for v in c[:3]) + (c[3] if len(c) > 3 else 1.0,)


def font(size):
    return ImageFont.truetype(TEXT_FONT, size)


def text(img, s, size, centre, fill=(255, 255, 255, 255), stroke=(60, 40, 20, 255), stroke_w=None, scale=1):
    """Lettering centred on `centre`, in the pixels of the picture drawn at scale 1 (y
    down); `scale` draws it on a picture of that many times the pixels."""
    d = ImageDraw.Draw(img)
    sw = max(2, size // 12) if stroke_w is None else stroke_w
    d.text((centre[0] * scale, centre[1] * scale), s, font=font(round(size * scale)), fill=fill, anchor="mm",
           stroke_width=round(sw * scale), stroke_fill=stroke)
    return img


def text_fit(img, s, max_w, size, centre, **kw):
    """Lettering that shrinks to fit max_w; the size is chosen at scale 1, so every
    scale draws the same lettering."""
    while size > 10 and font(size).getlength(s) > max_w:
        size -= 2
    return text(img, s, size, centre, **kw)


def drop_shadow(img, offset=(0, 4), blur=4, alpha=90):
    """The picture over a soft shadow of itself, on a canvas of the same size."""
    a = img.getchannel("A").point(lambda v: v * alpha // 255)
    sh = Image.new("RGBA", img.size, (0, 0, 0, 0))
    sh.putalpha(a)
    sh = sh.filter(ImageFilter.GaussianBlur(blur))
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.alpha_composite(sh, (offset[0], offset[1]) if offset[0] >= 0 and offset[1] >= 0 else (0, 0))
    out.alpha_composite(img)
    return out


def round_button(size, colour, icon, margin=6, scale=1):
    """A glossy round button with a white icon drawn by `icon(ctx, cx, cy, r)`;
    `scale` 2 draws the same button at twice the pixels."""
    s, ctx = surface(size, size, scale)
    c = size / 2
    r = c - margin
    ctx.arc(c, c + 3, r, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 0.28)
    ctx.fill()
    ctx.arc(c, c, r, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ctx.arc(c, c, r - size * 0.045, 0, 2 * math.pi)
    g = cairo.RadialGradient(c - r * 0.3, c - r * 0.4, r * 0.1, c, c, r)
    g.add_color_stop_rgba(0, *lighter(colour, 0.45))
    g.add_color_stop_rgba(1, *darker(colour, 0.15))
    ctx.set_source(g)
    ctx.fill()
    # gloss
    ctx.save()
    ctx.translate(c, c - r * 0.45)
    ctx.scale(r * 0.62, r * 0.3)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.28)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    icon(ctx, c, c, r)
    return to_pil(s)


# Icons, drawn in the current (white) colour inside a circle of radius r.

def icon_play(ctx, cx, cy, r):
    k = r * 0.5
    ctx.move_to(cx - k * 0.7, cy - k)
    ctx.line_to(cx + k * 1.05, cy)
    ctx.line_to(cx - k * 0.7, cy + k)
    ctx.close_path()
    ctx.set_line_width(r * 0.12)
    ctx.stroke_preserve()
    ctx.fill()


def icon_pause(ctx, cx, cy, r):
    w, h = r * 0.22, r * 0.95
    for dx in (-r * 0.22, r * 0.22):
        rounded_rect(ctx, cx + dx - w / 2, cy - h / 2, w, h, w * 0.4)
        ctx.fill()


def _speaker(ctx, cx, cy, r):
    k = r * 0.42
    ctx.move_to(cx - k * 1.1, cy - k * 0.45)
    ctx.line_to(cx - k * 0.45, cy - k * 0.45)
    ctx.line_to(cx + k * 0.3, cy - k * 1.05)
    ctx.line_to(cx + k * 0.3, cy + k * 1.05)
    ctx.line_to(cx - k * 0.45, cy + k * 0.45)
    ctx.line_to(cx - k * 1.1, cy + k * 0.45)
    ctx.close_path()
    ctx.set_line_width(r * 0.08)
    ctx.stroke_preserve()
    ctx.fill()


def icon_sound_on(ctx, cx, cy, r):
    _speaker(ctx, cx - r * 0.12, cy, r)
    ctx.set_line_width(r * 0.1)
    for rr in (r * 0.32, r * 0.55):
        ctx.new_sub_path()
        ctx.arc(cx + r * 0.1, cy, rr, -0.8, 0.8)
        ctx.stroke()


def icon_sound_off(ctx, cx, cy, r):
    _speaker(ctx, cx - r * 0.2, cy, r)
    ctx.set_line_width(r * 0.12)
    k = r * 0.2
    x0 = cx + r * 0.38
    ctx.move_to(x0 - k, cy - k)
    ctx.line_to(x0 + k, cy + k)
    ctx.move_to(x0 + k, cy - k)
    ctx.line_to(x0 - k, cy + k)
    ctx.stroke()


def icon_share(ctx, cx, cy, r):
    pts = [(cx + r * 0.35, cy - r * 0.42), (cx - r * 0.38, cy), (cx + r * 0.35, cy + r * 0.42)]
    ctx.set_line_width(r * 0.1)
    ctx.move_to(*pts[0])
    ctx.line_to(*pts[1])
    ctx.line_to(*pts[2])
    ctx.stroke()
    for x, y in pts:
        ctx.arc(x, y, r * 0.17, 0, 2 * math.pi)
        ctx.fill()


def icon_star(ctx, cx, cy, r):
    star_path(ctx, cx, cy + r * 0.04, r * 0.58, r * 0.25)
    ctx.set_line_width(r * 0.08)
    ctx.stroke_preserve()
    ctx.fill()


def icon_home(ctx, cx, cy, r):
    k = r * 0.5
    ctx.set_line_width(r * 0.1)
    ctx.move_to(cx - k * 1.15, cy - k * 0.05)
    ctx.line_to(cx, cy - k * 1.1)
    ctx.line_to(cx + k * 1.15, cy - k * 0.05)
    ctx.stroke()
    ctx.rectangle(cx - k * 0.75, cy - k * 0.2, k * 1.5, k * 1.1)
    ctx.fill()
    ctx.set_source_rgba(0, 0, 0, 0.35)
    rounded_rect(ctx, cx - k * 0.22, cy + k * 0.3, k * 0.44, k * 0.6, k * 0.1)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1)


def icon_replay(ctx, cx, cy, r):
    ctx.set_line_width(r * 0.14)
    ctx.new_sub_path()
    ctx.arc(cx, cy, r * 0.42, -math.pi * 0.35, math.pi * 1.35)
    ctx.stroke()
    a = -math.pi * 0.35
    x, y = cx + r * 0.42 * math.cos(a), cy + r * 0.42 * math.sin(a)
    ctx.move_to(x + r * 0.26, y - r * 0.02)
    ctx.line_to(x - r * 0.08, y - r * 0.26)
    ctx.line_to(x - r * 0.04, y + r * 0.2)
    ctx.close_path()
    ctx.fill()


def icon_menu(ctx, cx, cy, r):
    s = r * 0.3
    g = r * 0.08
    for dx in (-1, 1):
        for dy in (-1, 1):
            rounded_rect(ctx, cx + dx * (s / 2 + g) - s / 2, cy + dy * (s / 2 + g) - s / 2, s, s, s * 0.22)
            ctx.fill()


def icon_close(ctx, cx, cy, r):
    k = r * 0.38
    ctx.set_line_width(r * 0.2)
    ctx.move_to(cx - k, cy - k)
    ctx.line_to(cx + k, cy + k)
    ctx.move_to(cx + k, cy - k)
    ctx.line_to(cx - k, cy + k)
    ctx.stroke()


def icon_none(ctx, cx, cy, r):
    pass


def save(img, path):
    """PNG without time or text chunks, so the same picture gives the same bytes."""
    img.save(path, format="PNG", optimize=False, compress_level=9)


def quantised_png(img):
    """PNG bytes of at most 256 colours (pngquant): a large cartoon picture at a third
    of its bytes with no loss a player sees. One thread, because pngquant's threads may
    pick a different palette, and the same picture must give the same bytes."""
    raw = BytesIO()
    img.save(raw, format="PNG", optimize=False, compress_level=1)
    env = dict(os.environ, OMP_NUM_THREADS="1")
    return subprocess.run(["pngquant", "256", "--strip", "--speed", "3", "-"], input=raw.getvalue(),
                          capture_output=True, env=env, check=True).stdout


def as_seen(png):
    """The picture that PNG bytes hold, as the game will draw it."""
    with Image.open(BytesIO(png)) as im:
        return im.convert("RGBA")


def save_quantised(img, path):
    write_bytes(quantised_png(img), path)


def write_bytes(data, path):
    with open(path, "wb") as f:
        f.write(data)


SHARP_FOLDER = "2x"   # the double-density copies, beside the ordinary pictures
SHARP_QUALITY = 85   # lossy WebP: at twice the pixels nothing a player sees, a quarter of a PNG's bytes


def sharp_path(out_dir, name):
    """Where the double-density copy of res/<name> (a PNG name) is written:
    res/2x/<name without .png>.webp. The game finds it for the PNG's name."""
    folder = os.path.join(out_dir, SHARP_FOLDER)
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, os.path.splitext(name)[0] + ".webp")


def save_sharp(img, out_dir, name):
    """The double-density copy of picture `name`, drawn at twice its pixels, as lossy
    WebP with its alpha kept exactly. One thread and fixed settings: same bytes every run."""
    img.save(sharp_path(out_dir, name), format="WEBP", quality=SHARP_QUALITY, method=4,
             alpha_quality=100, exact=False)


def paste_centre(dst, img, cx, cy):
    """Alpha-composite `img` with its centre at picture pixel (cx, cy)."""
    x = int(round(cx - img.width / 2))
    y = int(round(cy - img.height / 2))
    dst.alpha_composite(img, (x, y)) if 0 <= x and 0 <= y and x + img.width <= dst.width and \
        y + img.height <= dst.height else _paste_clip(dst, img, x, y)


def _paste_clip(dst, img, x, y):
    layer = Image.new("RGBA", dst.size, (0, 0, 0, 0))
    layer.paste(img, (x, y))
    dst.alpha_composite(layer)


def at_design(x, y, w, h):
    """Top-left picture pixel of a w x h picture centred at design point (x, y)."""
    return x - w / 2, CANVAS_H - y - h / 2
