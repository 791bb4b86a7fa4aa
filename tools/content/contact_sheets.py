"""Contact sheets: the screens put together from the generated files, at the places
the game draws them, for a person to look at."""

import os

from PIL import Image, ImageDraw, ImageFont

from . import tables as T
from .sources import GAME_FONT

W, H = 1024, 768


class Screen:
    def __init__(self, res, background=None):
        self.res = res
        self.img = Image.new("RGBA", (W, H), (0, 0, 0, 255))
        if background:
            self.put(background, 512, 384)

    def pic(self, name):
        return Image.open(os.path.join(self.res, name)).convert("RGBA")

    def put(self, name, x, y, scale=1.0, flip=False):
        """Draw a picture with its centre at design point (x, y)."""
        p = self.pic(name) if isinstance(name, str) else name
        if flip:
            p = p.transpose(Image.FLIP_LEFT_RIGHT)
        if scale != 1.0:
            p = p.resize((max(1, round(p.width * scale)), max(1, round(p.height * scale))), Image.LANCZOS)
        layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        layer.paste(p, (int(round(x - p.width / 2)), int(round(H - y - p.height / 2))))
        self.img.alpha_composite(layer)
        return p

    def label(self, s, x, y, size=20):
        f = ImageFont.truetype(os.path.join(self.res, "Marker Felt.ttf"), size)
        ImageDraw.Draw(self.img).text((x, H - y), s, font=f, fill="white", anchor="mm")

    def ring(self, x, y, r=40, colour="red"):
        ImageDraw.Draw(self.img).ellipse((x - r, H - y - r, x + r, H - y + r), outline=colour, width=3)


def level_screen(res, level, rings=False):
    s = Screen(res, f"Hb_Background{level}.png")
    s.put("Hb_ScorePanel.png", *T.SCORE_PANEL_AT)
    s.put("Hb_BottomPanel.png", *T.TOP_BAR_AT)
    n = T.OBJECT_COUNTS[level]
    for i in range(1, min(5, n) + 1):
        s.put(f"HbPanel_Item{level}_Number{i}.png", *T.PANEL_SLOTS[i - 1])
    for i, (x, y) in enumerate(T.OBJECT_PLACES[level], start=1):
        s.put(f"HbObject_Item{level}_Number{i}.png", x, y)
    s.label("0", *T.SCORE_AT)
    s.label("1", *T.MINUTES_AT)
    s.label(":", *T.COLON_AT)
    s.label("59", *T.SECONDS_AT)
    s.put("Hb_Pause.png", *T.PAUSE_AT)
    s.label("2", *T.HINT_COUNT_AT)
    if rings:
        for i, (x, y) in enumerate(T.OBJECT_PLACES[level], start=1):
            s.ring(x, y)
            ImageDraw.Draw(s.img).text((x + 30, H - y - 44), str(i), fill="red",
                                       font=ImageFont.truetype(GAME_FONT, 22))
    return s.img


def level_sheet(res, level, path):
    """The screen as the child sees it, and beside it the same with the objects ringed,
    and under both the ten panel pictures in a row."""
    a = level_screen(res, level)
    b = level_screen(res, level, rings=True)
    sheet = Image.new("RGBA", (W * 2 + 16, H + 110), (40, 40, 40, 255))
    sheet.alpha_composite(a, (0, 0))
    sheet.alpha_composite(b, (W + 16, 0))
    for i in range(1, T.OBJECT_COUNTS[level] + 1):
        p = Image.open(os.path.join(res, f"HbPanel_Item{level}_Number{i}.png")).convert("RGBA")
        sheet.alpha_composite(p, (20 + (i - 1) * 90, H + 25))
    sheet.convert("RGB").save(path)


def puzzle_screen(res, p, scattered=False):
    s = Screen(res, "Pv_Background.png")
    s.put("Pv_Frame.png", 512, 384)
    homes = T.PIECE_HOMES[p]
    waits = T.wait_places(p)
    for i, (x, y) in enumerate(homes, start=1):
        if T.four_pieces(p):
            s.put(f"Puzzle{p}Shadow{i}.png", x, y)
        if scattered:
            s.put(f"PuzzleItem{p}Part{i}.png", *waits[i - 1])
        else:
            s.put(f"Puzzle{p}Part{i}.png", x, y)
    return s.img


def puzzle_sheet(res, path):
    """All thirty finished puzzles at a third of their size, then puzzles 1, 2 and
    25 with their pieces waiting in the columns."""
    tw, th = W // 3, H // 3
    sheet = Image.new("RGBA", (tw * 6, th * 6), (40, 40, 40, 255))
    for p in T.LEVELS:
        im = puzzle_screen(res, p).resize((tw, th), Image.LANCZOS)
        ImageDraw.Draw(im).text((8, 4), str(p), fill="black", font=ImageFont.truetype(GAME_FONT, 22))
        sheet.alpha_composite(im, (((p - 1) % 6) * tw, ((p - 1) // 6) * th))
    for k, p in enumerate((1, 2, 25)):
        im = puzzle_screen(res, p, scattered=True).resize((tw, th), Image.LANCZOS)
        sheet.alpha_composite(im, (k * tw * 2, 5 * th))
    sheet.convert("RGB").save(path)


def main_menu(res):
    s = Screen(res, "MainBG.png")
    s.put("MainChar.png", *T.MENU_CHAR_AT)
    s.put("Hb_Play.png", *T.MENU_PLAY_AT)
    s.put("MainTitle.png", *T.MENU_TITLE_AT)
    s.put("Hb_Share.png", *T.MENU_SHARE_AT)
    s.put("Hb_SoundOn.png", *T.MENU_SOUND_AT)
    s.put("Hb_RateUs.png", *T.MENU_RATE_AT)
    return s


def menus_sheet(res, path):
    """Main menu; its quit popup (grown to 1.3, with the touch boxes outlined);
    the three play-scene popups; the puzzle's completion popup; the splash."""
    shots = []
    shots.append(main_menu(res).img)
    q = main_menu(res)
    pop = Screen(res)
    pop.img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    pop.put("Ms_BlackBg.png", 512, 384)
    pop.put("MainExitPopup.png", 512, 384)
    dr = ImageDraw.Draw(pop.img)
    for name, (x, y) in (("MainScreenExit.png", T.QUIT_EXIT_AT), ("MainScreenKeepPlay.png", T.QUIT_KEEP_AT)):
        p = pop.pic(name)
        dr.rectangle((x - p.width / 2, H - y - p.height / 2, x + p.width / 2, H - y + p.height / 2),
                     outline=(0, 255, 255, 255), width=2)
    grown = pop.img.resize((round(W * 1.3), round(H * 1.3)), Image.LANCZOS)
    off = ((grown.width - W) // 2, (grown.height - H) // 2)
    q.img.alpha_composite(grown.crop((off[0], off[1], off[0] + W, off[1] + H)))
    shots.append(q.img)
    for kind in (1, 2, 3):
        s = Screen(res, "Hb_Background1.png")
        s.put("Ms_BlackBg.png", 512, 384)
        s.put("Hb_PopupBG.png", 512, 384)
        if kind == 1:
            s.put("Hb_Replay.png", *T.POPUP_REPLAY_AT)
            s.put("Hb_MEnu.png", *T.POPUP_MENU_AT)
            s.put("Hb_Play.png", *T.POPUP_PLAY_AT)
        elif kind == 2:
            s.put("Hb_PopupFail.png", *T.POPUP_BANNER_AT)
            s.put("Hb_Replay.png", *T.POPUP_REPLAY_AT)
            s.put("Hb_MEnu.png", *T.POPUP_MENU_AT)
        else:
            s.put("Hb_PopupReady.png", *T.COMPLETE_BANNER_AT)
            s.put("Hb_MEnu.png", *T.COMPLETE_MENU_AT)
            s.put("Hb_Play.png", *T.COMPLETE_PLAY_AT, scale=0.5)
        shots.append(s.img)
    s = Screen(res, "Pv_Background.png")
    s.put("Pv_Frame.png", 512, 384)
    s.put("Ms_BlackBg.png", 512, 384)
    s.put("Hb_PopupBG.png", 512, 384)
    s.put("Hb_PopupCompete.png", *T.PUZZLE_BANNER_AT)
    s.put("Hb_MEnu.png", *T.PUZZLE_MENU_AT)
    s.put("Hb_Replay.png", *T.PUZZLE_REPLAY_AT)
    s.put("Hb_Home.png", *T.PUZZLE_HOME_AT)
    shots.append(s.img)
    shots.append(Screen(res, "SplashScreen.png").img)
    extra = Screen(res, "HouseAd_home.png")
    extra.put("HouseAd_Close.png", 960, 704)
    shots.append(extra.img)
    grid(shots, 2, path)


def map_sheet(res, path):
    """Page view of pages 1 and 10, the level view of page 1 with levels 2 and 3
    locked, and all thirty level buttons."""
    shots = []
    for page, prev_dim, next_dim in ((1, True, False), (10, False, True)):
        s = Screen(res, "LevelBG.png")
        s.put(f"Level_Select{page}.png", 512, 384)
        s.put("LevelNext.png", *T.MAP_NEXT_AT)
        s.put("LevelNext.png", *T.MAP_PREV_AT, flip=True)
        s.put("Hb_Home.png", *T.MAP_HOME_AT)
        shots.append(s.img)
    s = Screen(res, "LevelBG.png")
    for k, (x, y) in enumerate(T.LEVEL_SLOTS):
        s.put(f"LevelSub{k + 1}.png", x, y)
        if k > 0:
            s.put("Level_Lock.png", x, y)
    s.put("Hb_Home.png", *T.MAP_HOME_AT)
    shots.append(s.img)
    b = Image.new("RGBA", (W, H), (60, 60, 60, 255))
    for lv in T.LEVELS:
        p = Image.open(os.path.join(res, f"LevelSub{lv}.png")).convert("RGBA")
        p = p.resize((150, 150), Image.LANCZOS)
        b.alpha_composite(p, (12 + ((lv - 1) % 6) * 168, 12 + ((lv - 1) // 6) * 150))
    shots.append(b)
    grid(shots, 2, path)


def grid(shots, cols, path):
    rows = (len(shots) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * (W + 12), rows * (H + 12)), (30, 30, 30, 255))
    for i, im in enumerate(shots):
        sheet.alpha_composite(im, ((i % cols) * (W + 12), (i // cols) * (H + 12)))
    sheet.convert("RGB").save(path)


def make_sheet(args):
    """Pool task: one contact sheet."""
    kind, arg, res, out = args
    if kind == "level":
        level_sheet(res, arg, os.path.join(out, f"level{arg:02d}.png"))
    elif kind == "puzzles":
        puzzle_sheet(res, os.path.join(out, "puzzles.png"))
    elif kind == "menus":
        menus_sheet(res, os.path.join(out, "menus.png"))
    elif kind == "map":
        map_sheet(res, os.path.join(out, "map.png"))
    return kind, arg
