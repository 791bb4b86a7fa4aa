"""The scene drawn behind each level's crowd: thirty of them, one per theme, each
with its own colours and the things that make the place (a barn and a fence for
the farmyard, shelves and tiles for the kitchen, rocks and seaweed for the sea
bed...). Picture pixels, y down, 1024 x 768; the top 90 rows lie under the top
bar's window and carry the level's frieze."""

import math

import cairo

from . import draw as d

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

def farmyard(ctx, rng):
    sky(ctx, "#8fd3ff", "#e6f7ff")
    sun(ctx, 900, 150, 50)
    cloud(ctx, 200, 170)
    cloud(ctx, 560, 140, 0.8)
    hills(ctx, 400, "#a6dc7e", 30)
    # the red barn
    fill_rect(ctx, 620, 250, 260, 200, "#c8322d")
    ctx.move_to(600, 255); ctx.line_to(750, 160); ctx.line_to(900, 255); ctx.close_path()
    rgba(ctx, "#8e1f1c"); ctx.fill()
    fill_rect(ctx, 710, 330, 80, 120, "#ffffff")
    ctx.move_to(710, 330); ctx.line_to(790, 450); ctx.move_to(790, 330); ctx.line_to(710, 450)
    rgba(ctx, "#c8322d"); ctx.set_line_width(8); ctx.stroke()
    grad_rect(ctx, 0, 450, W, H - 450, "#9bd46a", "#5e9e3c")
    fence(ctx, 390, "#ffffff", 70, 46, 0, 590)
    ellipse(ctx, 300, 640, 220, 50); rgba(ctx, "#b98a50"); ctx.fill()   # a muddy yard
    tufts(ctx, rng, 470, 760)


def market(ctx, rng):
    sky(ctx, "#ffe3b3", "#fff7e6", 420)
    for k in range(0, W, 64):     # striped awning
        fill_rect(ctx, k, 90, 32, 110, "#e84a5f")
        fill_rect(ctx, k + 32, 90, 32, 110, "#ffffff")
    for k in range(0, W, 64):
        ctx.arc(k + 32, 200, 32, 0, math.pi)
        rgba(ctx, "#e84a5f" if (k // 64) % 2 == 0 else "#ffffff"); ctx.fill()
    grad_rect(ctx, 0, 420, W, H - 420, "#c98d52", "#8e5a2c")   # the stall's boards
    for y in (470, 560, 650):
        fill_rect(ctx, 0, y, W, 8, "#6b3f1c", 0.5)
    for x in (60, 330, 600, 870):   # crates
        fill_rect(ctx, x, 300, 120, 100, "#d9a35c")
        fill_rect(ctx, x, 330, 120, 10, "#a8703a")
        fill_rect(ctx, x, 365, 120, 10, "#a8703a")


def garden(ctx, rng):
    sky(ctx, "#a3dcff", "#effaff")
    sun(ctx, 140, 150, 45, "#ffe066")
    cloud(ctx, 720, 160)
    hills(ctx, 380, "#bfe59f", 25, 120)
    fence(ctx, 330, "#f2e2c4", 80, 40)
    grad_rect(ctx, 0, 420, W, H - 420, "#8fd16c", "#4f9a3c")
    ctx.move_to(420, H); ctx.curve_to(480, 600, 560, 520, 520, 420)    # a path
    ctx.line_to(600, 420); ctx.curve_to(660, 520, 600, 620, 640, H); ctx.close_path()
    rgba(ctx, "#e9d3a6"); ctx.fill()
    for x in range(0, W, 22):   # a flower bed along the fence
        ctx.arc(x + rng.uniform(-4, 4), 430 + rng.uniform(-6, 6), 6, 0, 2 * math.pi)
        rgba(ctx, rng.choice(["#ff6fa5", "#ffd93b", "#ffffff", "#b58cff"])); ctx.fill()
    tufts(ctx, rng, 440, 760, n=100)


def kitchen(ctx, rng):
    wall_and_floor(ctx, "#fff1d6", "#ffe2b0", "#d9b48a", "#a8825a", 470)
    tiles(ctx, 250, 460, "#c99a5a", 0.35, 38)
    for y in (150, 300):
        shelf(ctx, 40, y, 380)
        shelf(ctx, 600, y, 380)
    window(ctx, 430, 110, 160, 130)
    fill_rect(ctx, 0, 440, W, 30, "#7b5b3a")          # worktop
    tiles(ctx, 470, H, "#7a5230", 0.25, 64)


def street(ctx, rng):
    sky(ctx, "#8cc9f5", "#e3f4ff")
    cloud(ctx, 300, 150)
    cloud(ctx, 820, 130, 0.8)
    cols = ["#f4a261", "#e9c46a", "#8ecae6", "#f28482", "#b5e48c"]
    for k, x in enumerate(range(-20, W, 150)):
        h = 180 + (k * 37) % 90
        house(ctx, x, 400 - h, 130, h, cols[k % len(cols)], "#7a3b2e")
    fill_rect(ctx, 0, 400, W, 40, "#cfcfcf")            # pavement
    grad_rect(ctx, 0, 440, W, H - 440, "#6b6b6b", "#4f4f4f")   # road
    for x in range(0, W, 120):
        fill_rect(ctx, x + 20, 600, 70, 12, "#ffffff", 0.9)
    fill_rect(ctx, 0, 440, W, 6, "#ffffff", 0.8)


def seabed(ctx, rng):
    sky(ctx, "#3bb0e0", "#0b4f86")
    for _ in range(10):   # light rays
        x = rng.uniform(0, W)
        ctx.move_to(x, 0); ctx.line_to(x + 60, 0); ctx.line_to(x - 120, 640); ctx.line_to(x - 200, 640)
        ctx.close_path(); ctx.set_source_rgba(1, 1, 1, 0.06); ctx.fill()
    hills(ctx, 650, "#e8d49a", 20, 90)
    for x in (80, 330, 700, 930):      # rocks
        ellipse(ctx, x, 650, 90, 50); rgba(ctx, "#7c7f8a"); ctx.fill()
    for i in range(14):   # seaweed
        x = 30 + i * 72 + rng.uniform(-20, 20)
        ctx.move_to(x, 700)
        for k in range(6):
            ctx.line_to(x + (14 if k % 2 else -14), 660 - k * rng.uniform(35, 55))
        ctx.set_source_rgba(0.15, 0.6, 0.3, 0.75); ctx.set_line_width(10); ctx.stroke()
    for _ in range(60):   # bubbles
        x, y, r = rng.uniform(0, W), rng.uniform(90, 640), rng.uniform(3, 9)
        ctx.arc(x, y, r, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.set_line_width(1.5); ctx.stroke()


def allotment(ctx, rng):
    sky(ctx, "#b8e2ff", "#f2fbff")
    sun(ctx, 860, 140, 46)
    hills(ctx, 330, "#9fd27a", 20, 200)
    fill_rect(ctx, 60, 220, 150, 120, "#7fa3c8")   # a shed
    ctx.move_to(45, 225); ctx.line_to(135, 170); ctx.line_to(225, 225); ctx.close_path()
    rgba(ctx, "#4d6a8a"); ctx.fill()
    grad_rect(ctx, 0, 340, W, H - 340, "#9a6a3e", "#6e4624")
    for k, y in enumerate(range(380, H, 70)):   # rows of soil with green shoots
        fill_rect(ctx, 0, y, W, 26, "#5a3618", 0.6)
        for x in range(10 + (k % 2) * 20, W, 40):
            ctx.move_to(x, y + 4); ctx.line_to(x - 6, y - 12)
            ctx.move_to(x, y + 4); ctx.line_to(x + 6, y - 12)
        rgba(ctx, "#5fbf4a"); ctx.set_line_width(3); ctx.stroke()


def savanna(ctx, rng):
    sky(ctx, "#ffcf8a", "#fff0d0")
    sun(ctx, 760, 170, 70, "#ff9e3b")
    hills(ctx, 420, "#e6c06a", 18, 220)
    for x, s in ((160, 1.2), (560, 0.9), (900, 1.1)):   # flat-topped trees
        fill_rect(ctx, x - 6 * s, 320 * 1.0, 12 * s, 110, "#7a5230")
        ellipse(ctx, x, 320, 90 * s, 22 * s); rgba(ctx, "#6b8e23"); ctx.fill()
    grad_rect(ctx, 0, 440, W, H - 440, "#dcb45a", "#b0852f")
    tufts(ctx, rng, 450, 760, "#7a5a20", 0.3)


def park(ctx, rng):
    sky(ctx, "#86c5f0", "#e0f3ff")
    cloud(ctx, 180, 140)
    cloud(ctx, 650, 170, 0.7)
    for x in (60, 260, 780, 980):
        tree(ctx, x, 420, 1.1, "#4aa04a")
    grad_rect(ctx, 0, 420, W, H - 420, "#86d06a", "#4c9a3c")
    ellipse(ctx, 560, 560, 260, 80); rgba(ctx, "#5fb3e6"); ctx.fill()   # the pond
    ellipse(ctx, 560, 560, 260, 80); rgba(ctx, "#ffffff", 0.6); ctx.set_line_width(5); ctx.stroke()
    ctx.move_to(0, 700); ctx.curve_to(300, 620, 700, 760, W, 680)        # a path
    ctx.set_line_width(40); rgba(ctx, "#e9d3a6"); ctx.stroke()
    fill_rect(ctx, 120, 470, 130, 14, "#8a5a30")                          # a bench
    fill_rect(ctx, 120, 440, 130, 10, "#8a5a30")
    tufts(ctx, rng, 430, 760, n=90)


def space(ctx, rng):
    sky(ctx, "#0b0f33", "#2a1d5c")
    stars(ctx, rng, 260)
    for _ in range(5):
        x, y, r = rng.uniform(0, W), rng.uniform(120, 650), rng.uniform(80, 180)
        g = cairo.RadialGradient(x, y, 0, x, y, r)
        g.add_color_stop_rgba(0, 0.6, 0.4, 0.9, 0.25)
        g.add_color_stop_rgba(1, 0.6, 0.4, 0.9, 0)
        ctx.set_source(g); ctx.arc(x, y, r, 0, 2 * math.pi); ctx.fill()
    ellipse(ctx, 512, 900, 700, 240); rgba(ctx, "#9b93b8"); ctx.fill()   # a grey moon below
    for x, y, r in ((200, 700, 30), (640, 690, 22), (860, 730, 36)):
        ellipse(ctx, x, y, r, r * 0.4); rgba(ctx, "#7d7599"); ctx.fill()


def meadow(ctx, rng):
    sky(ctx, "#9ad9ff", "#f0fbff")
    sun(ctx, 880, 130, 44)
    hills(ctx, 300, "#c3e8a0", 30, 140, 1.0)
    grad_rect(ctx, 0, 330, W, H - 330, "#a8dd76", "#62a744")
    for _ in range(320):     # long grass and tiny flowers
        x, y = rng.uniform(0, W), rng.uniform(340, 765)
        ctx.move_to(x, y); ctx.curve_to(x + 4, y - 10, x - 3, y - 18, x + rng.uniform(-6, 6), y - 26)
    rgba(ctx, "#3f7f2c", 0.35); ctx.set_line_width(2); ctx.stroke()
    for _ in range(90):
        ctx.arc(rng.uniform(0, W), rng.uniform(350, 765), 3, 0, 2 * math.pi)
        rgba(ctx, rng.choice(["#ffffff", "#fff27a", "#ff9ecb"])); ctx.fill()


def toyroom(ctx, rng):
    wall_and_floor(ctx, "#cfe8fb", "#b9dcf6", "#f2b880", "#d48f55", 480)
    stripes(ctx, 0, 470, "#ffffff", 0.3, 60, 24)
    shelf(ctx, 60, 220, 300, "#e07a5f")
    shelf(ctx, 660, 180, 300, "#81b29a")
    window(ctx, 420, 120, 180, 150, "#ffe8a3")
    rug(ctx, 512, 640, 380, 100, "#f6bd60", "#ffffff")
    boards(ctx, 480)


def snow(ctx, rng):
    sky(ctx, "#a7c7e7", "#eef6ff")
    for x in (100, 380, 700, 960):
        fir(ctx, x, 380, 1.2, "#2f6d4f")
        ctx.move_to(x - 40, 330); ctx.line_to(x, 300); ctx.line_to(x + 40, 330)
        rgba(ctx, "#ffffff", 0.9); ctx.set_line_width(8); ctx.stroke()
    hills(ctx, 400, "#f4f8ff", 30, 160)
    grad_rect(ctx, 0, 440, W, H - 440, "#f4f8ff", "#cddbee")
    for _ in range(160):     # falling snow
        ctx.arc(rng.uniform(0, W), rng.uniform(BAND, H), rng.uniform(1.5, 4), 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.85); ctx.fill()


def party(ctx, rng):
    wall_and_floor(ctx, "#ffd6e8", "#ffc2dc", "#b98a5e", "#8c6440", 500)
    dots(ctx, 100, 490, "#ffffff", 0.45, 52, 7)
    bunting(ctx, 110, ["#e63946", "#f4a261", "#2a9d8f", "#ffd93b", "#7b2cbf"])
    fill_rect(ctx, 200, 420, 620, 80, "#ffffff")              # a party table
    fill_rect(ctx, 200, 420, 620, 16, "#f28482")
    boards(ctx, 500)


def bedroom(ctx, rng):
    wall_and_floor(ctx, "#e8e0ff", "#d6cbfa", "#c49a6c", "#9c7448", 490)
    stripes(ctx, 0, 480, "#ffffff", 0.25, 40, 10)
    fill_rect(ctx, 40, 160, 260, 320, "#b07d4f")         # a wardrobe
    fill_rect(ctx, 168, 170, 4, 300, "#6b4423")
    for x in (150, 190):
        ctx.arc(x, 330, 6, 0, 2 * math.pi); rgba(ctx, "#ffd166"); ctx.fill()
    fill_rect(ctx, 640, 360, 340, 120, "#ffffff")        # a bed
    fill_rect(ctx, 640, 330, 80, 60, "#ffafcc")
    fill_rect(ctx, 640, 420, 340, 60, "#a2d2ff")
    window(ctx, 380, 120, 170, 150, "#1d3557")
    rug(ctx, 500, 640, 300, 80, "#cdb4db")


def village(ctx, rng):
    sky(ctx, "#b5e2ff", "#f5fbff")
    cloud(ctx, 260, 130)
    cloud(ctx, 760, 160, 0.9)
    hills(ctx, 340, "#9ccf7a", 50, 130, 2.0)
    hills(ctx, 400, "#b7e08f", 30, 200, 0.5)
    for x in range(30, W, 120):                                  # hedges along the lane
        ellipse(ctx, x, 420, 60, 22); rgba(ctx, "#6fae4f"); ctx.fill()
    grad_rect(ctx, 0, 430, W, H - 430, "#d8cbb0", "#b3a283")   # cobbles
    for y in range(440, H, 26):
        for x in range(((y // 26) % 2) * 20, W, 40):
            ellipse(ctx, x, y, 17, 10)
            ctx.new_sub_path()
    rgba(ctx, "#ffffff", 0.18); ctx.fill()


def breakfast(ctx, rng):
    wall_and_floor(ctx, "#fff8e1", "#ffecb3", "#a1887f", "#795548", 430)
    window(ctx, 380, 110, 260, 180, "#b3e5fc")
    for x in (0, 660):    # curtains
        fill_rect(ctx, x + (300 if x else 330), 100, 40, 220, "#ef5350")
    fill_rect(ctx, 0, 430, W, H - 430, "#ffffff")          # tablecloth
    for x in range(0, W, 48):
        fill_rect(ctx, x, 430, 24, H - 430, "#e53935", 0.35)
    for y in range(430, H, 48):
        fill_rect(ctx, 0, y, W, 24, "#e53935", 0.35)


def forest(ctx, rng):
    sky(ctx, "#bfe8d8", "#e8f7ef")
    for k in range(14):
        x = k * 78 + rng.uniform(-20, 20)
        fir(ctx, x, 440, rng.uniform(1.1, 1.6), rng.choice(["#2e6b3f", "#3d7d4a", "#245a35"]))
    for x in (120, 520, 880):    # big trunks in front
        fill_rect(ctx, x, BAND, 46, 520, "#6d4c2f")
        fill_rect(ctx, x + 8, BAND, 8, 520, "#000000", 0.12)
    grad_rect(ctx, 0, 440, W, H - 440, "#6f9e4a", "#3f6b2c")
    for _ in range(80):   # fallen leaves
        ellipse(ctx, rng.uniform(0, W), rng.uniform(450, 765), 6, 3)
        rgba(ctx, rng.choice(["#d98c2b", "#c0392b", "#e3b23c"]), 0.8); ctx.fill()


def sports(ctx, rng):
    sky(ctx, "#7fc8ff", "#dff2ff", 300)
    for k in range(4):    # the stand
        fill_rect(ctx, 0, 150 + k * 40, W, 36, ["#e63946", "#f1faee", "#457b9d", "#f1faee"][k])
    grad_rect(ctx, 0, 310, W, H - 310, "#5cb85c", "#3e8e3e")
    for x in range(0, W, 128):
        fill_rect(ctx, x, 310, 64, H - 310, "#ffffff", 0.06)
    ctx.set_line_width(6); rgba(ctx, "#ffffff", 0.85)
    ctx.move_to(512, 310); ctx.line_to(512, H); ctx.stroke()
    ctx.arc(512, 560, 110, 0, 2 * math.pi); ctx.stroke()
    ctx.rectangle(-10, 420, 150, 260); ctx.stroke()
    ctx.rectangle(884, 420, 150, 260); ctx.stroke()


def livingroom(ctx, rng):
    wall_and_floor(ctx, "#e0f2e9", "#c7e6d5", "#d7b899", "#b08d6e", 480)
    dots(ctx, 90, 470, "#8fbfa8", 0.35, 60, 8)
    fill_rect(ctx, 380, 200, 260, 280, "#b56b45")      # a fireplace
    fill_rect(ctx, 430, 300, 160, 180, "#3b2a20")
    fill_rect(ctx, 360, 190, 300, 24, "#8d4f31")
    for x, y in ((120, 170), (800, 160)):               # pictures on the wall
        fill_rect(ctx, x, y, 120, 90, "#ffffff")
        fill_rect(ctx, x + 10, y + 10, 100, 70, "#a8dadc")
    tiles(ctx, 480, H, "#8a6a4c", 0.25, 80)


def harbour(ctx, rng):
    sky(ctx, "#7fc4f2", "#e3f4ff")
    cloud(ctx, 220, 150)
    cloud(ctx, 700, 120, 0.8)
    grad_rect(ctx, 0, 330, W, H - 330, "#4aa3d8", "#1f6fa8")     # the sea
    for y in range(350, H, 34):
        for x in range(int((y * 7) % 60), W, 90):
            ctx.arc(x, y, 14, math.pi * 1.1, math.pi * 1.9)
            ctx.new_sub_path()
    rgba(ctx, "#ffffff", 0.35); ctx.set_line_width(3); ctx.stroke()
    ctx.move_to(0, 600); ctx.curve_to(200, 560, 380, 640, 520, H)   # a sandy shore
    ctx.line_to(0, H); ctx.close_path()
    rgba(ctx, "#f2d9a0"); ctx.fill()
    fill_rect(ctx, 700, 280, 330, 60, "#d9c9a8")              # the far shore
    for k, x in enumerate(range(710, W, 60)):
        house(ctx, x, 250, 40, 34, ["#ffffff", "#ffd6a5"][k % 2], "#3d5a80")


def sweetshop(ctx, rng):
    wall_and_floor(ctx, "#ffe0f0", "#ffd1e8", "#fff1f7", "#f5c6dc", 470)
    stripes(ctx, 0, 460, "#ff8fab", 0.35, 56, 28)
    for y in (140, 280):
        shelf(ctx, 60, y, 900, "#ffffff")
        for x in range(90, 960, 110):    # jars on the shelves
            fill_rect(ctx, x, y - 70, 60, 70, "#ffffff", 0.6)
            fill_rect(ctx, x + 6, y - 50, 48, 46, rng.choice(["#ff6fa5", "#ffd93b", "#7bdff2", "#b2f7ef"]), 0.7)
    fill_rect(ctx, 0, 450, W, 40, "#c9184a")                  # the counter
    tiles(ctx, 490, H, "#ff8fab", 0.3, 64)


def classroom(ctx, rng):
    wall_and_floor(ctx, "#fdf0d5", "#f8e1b0", "#c4a07a", "#98764f", 480)
    fill_rect(ctx, 260, 120, 500, 260, "#8d6e4f")              # the blackboard
    fill_rect(ctx, 275, 135, 470, 230, "#2f5d50")
    ctx.set_line_width(4); rgba(ctx, "#ffffff", 0.8)
    ctx.move_to(310, 200); ctx.line_to(360, 200); ctx.move_to(335, 175); ctx.line_to(335, 225)
    ctx.stroke()
    ctx.arc(460, 250, 40, 0, 2 * math.pi); ctx.stroke()
    ctx.rectangle(560, 210, 90, 90); ctx.stroke()
    for k, x in enumerate(range(40, 240, 40)):                 # letters on the wall
        fill_rect(ctx, x, 130, 32, 32, ["#e63946", "#f4a261", "#2a9d8f", "#457b9d", "#ffd93b"][k])
    boards(ctx, 480, "#000000", 0.1, 70, 0)


def picnic(ctx, rng):
    sky(ctx, "#9fdcff", "#eefaff")
    sun(ctx, 130, 140, 48)
    tree(ctx, 880, 440, 2.2, "#58a848")
    hills(ctx, 380, "#b8e59a", 25, 180)
    grad_rect(ctx, 0, 420, W, H - 420, "#8fd16c", "#4f9a3c")
    ctx.save(); ctx.translate(470, 600); ctx.scale(1, 0.45); ctx.rotate(0.2)   # the blanket
    ctx.rectangle(-330, -330, 660, 660); ctx.restore()
    rgba(ctx, "#ffffff"); ctx.fill()
    for k in range(-6, 7):
        ctx.save(); ctx.translate(470, 600); ctx.scale(1, 0.45); ctx.rotate(0.2)
        ctx.rectangle(k * 50, -330, 25, 660); ctx.rectangle(-330, k * 50, 660, 25); ctx.restore()
    rgba(ctx, "#4361ee", 0.35); ctx.fill()
    tufts(ctx, rng, 430, 760, n=80)


def stage(ctx, rng):
    sky(ctx, "#3a0ca3", "#7209b7")
    for x in range(0, W, 40):      # curtains
        grad_rect(ctx, x, 0, 20, 560, "#c9184a", "#800f2f")
        grad_rect(ctx, x + 20, 0, 20, 560, "#a4133c", "#590d22")
    fill_rect(ctx, 200, 0, 624, 560, "#240046", 0.75)          # the open middle
    for x in (300, 512, 724):      # spotlights
        ctx.move_to(x - 30, BAND); ctx.line_to(x + 30, BAND); ctx.line_to(x + 150, 560)
        ctx.line_to(x - 150, 560); ctx.close_path(); ctx.set_source_rgba(1, 1, 0.8, 0.12); ctx.fill()
    grad_rect(ctx, 0, 560, W, H - 560, "#b5651d", "#7f4310")    # the stage floor
    boards(ctx, 560, "#000000", 0.2, 80, 0)


def pets(ctx, rng):
    wall_and_floor(ctx, "#fff3e0", "#ffe0b2", "#8d6e63", "#5d4037", 470)
    stripes(ctx, 0, 460, "#ffcc80", 0.35, 70, 35)
    window(ctx, 640, 110, 220, 180, "#c8e6ff")
    fill_rect(ctx, 80, 300, 60, 170, "#a1887f")               # a bookcase
    fill_rect(ctx, 60, 140, 240, 330, "#8d6e63")
    for y in (180, 260, 340, 420):
        shelf(ctx, 70, y, 220, "#6d4c41")
    rug(ctx, 560, 630, 360, 95, "#80cbc4", "#ffffff")


def beach(ctx, rng):
    sky(ctx, "#6ecbff", "#dff6ff")
    cloud(ctx, 300, 140, 0.9)
    cloud(ctx, 820, 170, 0.7)
    grad_rect(ctx, 0, 300, W, 160, "#2ec4f1", "#1b98d0")        # the sea
    for y in range(320, 450, 30):
        ctx.move_to(0, y)
        for x in range(0, W + 40, 40):
            ctx.line_to(x, y + 6 * math.sin(x / 30 + y))
        rgba(ctx, "#ffffff", 0.35); ctx.set_line_width(3); ctx.stroke()
    ctx.move_to(0, 460)
    for x in range(0, W + 40, 40):
        ctx.line_to(x, 450 + 12 * math.sin(x / 80))
    ctx.line_to(W, H); ctx.line_to(0, H); ctx.close_path()
    d.vgrad(ctx, 440, H, d.rgb("#ffe8a8"), d.rgb("#f2c879")); ctx.fill()
    for _ in range(200):
        ctx.arc(rng.uniform(0, W), rng.uniform(470, 765), 1.5, 0, 2 * math.pi)
        rgba(ctx, "#c9a45a", 0.5); ctx.fill()


def site(ctx, rng):
    sky(ctx, "#a9d3f0", "#f0f4f0")
    cloud(ctx, 600, 140, 0.9)
    ctx.set_line_width(8); rgba(ctx, "#f4a300")               # a crane
    ctx.move_to(820, 450); ctx.line_to(820, 110); ctx.line_to(320, 110); ctx.stroke()
    ctx.move_to(420, 110); ctx.line_to(420, 240); ctx.set_line_width(3); ctx.stroke()
    for k in range(4):                                          # scaffolding
        ctx.rectangle(60, 170 + k * 70, 280, 70)
    ctx.set_line_width(5); rgba(ctx, "#9e9e9e"); ctx.stroke()
    grad_rect(ctx, 0, 450, W, H - 450, "#d9a864", "#9c6f35")
    for x in range(0, W, 60):                                   # a striped barrier
        fill_rect(ctx, x, 430, 30, 20, "#e63946")
        fill_rect(ctx, x + 30, 430, 30, 20, "#ffffff")
    for x, y in ((200, 650), (620, 700), (880, 620)):
        ellipse(ctx, x, y, 110, 40); rgba(ctx, "#b8864a"); ctx.fill()


def christmas(ctx, rng):
    wall_and_floor(ctx, "#2d6a4f", "#1b4332", "#a4161a", "#660708", 480)
    dots(ctx, 90, 470, "#ffffff", 0.18, 56, 6)
    window(ctx, 640, 120, 240, 200, "#0b2545")
    for _ in range(40):
        ctx.arc(rng.uniform(645, 875), rng.uniform(125, 315), 2.5, 0, 2 * math.pi)
        rgba(ctx, "#ffffff"); ctx.fill()
    fill_rect(ctx, 120, 220, 300, 260, "#bc6c25")               # a fireplace with a fire
    fill_rect(ctx, 170, 320, 200, 160, "#3b2a20")
    ellipse(ctx, 270, 450, 60, 40); rgba(ctx, "#ff9f1c"); ctx.fill()
    bunting(ctx, 100, ["#ffd60a", "#ffffff", "#e63946"])
    boards(ctx, 480, "#000000", 0.2)


def weather_sky(ctx, rng):
    sky(ctx, "#5aa9e6", "#cfe9ff")
    d.vgrad(ctx, 0, H, d.rgb("#5aa9e6", 0), d.rgb("#ffffff", 0.2))
    for k in range(5):                                          # soft bands of light
        ctx.rectangle(0, 120 + k * 90, W, 40)
        ctx.set_source_rgba(1, 1, 1, 0.08); ctx.fill()
    for x, y, s in ((150, 200, 1.2), (480, 150, 0.9), (820, 230, 1.1), (300, 380, 0.8)):
        cloud(ctx, x, y, s, 0.7)
    hills(ctx, 620, "#7cc860", 30, 150)
    hills(ctx, 680, "#5fa84a", 25, 110, 1.3)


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
