"""Menus, buttons, popups, the level map furniture, house adverts and the parental gate."""

import math
import os
import random

import cairo
from PIL import Image

from . import draw as d
from . import guide_art
from .tables import LEVELS, QUIT_EXIT_AT, QUIT_KEEP_AT, PANEL_SLOTS, HINT_AT, HINT_COUNT_AT

GAME_NAME = "Peek & Find"

# Sizes of the pictures whose places are fixed on the canvas (see the report of
# the content generator: chosen so no two buttons overlap at their places).
SIZES = {
    "Hb_Play.png": (150, 150), "Hb_SoundOn.png": (130, 130), "Hb_SoundOff.png": (130, 130),
    "Hb_Share.png": (130, 130), "Hb_RateUs.png": (124, 124), "Hb_Home.png": (120, 120),
    "Hb_Replay.png": (130, 130), "Hb_MEnu.png": (130, 130), "Hb_Pause.png": (72, 72),
    "MainTitle.png": (460, 200), "MainChar.png": (320, 440), "MainExitPopup.png": (600, 400),
    "MainScreenExit.png": (150, 90), "MainScreenKeepPlay.png": (150, 90),
    "Hb_PopupBG.png": (660, 460), "Hb_PopupReady.png": (440, 150), "Hb_PopupFail.png": (440, 150),
    "Hb_PopupCompete.png": (440, 150), "Level_Select": (680, 520), "LevelSub": (200, 200),
    "LevelNext.png": (110, 130), "Hb_ScorePanel.png": (1024, 95),
    "Hb_BottomPanel.png": (1000, 86), "hintdummy.png": (84, 84),
}

COLOURS = {
    "play": "#3cb44b", "sound": "#4363d8", "soundoff": "#9a9a9a", "share": "#911eb4",
    "rate": "#ffb400", "home": "#e6194b", "replay": "#20b0d8", "menu": "#e040c0",
    "pause": "#f58231",
}


def button(name, colour, icon, scale=1):
    w, _ = SIZES[name]
    return d.round_button(w, d.rgb(colour), icon, scale=scale)


def calm_backdrop(top, bottom, seed, sparkle=True, scale=1):
    s, ctx = d.surface(d.CANVAS_W, d.CANVAS_H, scale)
    d.vgrad(ctx, 0, d.CANVAS_H, d.rgb(top), d.rgb(bottom))
    ctx.paint()
    rng = random.Random(seed)
    if sparkle:
        for _ in range(40):
            x, y, r = rng.uniform(0, 1024), rng.uniform(0, 768), rng.uniform(6, 16)
            d.star_path(ctx, x, y, r, r * 0.45, turn=rng.uniform(0, 6))
            ctx.set_source_rgba(1, 1, 1, rng.uniform(0.15, 0.35))
            ctx.fill()
        for _ in range(18):
            x, y, r = rng.uniform(0, 1024), rng.uniform(0, 768), rng.uniform(30, 90)
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.07)
            ctx.fill()
    return s, ctx


def meadow_backdrop(seed, scale=1):
    s, ctx = calm_backdrop("#7ec8f2", "#e4f6ff", seed, scale=scale)
    for layer, col, base in ((0, "#a8e08c", 520), (1, "#7cc860", 590)):
        ctx.move_to(0, 768)
        for x in range(0, 1064, 32):
            ctx.line_to(x, base - 40 * math.sin(x / 170 + layer * 1.7))
        ctx.line_to(1024, 768)
        ctx.close_path()
        ctx.set_source_rgba(*d.rgb(col))
        ctx.fill()
    rng = random.Random(seed + 1)
    for _ in range(40):  # flowers in the grass
        x, y = rng.uniform(0, 1024), rng.uniform(600, 760)
        col = rng.choice(["#ffffff", "#ffd93b", "#ff7aa8", "#b58cff"])
        for k in range(5):
            a = k * 2 * math.pi / 5
            ctx.arc(x + 5 * math.cos(a), y + 5 * math.sin(a), 4, 0, 2 * math.pi)
            ctx.set_source_rgba(*d.rgb(col))
            ctx.fill()
        ctx.arc(x, y, 3, 0, 2 * math.pi)
        ctx.set_source_rgba(*d.rgb("#f5a000"))
        ctx.fill()
    for cx, cy in ((150, 120), (520, 90), (880, 150)):
        for k in range(4):
            ctx.new_sub_path()
            ctx.arc(cx + k * 36 - 54, cy + (k % 2) * -14, 34 + (k % 2) * 10, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.fill()
    return d.to_pil(s)


def character(scale=1):
    """The game's friend: a round, smiling owl holding a magnifying glass."""
    w, h = SIZES["MainChar.png"]
    s, ctx = d.surface(w, h, scale)
    cx = w / 2
    # drawn a little smaller than the picture, so the waving wing and the one
    # holding the glass stay whole inside it
    ctx.translate(cx, h - 20)
    ctx.scale(0.8, 0.8)
    ctx.translate(-cx, -(h - 20))
    # shadow
    ctx.save(); ctx.translate(cx, h - 24); ctx.scale(120, 18); ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore(); ctx.set_source_rgba(0, 0, 0, 0.2); ctx.fill()
    # feet
    for dx in (-45, 45):
        ctx.save(); ctx.translate(cx + dx, h - 34); ctx.scale(32, 14); ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore(); ctx.set_source_rgba(*d.rgb("#f59b23")); ctx.fill()
    # body
    ctx.save(); ctx.translate(cx, 260); ctx.scale(135, 150); ctx.arc(0, 0, 1, 0, 2 * math.pi); ctx.restore()
    g = cairo.RadialGradient(cx - 40, 200, 20, cx, 260, 170)
    g.add_color_stop_rgba(0, *d.rgb("#b98ae6")); g.add_color_stop_rgba(1, *d.rgb("#7a4cc2"))
    ctx.set_source(g); ctx.fill()
    # belly
    ctx.save(); ctx.translate(cx, 300); ctx.scale(90, 100); ctx.arc(0, 0, 1, 0, 2 * math.pi); ctx.restore()
    ctx.set_source_rgba(*d.rgb("#f4e3ff")); ctx.fill()
    for row in range(3):
        for k in range(3 - row % 2):
            x = cx - 40 + k * 40 + (row % 2) * 20
            y = 270 + row * 34
            ctx.arc(x, y, 14, 0.2, math.pi - 0.2)
            ctx.set_source_rgba(*d.rgb("#c9a6ef")); ctx.set_line_width(4); ctx.stroke()
    # ear tufts
    for sgn in (-1, 1):
        ctx.move_to(cx + sgn * 70, 140); ctx.line_to(cx + sgn * 120, 70); ctx.line_to(cx + sgn * 118, 160)
        ctx.close_path(); ctx.set_source_rgba(*d.rgb("#7a4cc2")); ctx.fill()
    # head
    ctx.save(); ctx.translate(cx, 170); ctx.scale(125, 95); ctx.arc(0, 0, 1, 0, 2 * math.pi); ctx.restore()
    ctx.set_source_rgba(*d.rgb("#9466d6")); ctx.fill()
    # eyes
    for sgn in (-1, 1):
        ex = cx + sgn * 52
        ctx.arc(ex, 165, 46, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
        ctx.arc(ex, 165, 46, 0, 2 * math.pi); ctx.set_source_rgba(*d.rgb("#5b3199"))
        ctx.set_line_width(5); ctx.stroke()
        ctx.arc(ex + sgn * 4, 172, 22, 0, 2 * math.pi); ctx.set_source_rgba(*d.rgb("#2b1a44")); ctx.fill()
        ctx.arc(ex + sgn * 4 - 8, 163, 8, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    # beak and smile
    ctx.move_to(cx - 16, 205); ctx.line_to(cx + 16, 205); ctx.line_to(cx, 232); ctx.close_path()
    ctx.set_source_rgba(*d.rgb("#f5a623")); ctx.fill()
    for sgn in (-1, 1):  # cheeks
        ctx.arc(cx + sgn * 88, 215, 14, 0, 2 * math.pi); ctx.set_source_rgba(1, 0.5, 0.6, 0.55); ctx.fill()
    # wing holding a magnifying glass
    ctx.save(); ctx.translate(cx + 118, 290); ctx.rotate(-0.5); ctx.scale(34, 70)
    ctx.arc(0, 0, 1, 0, 2 * math.pi); ctx.restore(); ctx.set_source_rgba(*d.rgb("#6a3db3")); ctx.fill()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(cx + 120, 300); ctx.line_to(cx + 140, 250)
    ctx.set_source_rgba(*d.rgb("#8b5a2b")); ctx.set_line_width(14); ctx.stroke()
    ctx.arc(cx + 104, 210, 42, 0, 2 * math.pi)
    ctx.set_source_rgba(0.75, 0.92, 1, 0.55); ctx.fill_preserve()
    ctx.set_source_rgba(*d.rgb("#f2b632")); ctx.set_line_width(10); ctx.stroke()
    ctx.arc(cx + 90, 196, 12, 3.5, 4.6); ctx.set_source_rgba(1, 1, 1, 0.9); ctx.set_line_width(5); ctx.stroke()
    # other wing waving
    ctx.save(); ctx.translate(cx - 128, 270); ctx.rotate(0.6); ctx.scale(32, 68)
    ctx.arc(0, 0, 1, 0, 2 * math.pi); ctx.restore(); ctx.set_source_rgba(*d.rgb("#6a3db3")); ctx.fill()
    return d.to_pil(s)


def title(lines=("Peek &", "Find!"), scale=1):
    w, h = SIZES["MainTitle.png"]
    s, ctx = d.surface(w, h, scale)
    img = Image.new("RGBA", (s.get_width(), s.get_height()), (0, 0, 0, 0))
    d.rounded_rect(ctx, 10, 14, w - 20, h - 28, 40)
    ctx.set_source_rgba(1, 1, 1, 0.85); ctx.fill_preserve()
    ctx.set_source_rgba(*d.rgb("#ff8c1a")); ctx.set_line_width(8); ctx.stroke()
    img.alpha_composite(d.to_pil(s))
    cols = ["#e6194b", "#f58231", "#3cb44b", "#4363d8", "#911eb4"]
    # A longer title in another language shrinks to stay inside the board.
    size = 78
    while size > 30 and max(d.font(size).getlength(word) for word in lines) > w - 70:
        size -= 2
    f = d.font(size)
    for word, cy in zip(lines, (66, 138)):
        total = f.getlength(word)
        x = (w - total) / 2
        for i, ch in enumerate(word):
            cw = f.getlength(ch)
            d.text(img, ch, size, (x + cw / 2, cy), fill=d_hex(cols[i % len(cols)]),
                   stroke=(255, 255, 255, 255), stroke_w=6, scale=scale)
            x += cw
    return img


def d_hex(h):
    c = d.rgb(h)
    return tuple(int(v * 255) for v in c[:3]) + (255,)


def board(w, h, fill="#fff6df", edge="#e8a23a", radius=36, scale=1):
    s, ctx = d.surface(w, h, scale)
    d.rounded_rect(ctx, 8, 12, w - 16, h - 16, radius)
    ctx.set_source_rgba(0, 0, 0, 0.25); ctx.fill()
    d.rounded_rect(ctx, 6, 6, w - 12, h - 16, radius)
    ctx.set_source_rgba(*d.rgb(edge)); ctx.fill()
    d.rounded_rect(ctx, 18, 18, w - 36, h - 40, radius - 10)
    d.vgrad(ctx, 18, h - 22, d.rgb("#ffffff"), d.rgb(fill))
    ctx.fill()
    return d.to_pil(s)


def banner(name, label, colour, icon=None, scale=1):
    w, h = SIZES[name]
    s, ctx = d.surface(w, h, scale)
    # ribbon tails
    for sgn in (-1, 1):
        x0 = w / 2 + sgn * (w / 2 - 10)
        ctx.move_to(x0, 50); ctx.line_to(x0 - sgn * 70, 50); ctx.line_to(x0 - sgn * 70, 130)
        ctx.line_to(x0, 130); ctx.line_to(x0 - sgn * 26, 90); ctx.close_path()
        ctx.set_source_rgba(*d.darker(d.rgb(colour), 0.3)); ctx.fill()
    d.rounded_rect(ctx, 50, 26, w - 100, 98, 30)
    d.vgrad(ctx, 26, 124, d.lighter(d.rgb(colour), 0.3), d.rgb(colour)); ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(6); ctx.stroke()
    if icon:
        icon(ctx)
    img = d.to_pil(s)
    # One size in every language: the words are chosen to fit it (check_content.py).
    d.text_fit(img, label, w - 110, 48, (w / 2, 74), fill=(255, 255, 255, 255),
               stroke=tuple(int(v * 255) for v in d.darker(d.rgb(colour), 0.45)[:3]) + (255,), stroke_w=4,
               scale=scale)
    return img


def popup_banners(word=lambda text: text, scale=1):
    """The three popup banners by file name, in the words `word` gives (English by
    default), so every language draws the same banners. The level-complete one has no
    stars of its own: the popup pops a fan of them in over it."""
    return {
        "Hb_PopupReady.png": banner("Hb_PopupReady.png", word("Well done!"), "#3cb44b", scale=scale),
        "Hb_PopupFail.png": banner("Hb_PopupFail.png", word("Time's up!"), "#f58231", scale=scale),
        "Hb_PopupCompete.png": banner("Hb_PopupCompete.png", word("Puzzle done!"), "#911eb4", stars_icon(440),
                                      scale=scale),
    }


def stars_icon(w):
    def f(ctx):
        for x, y, r in ((70, 28, 22), (w - 70, 28, 22), (w / 2, 16, 16)):
            d.star_path(ctx, x, y, r, r * 0.45)
            ctx.set_source_rgba(*d.rgb("#ffd700")); ctx.fill_preserve()
            ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(3); ctx.stroke()
    return f


def popup_button(label, colour, icon, w=150, h=90, scale=1):
    s, ctx = d.surface(w, h, scale)
    d.rounded_rect(ctx, 4, 8, w - 8, h - 10, 26); ctx.set_source_rgba(0, 0, 0, 0.25); ctx.fill()
    d.rounded_rect(ctx, 4, 4, w - 8, h - 10, 26); ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    d.rounded_rect(ctx, 10, 10, w - 20, h - 22, 20)
    d.vgrad(ctx, 10, h - 12, d.lighter(d.rgb(colour), 0.35), d.rgb(colour)); ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    icon(ctx, 32, h / 2 - 2, 26)
    img = d.to_pil(s)
    # The word has the button right of the icon, at one size in every language.
    d.text_fit(img, label, w - 76, 26, (w / 2 + 22, h / 2 - 3),
               stroke=tuple(int(v * 255) for v in d.darker(d.rgb(colour), 0.45)[:3]) + (255,), stroke_w=3,
               scale=scale)
    return img


def exit_popup(exit_btn, keep_btn, question="Leave the game?", scale=1):
    """The quit popup with its two buttons (drawn at the same `scale`) in their places."""
    w, h = SIZES["MainExitPopup.png"]
    img = board(w, h, scale=scale)
    d.text_fit(img, question, w - 80, 52, (w / 2, 110), fill=(120, 70, 20, 255),
               stroke=(255, 255, 255, 255), stroke_w=3, scale=scale)
    ox, oy = 512 - w / 2, 384 + h / 2   # popup's top-left in design units
    for btn, (x, y) in ((exit_btn, QUIT_EXIT_AT), (keep_btn, QUIT_KEEP_AT)):
        bw, bh = btn.width / scale, btn.height / scale
        img.alpha_composite(btn, (scale * int(x - ox - bw / 2), scale * int(oy - y - bh / 2)))
    return img


def score_panel(scale=1):
    w, h = SIZES["Hb_ScorePanel.png"]
    s, ctx = d.surface(w, h, scale)
    d.rounded_rect(ctx, 0, 4, w, h + 30, 28)
    d.vgrad(ctx, 4, h, d.rgb("#5a8fd8"), d.rgb("#2f5fa8")); ctx.fill()
    ctx.rectangle(0, 4, w, 5); ctx.set_source_rgba(1, 1, 1, 0.5); ctx.fill()
    # item slots
    for x, y in PANEL_SLOTS:
        d.rounded_rect(ctx, x - 37, h - y - 32, 74, 64, 14)
        ctx.set_source_rgba(1, 1, 1, 0.9); ctx.fill()
    # timer: clock and a dark box under the digits
    d.rounded_rect(ctx, 122, h - 30 - 20, 70, 40, 14); ctx.set_source_rgba(0, 0, 0, 0.35); ctx.fill()
    ctx.arc(92, h - 31, 19, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    ctx.arc(92, h - 31, 19, 0, 2 * math.pi); ctx.set_source_rgba(*d.rgb("#f58231"))
    ctx.set_line_width(5); ctx.stroke()
    ctx.move_to(92, h - 31); ctx.line_to(92, h - 44); ctx.move_to(92, h - 31); ctx.line_to(101, h - 31)
    ctx.set_source_rgba(0.2, 0.2, 0.2, 1); ctx.set_line_width(3); ctx.set_line_cap(cairo.LINE_CAP_ROUND); ctx.stroke()
    # score: star and a dark box
    d.rounded_rect(ctx, 232, h - 30 - 20, 56, 40, 14); ctx.set_source_rgba(0, 0, 0, 0.35); ctx.fill()
    d.star_path(ctx, 214, h - 32, 20, 9); ctx.set_source_rgba(*d.rgb("#ffd700")); ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(2.5); ctx.stroke()
    img = d.to_pil(s)
    guide_art.hint_button(img, (HINT_AT[0], h - HINT_AT[1]), (HINT_COUNT_AT[0], h - HINT_COUNT_AT[1]), scale=scale)
    return img


def top_bar(scale=1):
    """The bar along the top: a rounded frame with a window in it, through which
    each level's own frieze (drawn at the top of its background) shows."""
    w, h = SIZES["Hb_BottomPanel.png"]
    s, ctx = d.surface(w, h, scale)
    d.rounded_rect(ctx, 0, -30, w, h + 22, 30)
    d.vgrad(ctx, 0, h - 8, d.rgb("#2f5fa8"), d.rgb("#5a8fd8")); ctx.fill()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    d.rounded_rect(ctx, 12, 6, w - 24, h - 22, 20)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    d.rounded_rect(ctx, 12, 6, w - 24, h - 22, 20)
    ctx.set_source_rgba(1, 1, 1, 0.6); ctx.set_line_width(3); ctx.stroke()
    ctx.rectangle(0, h - 13, w, 4); ctx.set_source_rgba(1, 1, 1, 0.45); ctx.fill()
    return d.to_pil(s)


def lock(scale=1):
    """The size of a level button and clear but for a padlock badge on its upper
    right rim, so a locked button still shows its number and its picture."""
    w, h = SIZES["LevelSub"]
    s, ctx = d.surface(w, h, scale)
    bx, by, r = 158, 44, 34
    ctx.arc(bx + 1, by + 4, r, 0, 2 * math.pi); ctx.set_source_rgba(0, 0, 0, 0.28); ctx.fill()
    ctx.arc(bx, by, r, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
    ctx.arc(bx, by, r - 4, 0, 2 * math.pi)
    d.vgrad(ctx, by - r, by + r, d.rgb("#7d8796"), d.rgb("#4f5866")); ctx.fill()
    # the padlock: shackle, then body with a keyhole
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.arc(bx, by - 5, 10, math.pi, 0)
    ctx.line_to(bx + 10, by + 2); ctx.move_to(bx - 10, by - 5); ctx.line_to(bx - 10, by + 2)
    ctx.set_source_rgba(*d.rgb("#e9edf2")); ctx.set_line_width(5.5); ctx.stroke()
    d.rounded_rect(ctx, bx - 16, by - 1, 32, 25, 6)
    d.vgrad(ctx, by - 1, by + 24, d.rgb("#ffd34d"), d.rgb("#e0a200")); ctx.fill_preserve()
    ctx.set_source_rgba(*d.rgb("#a87400")); ctx.set_line_width(2); ctx.stroke()
    ctx.arc(bx, by + 9, 3.6, 0, 2 * math.pi); ctx.set_source_rgba(0.35, 0.25, 0.05, 1); ctx.fill()
    ctx.rectangle(bx - 1.6, by + 10, 3.2, 8); ctx.fill()
    return d.to_pil(s)


def next_arrow(scale=1):
    w, h = SIZES["LevelNext.png"]
    s, ctx = d.surface(w, h, scale)
    def path(dx, dy):
        ctx.move_to(12 + dx, 38 + dy); ctx.line_to(52 + dx, 38 + dy); ctx.line_to(52 + dx, 10 + dy)
        ctx.line_to(w - 8 + dx, h / 2 + dy); ctx.line_to(52 + dx, h - 10 + dy)
        ctx.line_to(52 + dx, h - 38 + dy); ctx.line_to(12 + dx, h - 38 + dy); ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    path(0, 4); ctx.set_source_rgba(0, 0, 0, 0.25); ctx.set_line_width(14); ctx.stroke_preserve(); ctx.fill()
    path(0, 0); ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(14); ctx.stroke_preserve()
    d.vgrad(ctx, 10, h - 10, d.rgb("#ffb347"), d.rgb("#f06a00")); ctx.fill()
    return d.to_pil(s)


PAGE_COLOURS = ["#e6194b", "#f58231", "#3cb44b", "#4363d8", "#911eb4", "#20b0d8",
                "#e040c0", "#8fb300", "#ff6f61", "#6a5acd"]


def ad_art_bunny(ctx, cx, cy):
    """A sleepy white rabbit on a crescent moon, for the bedtime-stories advert."""
    ctx.arc(cx, cy, 95, 0, 2 * math.pi)
    ctx.set_source_rgba(*d.rgb("#fff2a8")); ctx.fill()
    ctx.arc(cx + 45, cy - 25, 85, 0, 2 * math.pi)
    ctx.set_source_rgba(*d.rgb("#fffaf0")); ctx.fill()
    for dx in (-28, -4):      # ears
        ctx.save(); ctx.translate(cx + dx - 30, cy - 20); ctx.rotate(-0.3 + dx / 100)
        ctx.scale(12, 38); ctx.arc(0, 0, 1, 0, 2 * math.pi); ctx.restore()
        ctx.set_source_rgba(1, 1, 1, 1); ctx.fill_preserve()
        ctx.set_source_rgba(*d.rgb("#b0a090")); ctx.set_line_width(2); ctx.stroke()
    ctx.save(); ctx.translate(cx - 38, cy + 28); ctx.scale(42, 34); ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore(); ctx.set_source_rgba(1, 1, 1, 1); ctx.fill_preserve()
    ctx.set_source_rgba(*d.rgb("#b0a090")); ctx.set_line_width(2); ctx.stroke()
    for dx in (-52, -26):     # closed eyes
        ctx.arc(cx + dx, cy + 24, 6, 0.2, math.pi - 0.2)
        ctx.set_source_rgba(*d.rgb("#5b4636")); ctx.set_line_width(3); ctx.stroke()
    ctx.arc(cx - 39, cy + 36, 4, 0, 2 * math.pi); ctx.set_source_rgba(*d.rgb("#ff8fab")); ctx.fill()


def ad_art_book(ctx, cx, cy):
    """An open picture book with a star rising from it."""
    for sgn in (-1, 1):
        ctx.move_to(cx, cy + 50)
        ctx.curve_to(cx + sgn * 40, cy + 30, cx + sgn * 80, cy + 40, cx + sgn * 105, cy + 55)
        ctx.line_to(cx + sgn * 105, cy - 35)
        ctx.curve_to(cx + sgn * 80, cy - 50, cx + sgn * 40, cy - 60, cx, cy - 40)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 1); ctx.fill_preserve()
        ctx.set_source_rgba(*d.rgb("#4363d8")); ctx.set_line_width(5); ctx.stroke()
    for k in range(3):
        ctx.move_to(cx + 20, cy - 25 + k * 22); ctx.line_to(cx + 85, cy - 20 + k * 22)
        ctx.move_to(cx - 20, cy - 25 + k * 22); ctx.line_to(cx - 85, cy - 20 + k * 22)
    ctx.set_source_rgba(*d.rgb("#9fb4f0")); ctx.set_line_width(4); ctx.stroke()
    d.star_path(ctx, cx, cy - 85, 32, 14)
    ctx.set_source_rgba(*d.rgb("#ffc93c")); ctx.fill()


def ad_art_stars(ctx, cx, cy):
    for dx, dy, r in ((0, 0, 46), (-60, 55, 26), (62, 48, 30), (-40, -62, 20), (55, -55, 18)):
        d.star_path(ctx, cx + dx, cy + dy, r, r * 0.45)
        ctx.set_source_rgba(*d.rgb("#ffd93b")); ctx.fill_preserve()
        ctx.set_source_rgba(*d.rgb("#e0a200")); ctx.set_line_width(3); ctx.stroke()


def ad_art_flower(ctx, cx, cy):
    """A big daisy with a number 3 in its middle."""
    ctx.move_to(cx, cy + 30); ctx.curve_to(cx - 10, cy + 70, cx + 10, cy + 90, cx, cy + 110)
    ctx.set_source_rgba(*d.rgb("#3cb44b")); ctx.set_line_width(8); ctx.stroke()
    for k in range(10):
        a = k * math.pi / 5
        ctx.save(); ctx.translate(cx + 46 * math.cos(a), cy - 10 + 46 * math.sin(a)); ctx.rotate(a)
        ctx.scale(34, 16); ctx.arc(0, 0, 1, 0, 2 * math.pi); ctx.restore()
        ctx.set_source_rgba(*d.rgb("#ff7aa8" if k % 2 else "#ffb3cf")); ctx.fill()
    ctx.arc(cx, cy - 10, 30, 0, 2 * math.pi); ctx.set_source_rgba(*d.rgb("#ffd93b")); ctx.fill()


def ad_art_ladybird(ctx, cx, cy):
    ctx.save(); ctx.translate(cx, cy); ctx.scale(70, 58); ctx.arc(0, 0, 1, 0, 2 * math.pi); ctx.restore()
    ctx.set_source_rgba(*d.rgb("#e6194b")); ctx.fill()
    ctx.arc(cx, cy - 58, 26, 0, 2 * math.pi); ctx.set_source_rgba(*d.rgb("#2b2b2b")); ctx.fill()
    ctx.move_to(cx, cy - 40); ctx.line_to(cx, cy + 58)
    ctx.set_source_rgba(*d.rgb("#2b2b2b")); ctx.set_line_width(4); ctx.stroke()
    for dx, dy in ((-35, -15), (35, -15), (-30, 22), (30, 22), (-12, 40), (12, 40)):
        ctx.arc(cx + dx, cy + dy, 10, 0, 2 * math.pi); ctx.fill()
    for dx in (-10, 10):
        ctx.arc(cx + dx, cy - 64, 5, 0, 2 * math.pi); ctx.set_source_rgba(1, 1, 1, 1); ctx.fill()
        ctx.set_source_rgba(*d.rgb("#2b2b2b"))


def ad_art_numbers(ctx, cx, cy):
    for k, (col, dx, dy) in enumerate((("#4363d8", -60, -30), ("#3cb44b", 0, 30), ("#f58231", 60, -20))):
        ctx.arc(cx + dx, cy + dy, 38, 0, 2 * math.pi)
        ctx.set_source_rgba(*d.rgb(col)); ctx.fill()
        ctx.arc(cx + dx, cy + dy, 38, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 1); ctx.set_line_width(5); ctx.stroke()


def house_ad(kind, scale=1):
    """A full-screen advert for one of the house's other games, with art of its own
    (not the game's drawings)."""
    if kind == "home":
        img = d.to_pil(calm_backdrop("#ffd6e8", "#c9e4ff", 77, scale=scale)[0])
        name, line = "Moonbeam Bunny Stories", "Cosy picture books for bedtime"
        arts = [ad_art_bunny, ad_art_book, ad_art_stars]
    else:
        img = d.to_pil(calm_backdrop("#d4f7d4", "#fff1b8", 78, scale=scale)[0])
        name, line = "Counting Garden", "Grow flowers, count ladybugs, have fun!"
        arts = [ad_art_flower, ad_art_ladybird, ad_art_numbers]
    b = board(860, 560, fill="#fffaf0", edge="#ff8c1a", scale=scale)
    img.alpha_composite(b, (82 * scale, 60 * scale))
    d.text_fit(img, name, 760, 70, (512, 160), fill=(255, 120, 20, 255), stroke=(255, 255, 255, 255), stroke_w=5,
               scale=scale)
    d.text_fit(img, line, 700, 38, (512, 235), fill=(90, 60, 30, 255), stroke=(255, 255, 255, 255), stroke_w=2,
               scale=scale)
    s, ctx = d.surface(1024, 768, scale)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for k, art in enumerate(arts):
        art(ctx, 262 + k * 250, 400)
    img.alpha_composite(d.drop_shadow(d.to_pil(s), offset=(0, 4 * scale), blur=4 * scale, alpha=70))
    advert_note(img, scale)
    return img.convert("RGBA")


def advert_note(img, scale=1):
    """Plain words where a button would be, so nothing on the advert looks tappable but
    the close button: it says what this is and how to leave it."""
    d.text_fit(img, "Advert - the cross at the top goes back to the game", 720, 30, (512, 565),
               fill=(120, 90, 60, 255), stroke=(255, 255, 255, 255), stroke_w=2, scale=scale)


def splash_screen(lines=("Peek &", "Find!"), scale=1):
    """The splash: the meadow with the title and the owl drawn large over it."""
    img = meadow_backdrop(6, scale)
    d.paste_centre(img, title(lines, scale=1.5 * scale), 512 * scale, 230 * scale)
    d.paste_centre(img, character(scale=0.75 * scale), 512 * scale, 560 * scale)
    return img.convert("RGB").convert("RGBA")


def quit_popup_pictures(word=lambda text: text, scale=1):
    """The quit popup and its two buttons by file name, in the words `word` gives."""
    exit_btn = popup_button(word("Quit"), "#e6194b", d.icon_close, scale=scale)
    keep_btn = popup_button(word("Play"), "#3cb44b", d.icon_play, scale=scale)
    return {"MainScreenExit.png": exit_btn, "MainScreenKeepPlay.png": keep_btn,
            "MainExitPopup.png": exit_popup(exit_btn, keep_btn, word("Leave the game?"), scale)}


# Large pictures (over about 20 KB as truecolour) kept as PNG of at most 256 colours.
QUANTISED = {"SplashScreen.png", "MainBG.png", "MainChar.png", "MainTitle.png", "MainExitPopup.png",
             "LevelBG.png", "HouseAd_home.png", "HouseAd_gameover.png"}


def save_picture(img, path):
    """A picture of this module under its name's way of saving (quantised if large)."""
    (d.save_quantised if os.path.basename(path) in QUANTISED else d.save)(img, path)


def sharp_names():
    """Every interface picture that has a double-density copy in res/2x: those drawn
    here, the guide's marks, glow and stars, the particle textures and the English
    theme plates. (Ms_BlackBg.png, a flat shade, and hintdummy.png, clear, have none:
    there is nothing in them to draw sharper.)"""
    from . import particles
    return ["Hb_Play.png", "Hb_SoundOn.png", "Hb_SoundOff.png", "Hb_Share.png", "Hb_RateUs.png",
            "Hb_Home.png", "Hb_Replay.png", "Hb_Pause.png", "Hb_MEnu.png", "MainChar.png", "MainTitle.png",
            "MainBG.png", "SplashScreen.png", "MainScreenExit.png", "MainScreenKeepPlay.png",
            "MainExitPopup.png", "Hb_PopupBG.png", "Hb_PopupReady.png", "Hb_PopupFail.png",
            "Hb_PopupCompete.png", "Hb_ScorePanel.png", "Hb_BottomPanel.png", "Level_Lock.png",
            "LevelNext.png", "LevelBG.png", "HouseAd_home.png", "HouseAd_gameover.png", "HouseAd_Close.png",
            "Gate_Panel.png", "Gate_Button.png", "Gate_Close.png", "Pv_Background.png", "Pv_Frame.png"] + \
        [name for name, _, _ in guide_art.SHARP_PICTURES] + list(particles.TEXTURES) + \
        [f"Hb_Theme{level}.png" for level in LEVELS]


def make_ui(args):
    """Pool task: every menu, button and popup picture, and a double-density copy of
    each one drawn from vector."""
    (out,) = args

    def put(name, img):
        save_picture(img, os.path.join(out, name))

    def put_sharp(name, draw):
        # drawn again at twice the pixels (lossy WebP: a quarter of a PNG's bytes)
        put(name, draw(1))
        d.save_sharp(draw(2), out, name)
    sharp = os.path.join(out, d.SHARP_FOLDER)
    os.makedirs(sharp, exist_ok=True)

    def put_round(name, draw):
        # the round buttons keep PNG copies, which the web build can decode too
        put(name, draw(1))
        d.save(draw(2), os.path.join(sharp, name))
    for name, colour, icon in (("Hb_Play.png", "play", d.icon_play), ("Hb_SoundOn.png", "sound", d.icon_sound_on),
                               ("Hb_SoundOff.png", "soundoff", d.icon_sound_off),
                               ("Hb_Share.png", "share", d.icon_share), ("Hb_RateUs.png", "rate", d.icon_star),
                               ("Hb_Home.png", "home", d.icon_home), ("Hb_Replay.png", "replay", d.icon_replay),
                               ("Hb_Pause.png", "pause", d.icon_pause)):
        put_round(name, lambda k, n=name, c=COLOURS[colour], i=icon: button(n, c, i, scale=k))
    put_round("Hb_MEnu.png", lambda k: guide_art.calm_menu_button(SIZES["Hb_MEnu.png"][0], d.icon_menu, scale=k))
    put_sharp("MainChar.png", lambda k: character(scale=k))
    put_sharp("MainTitle.png", lambda k: title(scale=k))
    put_sharp("MainBG.png", lambda k: meadow_backdrop(5, scale=k))
    put_sharp("SplashScreen.png", lambda k: splash_screen(scale=k))
    for name in ("MainScreenExit.png", "MainScreenKeepPlay.png", "MainExitPopup.png"):
        put_sharp(name, lambda k, n=name: quit_popup_pictures(scale=k)[n])
    put("Ms_BlackBg.png", Image.new("RGBA", (1024, 768), (0, 0, 0, 150)))
    put_sharp("Hb_PopupBG.png", lambda k: board(*SIZES["Hb_PopupBG.png"], scale=k))
    for name in popup_banners():
        put_sharp(name, lambda k, n=name: popup_banners(scale=k)[n])
    put_sharp("Hb_ScorePanel.png", lambda k: score_panel(scale=k))
    put_sharp("Hb_BottomPanel.png", lambda k: top_bar(scale=k))
    put("hintdummy.png", Image.new("RGBA", SIZES["hintdummy.png"], (0, 0, 0, 0)))
    put_sharp("Level_Lock.png", lambda k: lock(scale=k))
    put_sharp("LevelNext.png", lambda k: next_arrow(scale=k))
    put_sharp("LevelBG.png", lambda k: d.to_pil(calm_backdrop("#bfe3ff", "#fff0d0", 9, scale=k)[0]))
    put_sharp("Pv_Background.png", lambda k: d.to_pil(calm_backdrop("#d9f0ff", "#fde9f3", 11, scale=k)[0]))
    put_sharp("Pv_Frame.png", lambda k: puzzle_frame(scale=k))
    put_sharp("HouseAd_home.png", lambda k: house_ad("home", scale=k))
    put_sharp("HouseAd_gameover.png", lambda k: house_ad("gameover", scale=k))
    put_round("HouseAd_Close.png", lambda k: d.round_button(72, d.rgb("#6b6b6b"), d.icon_close, margin=3, scale=k))
    put_sharp("Gate_Panel.png", lambda k: board(560, 360, fill="#eef6ff", edge="#5a8fd8", scale=k))
    put_round("Gate_Button.png", lambda k: d.round_button(110, d.rgb("#4aa3d8"), d.icon_none, margin=4, scale=k))
    put_round("Gate_Close.png", lambda k: d.round_button(64, d.rgb("#6b6b6b"), d.icon_close, margin=3, scale=k))
    return "ui"


FRAME_W = 14
FRAME_PAD = 6     # paper between the pictures and the frame


def puzzle_frame(scale=1):
    """A wooden-gold frame around the box that holds every puzzle's picture, with
    plain paper inside it; the same frame serves all thirty puzzles."""
    from .puzzle_layout import picture_bounds
    bx0, by0, bx1, by1 = picture_bounds()
    x0, x1 = bx0 - FRAME_PAD, bx1 + FRAME_PAD
    top, bottom = 768 - by1 - FRAME_PAD, 768 - by0 + FRAME_PAD
    s, ctx = d.surface(1024, 768, scale)
    # inside: a page of warm paper, calm behind any puzzle's scene (indoors,
    # under the sea or in space alike); see-through enough that only the rim is solid
    h = bottom - top
    d.rounded_rect(ctx, x0, top, x1 - x0, h, 18)
    paper = cairo.LinearGradient(0, top, 0, bottom)
    paper.add_color_stop_rgba(0, 0.99, 0.96, 0.89, 0.95)
    paper.add_color_stop_rgba(1, 0.96, 0.91, 0.82, 0.95)
    ctx.set_source(paper); ctx.fill()
    outer = (x0 - FRAME_W / 2, top - FRAME_W / 2, x1 - x0 + FRAME_W, bottom - top + FRAME_W)
    d.rounded_rect(ctx, outer[0] + 2, outer[1] + 5, outer[2], outer[3], 24)
    ctx.set_source_rgba(0, 0, 0, 0.18); ctx.set_line_width(FRAME_W); ctx.stroke()
    d.rounded_rect(ctx, *outer, 24)
    ctx.set_source_rgba(*d.rgb("#e8a23a")); ctx.set_line_width(FRAME_W); ctx.stroke()
    d.rounded_rect(ctx, *outer, 24)
    ctx.set_source_rgba(1, 1, 1, 0.5); ctx.set_line_width(3); ctx.stroke()
    return d.to_pil(s)
