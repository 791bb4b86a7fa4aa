"""The scene drawn behind each level's crowd: thirty of them, one per theme, each
with its own colours and the things that make the place (a barn and a fence for
the farmyard, shelves and tiles for the kitchen, rocks and seaweed for the sea
bed...). Picture pixels, y down, 1024 x 768; the top 90 rows lie under the top
bar's window and carry the level's frieze."""

import math

import cairo

from . import draw as d
from . import places

W, H = d.CANVAS_W, d.CANVAS_H
BAND = 90          # rows under the top bar


def rgba(ctx, hexstr, a=1.0):
    ctx.set_source_rgba(*d.rgb(hexstr, a))


def fill_rect(ctx, x, y, w, h, colour, a=1.0):
    ctx.rectangle(x, y, w, h)
    rgba(ctx, colour, a)
    ctx.fill()


def grad_rect(ctx, x, y, w, h, top, bottom):
    d.vgrad(ctx, y, y + h, d.rgb(top), d.rgb(bottom))
    ctx.rectangle(x, y, w, h)
    ctx.fill()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def cloud(ctx, cx, cy, s=1.0, a=0.9):
    for dx, dy, r in ((-40, 6, 26), (-12, -10, 34), (22, -4, 30), (48, 8, 22), (0, 12, 30)):
        ctx.new_sub_path()
        ctx.arc(cx + dx * s, cy + dy * s, r * s, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, a)
    ctx.fill()


def sun(ctx, cx, cy, r, colour="#ffd93b"):
    for k in range(12):
        a = k * math.pi / 6
        ctx.move_to(cx + math.cos(a) * r * 1.2, cy + math.sin(a) * r * 1.2)
        ctx.line_to(cx + math.cos(a) * r * 1.55, cy + math.sin(a) * r * 1.55)
    rgba(ctx, colour, 0.8)
    ctx.set_line_width(r * 0.16)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    rgba(ctx, colour)
    ctx.fill()


def hills(ctx, base, colour, amp=40, period=170, phase=0.0):
    ctx.move_to(0, H)
    for x in range(0, W + 33, 32):
        ctx.line_to(x, base - amp * math.sin(x / period + phase))
    ctx.line_to(W, H)
    ctx.close_path()
    rgba(ctx, colour)
    ctx.fill()


def sky(ctx, top, bottom, to=H):
    grad_rect(ctx, 0, 0, W, to, top, bottom)


def tufts(ctx, rng, y0, y1, colour="#000000", a=0.12, n=140):
    ctx.set_line_width(2)
    for _ in range(n):
        x, y = rng.uniform(0, W), rng.uniform(y0, y1)
        ctx.move_to(x, y)
        ctx.line_to(x + rng.uniform(-7, 7), y - rng.uniform(7, 16))
    rgba(ctx, colour, a)
    ctx.stroke()


def fence(ctx, y, colour="#ffffff", h=70, step=46, x0=0, x1=W):
    for x in range(int(x0), int(x1), step):
        ctx.move_to(x + 8, y + h)
        ctx.line_to(x + 8, y + 6)
        ctx.line_to(x + 16, y)
        ctx.line_to(x + 24, y + 6)
        ctx.line_to(x + 24, y + h)
        ctx.close_path()
    ctx.rectangle(x0, y + 18, x1 - x0, 10)
    ctx.rectangle(x0, y + 46, x1 - x0, 10)
    rgba(ctx, colour)
    ctx.fill_preserve()
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.set_line_width(2)
    ctx.stroke()


def house(ctx, x, y, w, h, wall, roof, door="#7a4a2a"):
    fill_rect(ctx, x, y, w, h, wall)
    ctx.move_to(x - 14, y)
    ctx.line_to(x + w / 2, y - h * 0.6)
    ctx.line_to(x + w + 14, y)
    ctx.close_path()
    rgba(ctx, roof)
    ctx.fill()
    fill_rect(ctx, x + w * 0.4, y + h * 0.45, w * 0.2, h * 0.55, door)
    for wx in (x + w * 0.12, x + w * 0.68):
        fill_rect(ctx, wx, y + h * 0.2, w * 0.2, h * 0.22, "#bfe6ff")


def tree(ctx, x, y, s=1.0, leaf="#3f9a3a", trunk="#8a5a30"):
    fill_rect(ctx, x - 8 * s, y - 60 * s, 16 * s, 60 * s, trunk)
    for dx, dy, r in ((0, -95, 42), (-30, -70, 32), (30, -70, 32)):
        ctx.new_sub_path()
        ctx.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
    rgba(ctx, leaf)
    ctx.fill()


def fir(ctx, x, y, s=1.0, colour="#2f7d4a"):
    for k in range(3):
        w, top = (60 - k * 14) * s, y - (30 + k * 32) * s
        ctx.move_to(x - w, top + 40 * s)
        ctx.line_to(x, top - 24 * s)
        ctx.line_to(x + w, top + 40 * s)
        ctx.close_path()
    rgba(ctx, colour)
    ctx.fill()
    fill_rect(ctx, x - 7 * s, y - 12 * s, 14 * s, 16 * s, "#7a4a2a")


def wall_and_floor(ctx, wall_top, wall_bottom, floor_top, floor_bottom, horizon=500):
    grad_rect(ctx, 0, 0, W, horizon, wall_top, wall_bottom)
    grad_rect(ctx, 0, horizon, W, H - horizon, floor_top, floor_bottom)
    fill_rect(ctx, 0, horizon - 10, W, 12, "#ffffff", 0.55)


def stripes(ctx, y0, y1, colour, a=0.25, step=48, width=20, vertical=True):
    for x in range(0, W, step):
        ctx.rectangle(x, y0, width, y1 - y0) if vertical else ctx.rectangle(0, y0 + x, W, width)
    rgba(ctx, colour, a)
    ctx.fill()


def dots(ctx, y0, y1, colour, a=0.3, step=46, r=5):
    for yy in range(int(y0) + 20, int(y1), step):
        for xx in range(20 + (yy // step % 2) * (step // 2), W, step):
            ctx.arc(xx, yy, r, 0, 2 * math.pi)
            ctx.new_sub_path()
    rgba(ctx, colour, a)
    ctx.fill()


def tiles(ctx, y0, y1, colour, a=0.3, step=40):
    ctx.set_line_width(2)
    for x in range(0, W + 1, step):
        ctx.move_to(x, y0)
        ctx.line_to(x, y1)
    for y in range(int(y0), int(y1) + 1, step):
        ctx.move_to(0, y)
        ctx.line_to(W, y)
    rgba(ctx, colour, a)
    ctx.stroke()


def boards(ctx, y0, colour="#000000", a=0.12, step=90, slant=40):
    ctx.set_line_width(3)
    for x in range(-slant, W + slant, step):
        ctx.move_to(x, y0)
        ctx.line_to(x - slant, H)
    rgba(ctx, colour, a)
    ctx.stroke()


def shelf(ctx, x, y, w, colour="#a8703a"):
    fill_rect(ctx, x, y, w, 12, colour)
    fill_rect(ctx, x, y + 12, w, 5, "#000000", 0.15)


def window(ctx, x, y, w, h, view="#bfe6ff", frame="#ffffff"):
    fill_rect(ctx, x, y, w, h, view)
    cloud(ctx, x + w * 0.4, y + h * 0.35, 0.5)
    ctx.rectangle(x, y, w, h)
    ctx.move_to(x + w / 2, y)
    ctx.line_to(x + w / 2, y + h)
    ctx.move_to(x, y + h / 2)
    ctx.line_to(x + w, y + h / 2)
    rgba(ctx, frame)
    ctx.set_line_width(10)
    ctx.stroke()


def rug(ctx, cx, cy, rx, ry, colour, ring="#ffffff"):
    ellipse(ctx, cx, cy, rx, ry)
    rgba(ctx, colour)
    ctx.fill()
    ellipse(ctx, cx, cy, rx * 0.8, ry * 0.75)
    rgba(ctx, ring, 0.5)
    ctx.set_line_width(6)
    ctx.stroke()


def bunting(ctx, y, colours):
    ctx.move_to(0, y)
    ctx.curve_to(W / 3, y + 40, 2 * W / 3, y + 40, W, y)
    rgba(ctx, "#ffffff", 0.8)
    ctx.set_line_width(3)
    ctx.stroke()
    for k, x in enumerate(range(20, W, 56)):
        t = x / W
        yy = y + 53 * t * (1 - t) * 2
        ctx.move_to(x - 16, yy)
        ctx.line_to(x + 16, yy)
        ctx.line_to(x, yy + 34)
        ctx.close_path()
        rgba(ctx, colours[k % len(colours)])
        ctx.fill()


def stars(ctx, rng, n, y1=H, a=0.9):
    for _ in range(n):
        ctx.arc(rng.uniform(0, W), rng.uniform(0, y1), rng.uniform(0.8, 2.2), 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 0.9, rng.uniform(0.4, a))
        ctx.fill()


# --- the thirty scenes -------------------------------------------------------
# Each draws its places where places.LAYOUTS declares them: the horizon or the
# floor's edge on the layout's line, shelves on their rows.

def line_of(name):
    return places.LAYOUTS[name].line


def ground_rows(ctx, y0, y1, colour, a=0.12, n=7):
    """Soft rows across the ground, closer together further off."""
    for k in range(n):
        t = (k + 1) / (n + 1)
        y = y0 + (y1 - y0) * t * t
        ctx.rectangle(0, y, W, 2 + 6 * t)
    rgba(ctx, colour, a)
    ctx.fill()


def farmyard(ctx, rng):
    h = line_of("farmyard")
    sky(ctx, "#8fd3ff", "#e6f7ff", h + 10)
    sun(ctx, 900, 130, 26)
    cloud(ctx, 200, 130, 0.6)
    cloud(ctx, 560, 120, 0.5)
    hills(ctx, h - 8, "#a6dc7e", 14, 120)
    # the red barn far off on the horizon
    fill_rect(ctx, 660, h - 70, 150, 76, "#c8322d")
    ctx.move_to(648, h - 68); ctx.line_to(735, h - 118); ctx.line_to(822, h - 68); ctx.close_path()
    rgba(ctx, "#8e1f1c"); ctx.fill()
    fill_rect(ctx, 712, h - 40, 46, 46, "#ffffff")
    grad_rect(ctx, 0, h, W, H - h, "#a6da70", "#5e9e3c")
    fence(ctx, h - 30, "#ffffff", 36, 28, 0, 560)
    ellipse(ctx, 520, 560, 260, 70); rgba(ctx, "#c29a62"); ctx.fill()   # a muddy yard
    ctx.move_to(380, h); ctx.curve_to(420, 400, 300, 560, 180, H)     # a track to the barn
    ctx.line_to(330, H); ctx.curve_to(440, 560, 470, 400, 420, h); ctx.close_path()
    rgba(ctx, "#d9bf8a"); ctx.fill()
    ground_rows(ctx, h, H, "#2f6b22")
    tufts(ctx, rng, h + 20, 760)


def market(ctx, rng):
    h = line_of("market")
    sky(ctx, "#ffe3b3", "#fff7e6", 160)
    for k in range(0, W, 64):     # striped awning
        fill_rect(ctx, k, 150, 32, 60, "#e84a5f")
        fill_rect(ctx, k + 32, 150, 32, 60, "#ffffff")
    for k in range(0, W, 64):
        ctx.arc(k + 32, 210, 32, 0, math.pi)
        rgba(ctx, "#e84a5f" if (k // 64) % 2 == 0 else "#ffffff"); ctx.fill()
    fill_rect(ctx, 0, 150, W, 6, "#8e5a2c", 0.6)
    grad_rect(ctx, 0, h, W, H - h, "#e0b27a", "#9a6634")   # the stall's long table
    for y in (330, 440, 570):
        fill_rect(ctx, 0, y, W, 6, "#6b3f1c", 0.35)
    fill_rect(ctx, 0, h, W, 10, "#6b3f1c", 0.6)


def garden(ctx, rng):
    h = line_of("garden")
    sky(ctx, "#a3dcff", "#effaff", h + 10)
    sun(ctx, 140, 130, 24, "#ffe066")
    cloud(ctx, 720, 130, 0.5)
    fence(ctx, h - 34, "#f2e2c4", 40, 26)
    grad_rect(ctx, 0, h, W, H - h, "#8fd16c", "#4f9a3c")
    ctx.move_to(430, H); ctx.curve_to(470, 500, 520, 330, 500, h)    # a path to the gate
    ctx.line_to(540, h); ctx.curve_to(580, 330, 600, 520, 640, H); ctx.close_path()
    rgba(ctx, "#e9d3a6"); ctx.fill()
    for y0, y1 in ((h + 4, h + 30),):    # a flower bed along the fence
        for x in range(0, W, 18):
            ctx.arc(x + rng.uniform(-4, 4), rng.uniform(y0, y1), 5, 0, 2 * math.pi)
            rgba(ctx, rng.choice(["#ff6fa5", "#ffd93b", "#ffffff", "#b58cff"])); ctx.fill()
    for x0, y0 in ((60, 420), (700, 430)):   # two vegetable beds
        ctx.rectangle(x0, y0, 240, 110); rgba(ctx, "#8a5a30", 0.55); ctx.fill()
    tufts(ctx, rng, h + 30, 760, n=100)


def kitchen(ctx, rng):
    h = line_of("kitchen")
    wall_and_floor(ctx, "#fff1d6", "#ffe2b0", "#d9b48a", "#a8825a", h + 30)
    tiles(ctx, 320, h, "#c99a5a", 0.35, 38)
    for y in (150, 300):
        shelf(ctx, 40, y, 380)
        shelf(ctx, 600, y, 380)
    window(ctx, 440, 110, 140, 120)
    fill_rect(ctx, 0, h, W, 30, "#7b5b3a")          # worktop
    fill_rect(ctx, 0, h + 30, W, 4, "#000000", 0.2)
    tiles(ctx, h + 34, H, "#7a5230", 0.25, 64)


def street(ctx, rng):
    h = line_of("street")
    sky(ctx, "#8cc9f5", "#e3f4ff", h + 10)
    cloud(ctx, 300, 120, 0.5)
    cols = ["#f4a261", "#e9c46a", "#8ecae6", "#f28482", "#b5e48c"]
    for k, x in enumerate(range(-20, W, 90)):        # the far side of town
        hh = 40 + (k * 23) % 30
        house(ctx, x, h - hh, 74, hh, cols[k % len(cols)], "#7a3b2e")
    grad_rect(ctx, 0, h, W, H - h, "#d8d8d8", "#bcbcbc")   # pavements
    for y0, y1 in ((h + 60, h + 150), (h + 270, h + 400)):   # two roads
        grad_rect(ctx, 0, y0, W, y1 - y0, "#6b6b6b", "#555555")
        for x in range(0, W, 120):
            fill_rect(ctx, x + 20, (y0 + y1) / 2 - 4, 70, 8, "#ffffff", 0.9)
    for k in range(6):
        fill_rect(ctx, 470, h + 280 + k * 22, 80, 12, "#ffffff", 0.85)


def seabed(ctx, rng):
    h = line_of("seabed")
    sky(ctx, "#3bb0e0", "#0b4f86")
    for _ in range(10):   # light rays
        x = rng.uniform(0, W)
        ctx.move_to(x, 0); ctx.line_to(x + 60, 0); ctx.line_to(x - 120, h); ctx.line_to(x - 200, h)
        ctx.close_path(); ctx.set_source_rgba(1, 1, 1, 0.06); ctx.fill()
    hills(ctx, h, "#e8d49a", 10, 90)
    ground_rows(ctx, h, H, "#a88a4a", 0.2, 4)
    for x in (80, 930):      # rocks at the sides
        ellipse(ctx, x, h + 10, 90, 50); rgba(ctx, "#7c7f8a"); ctx.fill()
    for i in range(14):   # seaweed
        x = 30 + i * 72 + rng.uniform(-20, 20)
        ctx.move_to(x, h + 20)
        for k in range(5):
            ctx.line_to(x + (14 if k % 2 else -14), h - k * rng.uniform(30, 45))
        ctx.set_source_rgba(0.15, 0.6, 0.3, 0.75); ctx.set_line_width(10); ctx.stroke()
    for _ in range(60):   # bubbles
        x, y, r = rng.uniform(0, W), rng.uniform(90, h), rng.uniform(3, 9)
        ctx.arc(x, y, r, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.set_line_width(1.5); ctx.stroke()


def allotment(ctx, rng):
    h = line_of("allotment")
    sky(ctx, "#b8e2ff", "#f2fbff", h + 10)
    sun(ctx, 860, 125, 24)
    hills(ctx, h - 6, "#9fd27a", 10, 200)
    fill_rect(ctx, 60, h - 60, 90, 62, "#7fa3c8")   # a shed far off
    ctx.move_to(50, h - 58); ctx.line_to(105, h - 90); ctx.line_to(160, h - 58); ctx.close_path()
    rgba(ctx, "#4d6a8a"); ctx.fill()
    grad_rect(ctx, 0, h, W, H - h, "#9a6a3e", "#6e4624")
    y, k = h + 20, 0
    while y < H:   # rows of soil with green shoots, wider nearer
        gap = 24 + (y - h) * 0.14
        fill_rect(ctx, 0, y, W, gap * 0.35, "#5a3618", 0.6)
        for x in range(10 + (k % 2) * 20, W, 40):
            ctx.move_to(x, y + 4); ctx.line_to(x - 6, y - 10)
            ctx.move_to(x, y + 4); ctx.line_to(x + 6, y - 10)
        rgba(ctx, "#5fbf4a"); ctx.set_line_width(3); ctx.stroke()
        y += gap
        k += 1


def savanna(ctx, rng):
    h = line_of("savanna")
    sky(ctx, "#ffcf8a", "#fff0d0", h + 10)
    sun(ctx, 760, 150, 40, "#ff9e3b")
    hills(ctx, h - 4, "#e6c06a", 8, 220)
    for x, s in ((160, 0.6), (560, 0.45), (900, 0.55)):   # flat-topped trees far off
        fill_rect(ctx, x - 6 * s, h - 110 * s, 12 * s, 110 * s, "#7a5230")
        ellipse(ctx, x, h - 110 * s, 90 * s, 22 * s); rgba(ctx, "#6b8e23"); ctx.fill()
    grad_rect(ctx, 0, h, W, H - h, "#e2bd62", "#b0852f")
    ground_rows(ctx, h, H, "#7a5a20", 0.1)
    tufts(ctx, rng, h + 10, 760, "#7a5a20", 0.3)


def park(ctx, rng):
    h = line_of("park")
    sky(ctx, "#86c5f0", "#e0f3ff", h + 10)
    cloud(ctx, 180, 130, 0.6)
    for x in (60, 260, 780, 980):
        tree(ctx, x, h + 4, 0.6, "#4aa04a")
    grad_rect(ctx, 0, h, W, H - h, "#86d06a", "#4c9a3c")
    ellipse(ctx, 560, 470, 240, 70); rgba(ctx, "#5fb3e6"); ctx.fill()   # the pond
    ellipse(ctx, 560, 470, 240, 70); rgba(ctx, "#ffffff", 0.6); ctx.set_line_width(5); ctx.stroke()
    ctx.move_to(0, 640); ctx.curve_to(300, 580, 700, 700, W, 620)        # a path
    ctx.set_line_width(40); rgba(ctx, "#e9d3a6"); ctx.stroke()
    ctx.move_to(0, h + 60); ctx.curve_to(300, h + 30, 700, h + 90, W, h + 40)
    ctx.set_line_width(18); ctx.stroke()
    tufts(ctx, rng, h + 10, 760, n=90)


def space(ctx, rng):
    h = line_of("space")
    sky(ctx, "#0b0f33", "#2a1d5c")
    stars(ctx, rng, 260, h)
    for _ in range(5):
        x, y, r = rng.uniform(0, W), rng.uniform(120, h), rng.uniform(80, 180)
        g = cairo.RadialGradient(x, y, 0, x, y, r)
        g.add_color_stop_rgba(0, 0.6, 0.4, 0.9, 0.25)
        g.add_color_stop_rgba(1, 0.6, 0.4, 0.9, 0)
        ctx.set_source(g); ctx.arc(x, y, r, 0, 2 * math.pi); ctx.fill()
    ellipse(ctx, 512, h + 900, 1300, 900); rgba(ctx, "#9b93b8"); ctx.fill()   # the moon's ground
    for x, y, r in ((200, h + 120, 50), (640, h + 80, 34), (860, h + 180, 60), (420, h + 220, 40)):
        ellipse(ctx, x, y, r, r * 0.4); rgba(ctx, "#7d7599"); ctx.fill()


def meadow(ctx, rng):
    h = line_of("meadow")
    sky(ctx, "#ffd9a8", "#fff3dc", h + 10)          # an evening sky
    sun(ctx, 880, 150, 30, "#ff8a3b")
    hills(ctx, h - 6, "#b9c96a", 18, 90, 1.0)
    grad_rect(ctx, 0, h, W, H - h, "#c9d66a", "#7f9a32")     # long summer grass
    ctx.move_to(0, 430); ctx.curve_to(300, 380, 600, 520, W, 450)   # a stream
    ctx.line_to(W, 490); ctx.curve_to(600, 560, 300, 420, 0, 470); ctx.close_path()
    rgba(ctx, "#74b9e0"); ctx.fill()
    for _ in range(420):
        x, y = rng.uniform(0, W), rng.uniform(h + 10, 765)
        ctx.move_to(x, y); ctx.curve_to(x + 4, y - 10, x - 3, y - 18, x + rng.uniform(-6, 6), y - 30)
    rgba(ctx, "#4f6b1c", 0.4); ctx.set_line_width(2); ctx.stroke()


def toyroom(ctx, rng):
    h = line_of("toyroom")
    wall_and_floor(ctx, "#cfe8fb", "#b9dcf6", "#f2b880", "#d48f55", h)
    stripes(ctx, 0, h - 10, "#ffffff", 0.3, 60, 24)
    shelf(ctx, 60, 220, 300, "#e07a5f")
    shelf(ctx, 660, 180, 300, "#81b29a")
    window(ctx, 420, 110, 180, 140, "#ffe8a3")
    rug(ctx, 512, 560, 400, 120, "#f6bd60", "#ffffff")
    boards(ctx, h)


def snow(ctx, rng):
    h = line_of("snow")
    sky(ctx, "#a7c7e7", "#eef6ff", h + 10)
    for x in (100, 380, 700, 960):
        fir(ctx, x, h, 0.6, "#2f6d4f")
    hills(ctx, h, "#f4f8ff", 10, 160)
    grad_rect(ctx, 0, h + 4, W, H - h, "#f4f8ff", "#cddbee")
    ellipse(ctx, 300, 520, 200, 50); rgba(ctx, "#b9d7f2"); ctx.fill()   # a frozen pond
    for _ in range(160):     # falling snow
        ctx.arc(rng.uniform(0, W), rng.uniform(BAND, H), rng.uniform(1.5, 4), 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.85); ctx.fill()


def party(ctx, rng):
    h = line_of("party")
    wall_and_floor(ctx, "#ffd6e8", "#ffc2dc", "#b98a5e", "#8c6440", h + 60)
    dots(ctx, 100, h + 50, "#ffffff", 0.45, 52, 7)
    bunting(ctx, 110, ["#e63946", "#f4a261", "#2a9d8f", "#ffd93b", "#7b2cbf"])
    fill_rect(ctx, 200, 420, 620, 80, "#ffffff")              # a party table
    fill_rect(ctx, 200, 420, 620, 16, "#f28482")
    shelf(ctx, 30, 300, 270, "#ffffff")
    shelf(ctx, 724, 300, 276, "#ffffff")
    boards(ctx, h + 60)


def bedroom(ctx, rng):
    h = line_of("bedroom")
    wall_and_floor(ctx, "#e8e0ff", "#d6cbfa", "#c49a6c", "#9c7448", h + 50)
    stripes(ctx, 0, h + 40, "#ffffff", 0.25, 40, 10)
    fill_rect(ctx, 40, 160, 260, h + 50 - 160, "#b07d4f")         # a wardrobe
    fill_rect(ctx, 168, 170, 4, h + 30 - 170, "#6b4423")
    for x in (150, 190):
        ctx.arc(x, 330, 6, 0, 2 * math.pi); rgba(ctx, "#ffd166"); ctx.fill()
    fill_rect(ctx, 640, 360, 340, 120, "#ffffff")        # a bed
    fill_rect(ctx, 640, 330, 80, 60, "#ffafcc")
    fill_rect(ctx, 640, 420, 340, 60, "#a2d2ff")
    window(ctx, 380, 120, 170, 150, "#1d3557")
    rug(ctx, 500, 620, 300, 80, "#cdb4db")


def village(ctx, rng):
    h = line_of("village")
    sky(ctx, "#b5e2ff", "#f5fbff", h + 10)
    cloud(ctx, 260, 125, 0.6)
    hills(ctx, h - 10, "#9ccf7a", 22, 130, 2.0)
    grad_rect(ctx, 0, h, W, H - h, "#b7e08f", "#7fb85a")
    ctx.move_to(0, 470); ctx.curve_to(300, 420, 700, 520, W, 450)      # a cobbled lane
    ctx.line_to(W, 560); ctx.curve_to(700, 630, 300, 530, 0, 590); ctx.close_path()
    rgba(ctx, "#d8cbb0"); ctx.fill()
    for y in range(460, 600, 22):
        for x in range(((y // 22) % 2) * 20, W, 40):
            ellipse(ctx, x, y + 40 * math.sin(x / 300), 15, 8)
            ctx.new_sub_path()
    rgba(ctx, "#ffffff", 0.18); ctx.fill()
    ground_rows(ctx, h, H, "#3d6b2a", 0.08)


def breakfast(ctx, rng):
    h = line_of("breakfast")
    wall_and_floor(ctx, "#fff8e1", "#ffecb3", "#a1887f", "#795548", h)
    window(ctx, 380, 100, 260, 170, "#b3e5fc")
    for x in (330, 660):    # curtains
        fill_rect(ctx, x, 96, 40, 190, "#ef5350")
    fill_rect(ctx, 0, h, W, H - h, "#ffffff")          # tablecloth
    for x in range(0, W, 48):
        fill_rect(ctx, x, h, 24, H - h, "#e53935", 0.35)
    for y in range(int(h), H, 48):
        fill_rect(ctx, 0, y, W, 24, "#e53935", 0.35)


def forest(ctx, rng):
    h = line_of("forest")
    sky(ctx, "#bfe8d8", "#e8f7ef", h + 10)
    for k in range(16):
        x = k * 68 + rng.uniform(-20, 20)
        fir(ctx, x, h + 4, rng.uniform(0.6, 0.9), rng.choice(["#2e6b3f", "#3d7d4a", "#245a35"]))
    grad_rect(ctx, 0, h, W, H - h, "#6f9e4a", "#3f6b2c")
    ctx.move_to(440, h); ctx.curve_to(420, 400, 600, 500, 520, H)      # a path through the wood
    ctx.line_to(640, H); ctx.curve_to(700, 500, 480, 400, 470, h); ctx.close_path()
    rgba(ctx, "#a88a5a", 0.7); ctx.fill()
    for _ in range(80):   # fallen leaves
        ellipse(ctx, rng.uniform(0, W), rng.uniform(h + 10, 765), 6, 3)
        rgba(ctx, rng.choice(["#d98c2b", "#c0392b", "#e3b23c"]), 0.8); ctx.fill()


def sports(ctx, rng):
    h = line_of("sports")
    sky(ctx, "#7fc8ff", "#dff2ff", h)
    for k in range(3):    # the stand
        fill_rect(ctx, 0, 120 + k * 30, W, 28, ["#e63946", "#f1faee", "#457b9d"][k])
    grad_rect(ctx, 0, h, W, H - h, "#5cb85c", "#3e8e3e")
    for x in range(0, W, 128):
        fill_rect(ctx, x, h, 64, H - h, "#ffffff", 0.06)
    ctx.set_line_width(6); rgba(ctx, "#ffffff", 0.85)
    ctx.move_to(512, h); ctx.line_to(512, H); ctx.stroke()
    ctx.arc(512, 500, 110, 0, 2 * math.pi); ctx.stroke()
    ctx.rectangle(-10, 360, 150, 260); ctx.stroke()
    ctx.rectangle(884, 360, 150, 260); ctx.stroke()


def livingroom(ctx, rng):
    h = line_of("livingroom")
    wall_and_floor(ctx, "#e0f2e9", "#c7e6d5", "#d7b899", "#b08d6e", h)
    dots(ctx, 90, h - 10, "#8fbfa8", 0.35, 60, 8)
    fill_rect(ctx, 380, 200, 260, h - 200, "#b56b45")      # a fireplace
    fill_rect(ctx, 430, 260, 160, h - 260, "#3b2a20")
    fill_rect(ctx, 360, 190, 300, 24, "#8d4f31")
    for x, y in ((120, 170), (800, 160)):               # pictures on the wall
        fill_rect(ctx, x, y, 120, 90, "#ffffff")
        fill_rect(ctx, x + 10, y + 10, 100, 70, "#a8dadc")
    shelf(ctx, 20, 300, 320)
    shelf(ctx, 680, 300, 330)
    rug(ctx, 512, 560, 380, 110, "#e9c46a")
    tiles(ctx, h, H, "#8a6a4c", 0.25, 80)


def harbour(ctx, rng):
    h = line_of("harbour")
    sky(ctx, "#7fc4f2", "#e3f4ff", h + 10)
    cloud(ctx, 220, 125, 0.5)
    grad_rect(ctx, 0, h, W, H - h, "#4aa3d8", "#1f6fa8")     # the sea
    for y in range(int(h) + 20, H, 34):
        for x in range(int((y * 7) % 60), W, 90):
            ctx.arc(x, y, 14, math.pi * 1.1, math.pi * 1.9)
            ctx.new_sub_path()
    rgba(ctx, "#ffffff", 0.35); ctx.set_line_width(3); ctx.stroke()
    fill_rect(ctx, 0, 570, W, H - 570, "#c9b48a")                # the quay
    fill_rect(ctx, 0, 570, W, 10, "#8a7a5a")
    fill_rect(ctx, 600, h - 6, 430, 14, "#d9c9a8")              # the far shore
    for k, x in enumerate(range(610, W, 50)):
        house(ctx, x, h - 26, 32, 24, ["#ffffff", "#ffd6a5"][k % 2], "#3d5a80")


def sweetshop(ctx, rng):
    h = line_of("sweetshop")
    wall_and_floor(ctx, "#ffe0f0", "#ffd1e8", "#fff1f7", "#f5c6dc", h)
    stripes(ctx, 0, h - 10, "#ff8fab", 0.35, 56, 28)
    for y in (140, 280):
        shelf(ctx, 60, y, 900, "#ffffff")
    fill_rect(ctx, 0, 450, W, 40, "#c9184a")                  # the counter
    tiles(ctx, h + 20, H, "#ff8fab", 0.3, 64)


def classroom(ctx, rng):
    h = line_of("classroom")
    wall_and_floor(ctx, "#fdf0d5", "#f8e1b0", "#c4a07a", "#98764f", h)
    fill_rect(ctx, 260, 120, 500, 260, "#8d6e4f")              # the blackboard
    fill_rect(ctx, 275, 135, 470, 230, "#2f5d50")
    shelf(ctx, 270, 390, 480, "#8d6e4f")                         # its chalk ledge
    ctx.set_line_width(4); rgba(ctx, "#ffffff", 0.8)
    ctx.move_to(310, 200); ctx.line_to(360, 200); ctx.move_to(335, 175); ctx.line_to(335, 225)
    ctx.stroke()
    ctx.arc(460, 250, 40, 0, 2 * math.pi); ctx.stroke()
    ctx.rectangle(560, 210, 90, 90); ctx.stroke()
    for x0 in (10, 784):                                          # low cupboards
        fill_rect(ctx, x0, 300, 230, h - 300, "#b5835a")
        fill_rect(ctx, x0 + 114, 310, 3, h - 310, "#7a5230")
    boards(ctx, h, "#000000", 0.1, 70, 0)
    for x0 in (120, 600):                                         # two desks
        fill_rect(ctx, x0, 570, 300, 16, "#d4a373")
        fill_rect(ctx, x0 + 10, 586, 14, 100, "#8d6e4f")
        fill_rect(ctx, x0 + 276, 586, 14, 100, "#8d6e4f")


def picnic(ctx, rng):
    h = line_of("picnic")
    sky(ctx, "#9fdcff", "#eefaff", h + 10)
    sun(ctx, 130, 130, 26)
    hills(ctx, h - 6, "#b8e59a", 12, 180)
    grad_rect(ctx, 0, h, W, H - h, "#8fd16c", "#4f9a3c")
    ctx.move_to(200, 470); ctx.line_to(740, 470); ctx.line_to(800, 700); ctx.line_to(140, 700)   # the blanket
    ctx.close_path(); rgba(ctx, "#ffffff"); ctx.fill()
    for k in range(12):
        t = k / 12
        ctx.move_to(200 + 540 * t, 470); ctx.line_to(200 + 540 * t + 14, 470)
        ctx.line_to(140 + 660 * t + 18, 700); ctx.line_to(140 + 660 * t, 700); ctx.close_path()
    for k in range(8):
        y = 470 + 230 * k / 8
        ctx.rectangle(0, y, W, 10 + k)
    rgba(ctx, "#4361ee", 0.2); ctx.fill()
    tufts(ctx, rng, h + 10, 760, n=80)


def stage(ctx, rng):
    h = line_of("stage")
    sky(ctx, "#3a0ca3", "#7209b7", h)
    for x in range(0, W, 40):      # curtains
        grad_rect(ctx, x, 0, 20, h, "#c9184a", "#800f2f")
        grad_rect(ctx, x + 20, 0, 20, h, "#a4133c", "#590d22")
    fill_rect(ctx, 200, 0, 624, h, "#240046", 0.75)          # the open middle
    grad_rect(ctx, 0, h, W, H - h, "#b5651d", "#7f4310")    # the stage floor
    for x in (300, 512, 724):      # spotlights on the floor
        ellipse(ctx, x, h + 200, 140, 50); ctx.set_source_rgba(1, 1, 0.8, 0.14); ctx.fill()
    boards(ctx, h, "#000000", 0.2, 80, 0)


def pets(ctx, rng):
    h = line_of("pets")
    wall_and_floor(ctx, "#fff3e0", "#ffe0b2", "#8d6e63", "#5d4037", h)
    stripes(ctx, 0, h - 10, "#ffcc80", 0.35, 70, 35)
    window(ctx, 660, 110, 200, 160, "#c8e6ff")
    fill_rect(ctx, 60, 120, 240, h - 120, "#8d6e63")      # a bookcase
    for y in (180, 260):
        shelf(ctx, 70, y, 220, "#6d4c41")
    rug(ctx, 560, 560, 380, 110, "#80cbc4", "#ffffff")


def beach(ctx, rng):
    h = line_of("beach")
    sky(ctx, "#6ecbff", "#dff6ff", 260)
    cloud(ctx, 300, 130, 0.6)
    grad_rect(ctx, 0, 246, W, h - 240, "#2ec4f1", "#1b98d0")        # the sea
    for y in range(262, int(h), 22):
        ctx.move_to(0, y)
        for x in range(0, W + 40, 40):
            ctx.line_to(x, y + 4 * math.sin(x / 30 + y))
        rgba(ctx, "#ffffff", 0.35); ctx.set_line_width(3); ctx.stroke()
    ctx.move_to(0, h)
    for x in range(0, W + 40, 40):
        ctx.line_to(x, h - 6 + 6 * math.sin(x / 80))
    ctx.line_to(W, H); ctx.line_to(0, H); ctx.close_path()
    d.vgrad(ctx, h, H, d.rgb("#ffe8a8"), d.rgb("#f2c879")); ctx.fill()
    for _ in range(200):
        ctx.arc(rng.uniform(0, W), rng.uniform(h + 10, 765), 1.5, 0, 2 * math.pi)
        rgba(ctx, "#c9a45a", 0.5); ctx.fill()


def site(ctx, rng):
    h = line_of("site")
    sky(ctx, "#a9d3f0", "#f0f4f0", h + 10)
    ctx.set_line_width(6); rgba(ctx, "#f4a300")               # a crane far off
    ctx.move_to(820, h); ctx.line_to(820, 100); ctx.line_to(560, 100); ctx.stroke()
    for k in range(2):                                          # scaffolding far off
        ctx.rectangle(60, h - 60 + k * 30, 200, 30)
    ctx.set_line_width(4); rgba(ctx, "#9e9e9e"); ctx.stroke()
    grad_rect(ctx, 0, h, W, H - h, "#d9a864", "#9c6f35")
    for x in range(0, W, 40):                                   # a striped barrier
        fill_rect(ctx, x, h - 10, 20, 12, "#e63946")
        fill_rect(ctx, x + 20, h - 10, 20, 12, "#ffffff")
    for x, y in ((200, 600), (620, 650), (880, 420), (300, 330)):
        ellipse(ctx, x, y, 110, 36); rgba(ctx, "#b8864a"); ctx.fill()


def christmas(ctx, rng):
    h = line_of("christmas")
    wall_and_floor(ctx, "#2d6a4f", "#1b4332", "#a4161a", "#660708", h)
    dots(ctx, 90, h - 10, "#ffffff", 0.18, 56, 6)
    window(ctx, 660, 110, 220, 180, "#0b2545")
    for _ in range(40):
        ctx.arc(rng.uniform(665, 875), rng.uniform(115, 285), 2.5, 0, 2 * math.pi)
        rgba(ctx, "#ffffff"); ctx.fill()
    fill_rect(ctx, 120, 220, 300, h - 220, "#bc6c25")               # a fireplace with a fire
    fill_rect(ctx, 170, 260, 200, h - 260, "#3b2a20")
    ellipse(ctx, 270, h - 20, 60, 30); rgba(ctx, "#ff9f1c"); ctx.fill()
    shelf(ctx, 100, 214, 340, "#8d4f31")                              # the mantelpiece
    shelf(ctx, 650, 300, 240, "#ffffff")                              # the window sill
    fill_rect(ctx, 640, 450, 340, 16, "#8d4f31")                      # a side table
    fill_rect(ctx, 660, 466, 14, 120, "#6b3a22")
    fill_rect(ctx, 946, 466, 14, 120, "#6b3a22")
    bunting(ctx, 100, ["#ffd60a", "#ffffff", "#e63946"])
    boards(ctx, h, "#000000", 0.2)


def weather_sky(ctx, rng):
    h = line_of("sky")
    sky(ctx, "#5aa9e6", "#cfe9ff")
    d.vgrad(ctx, 0, H, d.rgb("#5aa9e6", 0), d.rgb("#ffffff", 0.2))
    for k in range(5):                                          # soft bands of light
        ctx.rectangle(0, 120 + k * 90, W, 40)
        ctx.set_source_rgba(1, 1, 1, 0.08); ctx.fill()
    for x, y, s in ((150, 200, 1.2), (480, 150, 0.9), (820, 230, 1.1), (300, 380, 0.8)):
        cloud(ctx, x, y, s, 0.7)
    hills(ctx, h, "#7cc860", 20, 150)
    hills(ctx, h + 50, "#5fa84a", 20, 110, 1.3)


SCENES = {
    "farmyard": farmyard, "market": market, "garden": garden, "kitchen": kitchen,
    "street": street, "seabed": seabed, "allotment": allotment, "savanna": savanna,
    "park": park, "space": space, "meadow": meadow, "toyroom": toyroom, "snow": snow,
    "party": party, "bedroom": bedroom, "village": village, "breakfast": breakfast,
    "forest": forest, "sports": sports, "livingroom": livingroom, "harbour": harbour,
    "sweetshop": sweetshop, "classroom": classroom, "picnic": picnic, "stage": stage,
    "pets": pets, "beach": beach, "site": site, "christmas": christmas, "sky": weather_sky,
}


def draw_scene(scene, rng, scale=1):
    """The drawn scene behind the crowd, 1024 x 768 (picture pixels, y down); at
    `scale` 2 the same vector drawing at twice the pixels."""
    s, ctx = d.surface(W, H, scale)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    SCENES[scene](ctx, rng)
    return d.to_pil(s)
