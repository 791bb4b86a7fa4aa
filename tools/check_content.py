#!/usr/bin/python3
"""Checks a generated res/ folder: every file the game loads is there and decodes,
and the pictures keep the size rules that make the screens work.

    python3 tools/check_content.py --res build/res

Exit status 0 when everything holds; otherwise each fault is printed, one a line.
"""

import os
import sys

try:
    import PIL  # noqa: F401
    import numpy  # noqa: F401
except ImportError:
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

import argparse
import hashlib
import math
import plistlib
import re
import subprocess

from PIL import Image, ImageChops, ImageFilter, ImageFont, ImageStat

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from content import tables as T  # noqa: E402
from generate_content import placements_path  # noqa: E402

FULL_SCREEN = ["SplashScreen.png", "MainBG.png", "LevelBG.png", "Pv_Background.png",
               "Pv_Frame.png", "Ms_BlackBg.png", "HouseAd_home.png", "HouseAd_gameover.png"]
EXTRA = ["HouseAd_home.png", "HouseAd_gameover.png", "HouseAd_Close.png", "Gate_Panel.png",
         "Gate_Button.png", "Gate_Close.png", "Level_PageLock.png", "Level_Done.png",
         "Hb_PlayGlow.png", "Hb_PopupStars.png", "CREDITS", "SOURCES.tsv"]
MAX_RES_BYTES = 40 * 1024 * 1024
LANGUAGE_FOLDERS = ("fr", "de", "es", "it", "pt")
EFFECTS = ("Tap Button.mp3", "ObjectTap.mp3", "wrong.mp3", "Level_Locked.mp3", "Album_Knock.mp3")
MAX_LOUDNESS_MISS = 1.5     # dB from a clip's loudness target
FULL_SCALE = 32767 / 32768  # a decoded sample this large has clipped
SIBILANT_WORD = "sunglasses"
MIN_VOICE_BAND = 7000       # Hz the voice's spectrum reaches on the sibilant word
MIN_PRAISE_LEAD = 0.3       # s of quiet before a praise's speech
MIN_CHIME_FALL = 20         # dB the chime has fallen by then
TITLE_SIZE = 78             # the title's lettering on the menu's board
WINDOW_MARGIN = 6          # loose pieces keep this far inside the window
MAX_COLUMN_OVERLAP = 0.02  # of the smaller piece's opaque pixels
MAX_FRAME_GAP = 40         # the frame's inner edge to the nearest picture
OBJECT_MARGIN = 3          # hidden objects keep this far inside the window and off the bars
HINT_SCALE = 1.5           # the play scene scales the hint effect by this at 1024 x 768
HINT_CLEAR = 45            # px: the hint's rings leave at least this radius clear at first
MAX_PIECE_OFF_CENTRE = 8  # a piece's opaque box centre to its home place: the loose piece,
                          # cut tight, is drawn centred there, so this is how far it shifts
                          # as the flight out begins and when a finger picks it up
MIN_PIECE_SIDE = 88         # longer side of a piece's opaque pixels
MIN_PIECE_SHOWING = 0.5   # of a piece's pixels not hidden by later pieces
MIN_PICTURE_COVER = 0.97    # of a puzzle's picture the placed pieces cover
MAX_PICTURE_OVERLAP = 0.02  # of a puzzle's picture that lies under two placed pieces
MAX_PICTURE_CHANGE = 4.0    # mean difference (0..255) of the pieces put together and the picture
MAX_GUIDE_CHANGE = 4.0      # and of the guide and the picture's ghost
CUT_BAND = 4                # px each side of a cut left out of those two (the pieces' rims)
MAX_TOUCH_MARGIN = 2        # px of a loose piece's picture beyond what shows, each side
# Floors for two bare scenes: the closest pair of the earlier scenes (the garden and
# the bugs' meadow, both flowery grass under a blue sky) measured 17.5 and 0.28.
MIN_SCENE_COLOUR_DIFFERENCE = 19   # mean colour difference (0..255) of two bare scenes
MIN_SCENE_SHAPE_DIFFERENCE = 0.3   # 1 - overlap of their edge maps (a recolouring keeps it near 0)
WORLD_ORDER = 4             # times larger in the world: then never drawn smaller
# Drawings a level's crowd is made of. Fewer than before: a crowd drawing now needs a
# place of its kind in the scene, may not look like a hidden thing and appears in at
# most four levels.
MIN_CROWD_KINDS = 6
# Levels allowed fewer crowd drawings than MIN_CROWD_KINDS (none now: the space level's
# rockets have astronauts, comets, flying saucers and moon rocks drawn for the game beside them).
FEWER_CROWD_KINDS = {}
# Drawings whose letters or numbers are the thing itself: a clock's and a stopwatch's
# dial, the letters of ABC blocks.
LETTERS_ARE_THE_THING = {"tp/symbols/clock.svg", "tp/sports/stopwatch.svg",
                         "oc/recreation/toys/abc_blocks_petri_lummema_01.svg"}
MAX_HIDDEN_COVERED = 0.02   # of a hidden object's pixels under a later hidden object
MAX_OVER_CROWD = 0.25       # of a hidden object's pixels lying over the crowd's drawings
MAX_TILE_EDGE_CHANGE = 0.005  # share of a four-tile puzzle's tile edge band unlike its bare scene
TILE_EDGE_BAND = (5, 14)    # px inside a tile's outline: the band that must show bare scene
MAX_CALM_SHARE = 0.6        # Menu's colourfulness against Play's on the popups
MIN_BADGE_CONTRAST = 3.0    # white count digits against the hint badge
MIN_HINT_DRAWN = 0.2        # share of the hint's touch box that shows the button
MAX_LEVELS_PER_DRAWING = 4  # levels one drawing may appear in (hidden, crowd or frieze)
MIN_CROWD_SHOWING = 0.1     # of a recorded crowd drawing's box that must differ from the bare scene
MAX_CURVE_STEP = 3          # more crowd drawings from one level to the next, at most
FIRST_CROWDS = 24           # the first level's crowd holds at most this many drawings
MAX_SHARP_DIFFERENCE = 10.0  # mean difference (0..255) of a 2x copy brought down and its 1x copy,
                             # both softened (the weakest true copy measures 5.5, another object 47)


def scene_edges(im):
    """Where a picture changes, whatever its colours: its edges at 128 x 96."""
    g = im.convert("L").resize((128, 96), Image.BOX)
    return g.filter(ImageFilter.FIND_EDGES).point(lambda v: 255 if v > 12 else 0).filter(ImageFilter.MaxFilter(3))


def sharp_difference(a, b):
    """Mean difference (0..255) of two RGBA pictures of one size, both laid on grey, so
    that what a player sees is compared and not the colour of transparent pixels."""
    grey = Image.new("RGBA", a.size, (128, 128, 128, 255))
    a = Image.alpha_composite(grey, a).convert("RGB")
    b = Image.alpha_composite(grey, b).convert("RGB")
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


class Checker:
    def __init__(self, res):
        self.res = res
        self.faults = []
        self.sizes = {}

    def fault(self, msg):
        self.faults.append(msg)

    def size(self, name):
        if name not in self.sizes:
            with Image.open(os.path.join(self.res, name)) as im:
                im.load()
                self.sizes[name] = im.size
        return self.sizes[name]

    def box(self, name, x, y, scale=1.0):
        w, h = self.size(name)
        return (x - w * scale / 2, y - h * scale / 2, x + w * scale / 2, y + h * scale / 2)

    # --- checks --------------------------------------------------------------

    def names(self, listed):
        for n in listed:
            if not os.path.isfile(os.path.join(self.res, n)):
                self.fault(f"missing: {n}")

    def decode(self, listed):
        for n in listed:
            path = os.path.join(self.res, n)
            if not os.path.isfile(path):
                continue
            try:
                if n.endswith(".png"):
                    self.size(n)
                elif n.endswith(".ttf"):
                    f = ImageFont.truetype(path, 20)
                    if f.getbbox("0123456789")[2] <= 0:
                        self.fault(f"{n}: draws no digits")
                elif n.endswith(".plist"):
                    with open(path, "rb") as fh:
                        d = plistlib.load(fh)
                    tex = d.get("texture", "")
                    if tex and not os.path.isfile(os.path.join(self.res, tex)):
                        self.fault(f"{n}: texture {tex} is missing")
                elif n.endswith(".mp3"):
                    secs = float(subprocess.run(["soxi", "-D", path], capture_output=True,
                                                text=True, check=True).stdout)
                    if secs <= 0.05:
                        self.fault(f"{n}: only {secs:.2f} s long")
                    if n == "BackgroundSound.mp3" and secs < 30:
                        self.fault(f"{n}: {secs:.1f} s, needs at least 30 s")
            except Exception as e:  # a file that fails to decode is a fault, not a crash
                self.fault(f"{n}: does not decode ({e})")

    def objects(self):
        for lv, places in T.OBJECT_PLACES.items():
            for i in range(1, len(places) + 1):
                n = f"HbObject_Item{lv}_Number{i}.png"
                w, h = self.size(n)
                if w < 48 or h < 48:
                    self.fault(f"{n}: box {w}x{h} is smaller than 48x48")
                if not 56 <= max(w, h) <= 120:
                    self.fault(f"{n}: longer side {max(w, h)} is outside 56..120")
                p = f"HbPanel_Item{lv}_Number{i}.png"
                pw, ph = self.size(p)
                if pw > 70 or ph > 60:
                    self.fault(f"{p}: {pw}x{ph} does not fit 70x60")
            n = f"HbObject_Item{lv}_Number{len(places) + 1}.png"
            if os.path.exists(os.path.join(self.res, n)):
                self.fault(f"{n}: level {lv} has only {len(places)} objects")

    def bar_edges(self):
        """Design y of the top bar's lower opaque edge and the score panel's upper one."""
        def rows(name):
            with Image.open(os.path.join(self.res, name)) as im:
                a = im.convert("RGBA").getchannel("A").point(lambda v: 255 if v > 32 else 0)
            return a.getbbox(), a.height
        (_, _, _, bar_bottom), bar_h = rows("Hb_BottomPanel.png")
        (_, panel_top, _, _), panel_h = rows("Hb_ScorePanel.png")
        top = T.TOP_BAR_AT[1] + bar_h / 2 - bar_bottom
        bottom = T.SCORE_PANEL_AT[1] + panel_h / 2 - panel_top
        return top, bottom

    def objects_in_view(self):
        """The visible part of every hidden object lies inside the window, below the
        top bar and above the score panel; its picture (the touch box) covers it."""
        top, bottom = self.bar_edges()
        m = OBJECT_MARGIN
        for lv, places in T.OBJECT_PLACES.items():
            for i, (x, y) in enumerate(places, start=1):
                n = f"HbObject_Item{lv}_Number{i}.png"
                with Image.open(os.path.join(self.res, n)) as im:
                    a = im.convert("RGBA").getchannel("A").point(lambda v: 255 if v > 32 else 0)
                b = a.getbbox()
                if not b:
                    self.fault(f"{n}: shows nothing")
                    continue
                left, right = x - a.width / 2 + b[0], x - a.width / 2 + b[2]
                high, low = y + a.height / 2 - b[1], y + a.height / 2 - b[3]
                where = f"at ({x}, {y}) it shows x {left:.1f}..{right:.1f}, y {low:.1f}..{high:.1f}"
                if left < m or right > 1024 - m:
                    self.fault(f"{n}: {where}, past the window's side")
                if high > top - m:
                    self.fault(f"{n}: {where}, under the top bar (lower edge y {top:.1f})")
                if low < bottom + m:
                    self.fault(f"{n}: {where}, under the score panel (upper edge y {bottom:.1f})")

    def kinds(self):
        """A level's hidden objects are all of different kinds, and none of its
        background's distractors is of the kind of one of them."""
        from content import level_art, themes
        for lv in T.OBJECT_PLACES:
            hidden = level_art.hidden_objects(lv)
            seen = {}
            for i, st in enumerate(hidden, start=1):
                k = themes.kind(st)
                if k in seen:
                    self.fault(f"level {lv}: objects {seen[k]} and {i} are both a {k} ({hidden[seen[k] - 1]}, {st})")
                seen.setdefault(k, i)
            pool = level_art.distractor_pool(lv)
            for st in pool:
                if themes.kind(st) in seen:
                    self.fault(f"level {lv}: distractor {st} is a {themes.kind(st)}, like object {seen[themes.kind(st)]}")
            if len(pool) < FEWER_CROWD_KINDS.get(lv, MIN_CROWD_KINDS):
                self.fault(f"level {lv}: only {len(pool)} distractor stamps to crowd the background")

    def book(self):
        """Every drawing the book, the five-piece puzzles and the four-tile puzzles use
        is a drawing, not a photograph, and none of the left-out kinds; no crowd
        drawing anywhere is a hidden thing or of the kind of one."""
        from content import level_art, puzzle_art, sources, themes
        used = {}
        for lv, t in themes.THEMES.items():
            for src in t["objects"] + t["extras"]:
                used.setdefault(src, f"level {lv}")
        for p in (p for p in T.LEVELS if not T.four_pieces(p)):
            for src in puzzle_art.scene_things(p):
                used.setdefault(src, f"puzzle {p}")
        for p in (p for p in T.LEVELS if T.four_pieces(p)):
            for srcs in puzzle_art.quad_drawings(p):
                for src in srcs:
                    used.setdefault(src, f"puzzle {p}")
        for src, where in used.items():
            if not sources.is_drawing(src):
                self.fault(f"{where}: {src} is not a vector or cartoon drawing (a photograph?)")
            word = themes.left_out_word(src)
            if word:
                self.fault(f"{where}: {src} ({themes.kind(src)}) is of a left-out kind ({word})")
        hidden_in = {}
        for lv in T.OBJECT_PLACES:
            for src in level_art.hidden_objects(lv):
                if src in hidden_in:
                    self.fault(f"level {lv}: {src} is hidden in level {hidden_in[src]} too")
                hidden_in[src] = lv
        hidden_kind = {themes.kind(src): lv for src, lv in hidden_in.items()}
        for lv in T.OBJECT_PLACES:
            for src in level_art.distractor_pool(lv):
                if src in hidden_in:
                    self.fault(f"level {lv}: {src} crowds its background but is hidden in level {hidden_in[src]}")
                elif themes.kind(src) in hidden_kind:
                    self.fault(f"level {lv}: {src} crowds its background but a {themes.kind(src)} "
                               f"is hidden in level {hidden_kind[themes.kind(src)]}")

    def scenes_differ(self):
        """No two levels share a background, not even recoloured: the scenes behind
        the crowds differ pairwise in colour and in shape (where their edges lie)."""
        from content import level_art
        scenes = {lv: level_art.scene_for(lv) for lv in T.OBJECT_PLACES}
        small = {lv: im.convert("RGB").resize((64, 48), Image.BOX) for lv, im in scenes.items()}
        edges = {lv: scene_edges(im) for lv, im in scenes.items()}
        for a in scenes:
            for b in scenes:
                if a >= b:
                    continue
                colour = sum(ImageStat.Stat(ImageChops.difference(small[a], small[b])).mean) / 3
                both = self.count(ImageChops.multiply(edges[a], edges[b]))
                either = self.count(ImageChops.lighter(edges[a], edges[b]))
                shape = 1 - both / max(1, either)
                if colour < MIN_SCENE_COLOUR_DIFFERENCE or shape < MIN_SCENE_SHAPE_DIFFERENCE:
                    self.fault(f"levels {a} and {b}: scenes alike (colour difference {colour:.1f}, "
                               f"shape difference {shape:.2f})")

    # --- composition: the crowd where it belongs, the curve, no look-alikes -----

    def placement_rows(self):
        """The generator's placement record of the crowd, one dict a drawing."""
        path = placements_path(self.res)
        if not os.path.isfile(path):
            self.fault(f"{path}: missing (the generator writes the crowd's placement record there)")
            return []
        rows = []
        with open(path, encoding="utf-8") as f:
            header = f.readline().rstrip("\n").split("\t")
            for k, line in enumerate(f, start=2):
                cols = line.rstrip("\n").split("\t")
                if len(cols) != len(header):
                    self.fault(f"{path} line {k}: {cols}")
                    continue
                r = dict(zip(header, cols))
                for c in ("level", "place", "foot_x", "foot_y", "left", "top", "right", "bottom"):
                    r[c] = int(r[c])
                rows.append(r)
        return rows

    def composed(self, rows):
        """Every crowd drawing stands in a place of its scene that takes its kind,
        its foot on the place's line or band (a wall, the water and the sky hold it
        wholly), and shows on the background where the record says it is."""
        from content import level_art, places, themes
        bgs, bares = {}, {}
        for r in rows:
            lv, st = r["level"], r["drawing"]
            where = f"level {lv}: crowd {themes.NAME.get(st, st)} ({st})"
            lay = places.layout(themes.THEMES[lv]["scene"])
            kinds = places.belongs(themes.NAME.get(st, ""))
            if not kinds:
                self.fault(f"{where}: has no kind of place")
                continue
            if not 0 <= r["place"] < len(lay.places):
                self.fault(f"{where}: laid in place {r['place']}, which its scene lacks")
                continue
            place = lay.places[r["place"]]
            box, foot = (r["left"], r["top"], r["right"], r["bottom"]), (r["foot_x"], r["foot_y"])
            if place.kind not in kinds:
                self.fault(f"{where}: a thing of {'/'.join(kinds)} laid in a place of {place.kind}")
            if not places.holds(place, foot, box):
                self.fault(f"{where}: foot {foot}, box {box} outside its {place.kind} place {place}")
            if not isinstance(place, places.Area) and abs(box[3] - foot[1]) > 3:
                self.fault(f"{where}: its drawing ends at row {box[3]}, not on its foot's row {foot[1]}")
            if lv not in bgs:
                with Image.open(os.path.join(self.res, f"Hb_Background{lv}.png")) as im:
                    bgs[lv] = im.convert("RGB")
                bares[lv] = level_art.scene_for(lv).convert("RGB")
            a, b = bgs[lv].crop(box), bares[lv].crop(box)
            changed = self.count(ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 10 else 0))
            if changed < MIN_CROWD_SHOWING * max(1, a.width * a.height):
                self.fault(f"{where}: the background shows little of it at {box}")

    def above_the_line(self, rows):
        """Above a scene's line (its horizon, or where the floor meets the wall) stand
        only things of the kinds that belong there: out of doors only things of the
        sky. Judged by the foot: a tree's top may reach into the sky, its foot not."""
        from content import level_art, places, themes
        for r in rows:
            lay = places.layout(themes.THEMES[r["level"]]["scene"])
            kinds = places.belongs(themes.NAME.get(r["drawing"], ""))
            if r["bottom"] < lay.line - 2 and not set(kinds) & set(lay.above):
                self.fault(f"level {r['level']}: crowd {themes.NAME.get(r['drawing'])} stands at row "
                           f"{r['bottom']}, above the scene's line {lay.line}")
        for lv, spots in T.OBJECT_PLACES.items():
            lay = places.layout(themes.THEMES[lv]["scene"])
            for i, ((x, y), st) in enumerate(zip(spots, level_art.hidden_objects(lv)), start=1):
                b = self.opaque_at(f"HbObject_Item{lv}_Number{i}.png", x, y).getbbox()
                foot = b[3] - 400 if b else 768
                kinds = places.belongs(themes.NAME[st])
                if not kinds:
                    self.fault(f"level {lv}: hidden {themes.NAME[st]} has no kind of place")
                elif foot < lay.line - 2 and not set(kinds) & set(lay.above):
                    self.fault(f"level {lv}: hidden {themes.NAME[st]} ({'/'.join(kinds)}) ends at row {foot}, "
                               f"above the scene's line {lay.line} where only {'/'.join(lay.above)} belong")

    def crowd_curve(self, rows):
        """The crowd grows level by level as the curve table says: sparse at first,
        steadily to the full crowd; each level's background holds its count."""
        from content import level_art
        curve = [level_art.CURVE[lv][0] for lv in sorted(level_art.CURVE)]
        if curve[0] > FIRST_CROWDS or curve[-1] != level_art.FULL_CROWD:
            self.fault(f"crowd curve: from {curve[0]} to {curve[-1]}, wants at most {FIRST_CROWDS} "
                       f"first and {level_art.FULL_CROWD} last")
        for a, b in zip(curve, curve[1:]):
            if not 0 <= b - a <= MAX_CURVE_STEP:
                self.fault(f"crowd curve: {a} then {b}, not a steady growth")
        sides = [level_art.CURVE[lv][1] for lv in sorted(level_art.CURVE)]
        if any(b > a for a, b in zip(sides, sides[1:])):
            self.fault(f"crowd curve: the hidden things' least size grows again: {sides}")
        laid = {}
        for r in rows:
            laid[r["level"]] = laid.get(r["level"], 0) + 1
        for lv in T.OBJECT_PLACES:
            if laid.get(lv, 0) != level_art.CURVE[lv][0]:
                self.fault(f"level {lv}: {laid.get(lv, 0)} crowd drawings, the curve says {level_art.CURVE[lv][0]}")

    def no_look_alikes(self, rows):
        """No crowd drawing of a level is of the kind of one of its hidden things or
        a look-alike of one (a glass beside the cup, a raspberry beside the strawberry)."""
        from content import level_art, themes
        hidden = {}
        for lv in T.OBJECT_PLACES:
            hidden[lv] = {}
            for st in level_art.hidden_objects(lv):
                for k in themes.look_alike_kinds(st):
                    hidden[lv][k] = themes.NAME[st]
        seen = set()
        for r in rows:
            lv, st = r["level"], r["drawing"]
            if (lv, st) in seen:
                continue
            seen.add((lv, st))
            for k in sorted(themes.look_alike_kinds(st) & set(hidden[lv])):
                self.fault(f"level {lv}: crowd {themes.NAME.get(st)} ({st}) is a {k}, like the hidden {hidden[lv][k]}")

    def no_letters(self):
        """No drawing of the book shows letters or words (the game speaks six
        languages): no text, nor paths made from text, that changes its picture, in
        the drawing as the generator renders it (mends.py takes such letters out).
        The numbers round a dial and the letters of ABC blocks are the thing itself
        and read alike in every language."""
        from content import lettering, mends, puzzle_art, sources, themes
        used = {}
        for lv, t in themes.THEMES.items():
            for src in t["objects"] + t["extras"]:
                used.setdefault(src, f"level {lv}")
        for p in T.LEVELS:
            for src in (puzzle_art.scene_things(p) if not T.four_pieces(p)
                        else [n for srcs in puzzle_art.quad_drawings(p) for n in srcs]):
                used.setdefault(src, f"puzzle {p}")
        for src, where in sorted(used.items()):
            if not src.endswith(".svg") or src in LETTERS_ARE_THE_THING:
                continue
            if mends.is_mended(src):
                text = mends.mended_svg(src)
            else:
                with open(sources.drawing_path(src)[0], encoding="utf-8", errors="replace") as f:
                    text = f.read()
            shown = lettering.showing_letters(text)
            if shown:
                self.fault(f"{where}: {src} ({themes.NAME.get(src)}) shows letters: {', '.join(shown[:4])}")

    def variety(self, rows):
        """No drawing appears in more than MAX_LEVELS_PER_DRAWING levels, counting a
        file of the same bytes under another name as the same drawing."""
        from content import level_art, sources, themes
        levels = {}
        for r in rows:
            levels.setdefault(r["drawing"], set()).add(r["level"])
        for lv in T.OBJECT_PLACES:
            for st in level_art.hidden_objects(lv):
                levels.setdefault(st, set()).add(lv)
        same = {}
        for st, lvs in levels.items():
            path, _ = sources.drawing_path(st)
            with open(path, "rb") as f:
                key = hashlib.sha1(f.read()).hexdigest()
            same.setdefault(key, [set(), []])
            same[key][0] |= lvs
            same[key][1].append(st)
        for lvs, names in same.values():
            if len(lvs) > MAX_LEVELS_PER_DRAWING:
                self.fault(f"{' = '.join(names)} ({themes.NAME.get(names[0])}) appears in {len(lvs)} levels "
                           f"({', '.join(map(str, sorted(lvs)))}), more than {MAX_LEVELS_PER_DRAWING}")

    def findable(self):
        """Every hidden object stands out from the scene under it (the contrast floor),
        lies mostly on bare scene rather than on the crowd, and no later hidden
        object covers it."""
        from content import level_art, visibility
        for lv, places in T.OBJECT_PLACES.items():
            with Image.open(os.path.join(self.res, f"Hb_Background{lv}.png")) as im:
                bg = im.convert("RGB")
            bare = level_art.scene_for(lv).convert("RGB")
            crowd = ImageChops.difference(bg, bare).convert("L").point(lambda v: 255 if v > 24 else 0)
            masks = []
            for i, (x, y) in enumerate(places, start=1):
                n = f"HbObject_Item{lv}_Number{i}.png"
                with Image.open(os.path.join(self.res, n)) as im:
                    obj = im.convert("RGBA")
                c = visibility.contrast(obj, bg, x, y)
                if c < visibility.CONTRAST_FLOOR:
                    self.fault(f"{n}: contrast {c:.1f} with the scene under it, floor {visibility.CONTRAST_FLOOR}")
                m = self.opaque_at(n, x, y).crop((400, 400, 400 + 1024, 400 + 768))
                over = self.count(ImageChops.multiply(m, crowd))
                if over > MAX_OVER_CROWD * self.count(m):
                    self.fault(f"{n}: {over} of its {self.count(m)} pixels lie over the crowd")
                masks.append(m)
            for a in range(len(masks)):
                for b in range(a + 1, len(masks)):
                    both = self.count(ImageChops.multiply(masks[a], masks[b]))
                    if both > MAX_HIDDEN_COVERED * self.count(masks[a]):
                        self.fault(f"level {lv}: hidden object {b + 1} covers {both} px of object {a + 1}")

    def sizes_agree(self):
        """Within a level, a thing at least WORLD_ORDER times larger in the world is
        not drawn smaller than the other (a key stays smaller than a fridge), unless
        the window's edge or a bar leaves it no more room."""
        from content import level_art, themes
        for lv, places in T.OBJECT_PLACES.items():
            srcs = level_art.hidden_objects(lv)
            longest, cramped = [], []
            for i, (x, y) in enumerate(places, start=1):
                with Image.open(os.path.join(self.res, f"HbObject_Item{lv}_Number{i}.png")) as im:
                    pic = im.convert("RGBA")
                b = pic.getchannel("A").point(lambda v: 255 if v > 32 else 0).getbbox()
                longest.append(max(b[2] - b[0], b[3] - b[1]) if b else 0)
                cramped.append(level_art.hugs_room(pic, x, y))
            for a, big in enumerate(srcs):
                for b, small in enumerate(srcs):
                    if not cramped[a] and themes.WORLD_CM[big] >= WORLD_ORDER * themes.WORLD_CM[small] \
                            and longest[a] < longest[b]:
                        self.fault(f"level {lv}: the {themes.kind(big)} is drawn {longest[a]} px long, "
                                   f"the {themes.kind(small)} {longest[b]} px")

    def quad_tiles(self):
        """Puzzles 25..30: each tile holds whole things only, so near its outline a
        tile shows nothing but the scene behind all four."""
        from content import puzzle_art
        for p in (p for p in T.LEVELS if T.four_pieces(p)):
            bare, shapes = puzzle_art.quad_scene(p, subjects=False)
            for i, (hx, hy) in enumerate(T.PIECE_HOMES[p], start=1):
                n = f"Puzzle{p}Part{i}.png"
                with Image.open(os.path.join(self.res, n)) as im:
                    tile = im.convert("RGB")
                box = puzzle_art.box_around(bare[i - 1].getchannel("A"), hx, hy)
                want = bare[i - 1].crop(box).convert("RGB")
                shape = shapes[i - 1].crop(box).point(lambda v: 255 if v > 127 else 0)
                inner, outer = TILE_EDGE_BAND
                band = ImageChops.subtract(shape.filter(ImageFilter.MinFilter(2 * inner + 1)),
                                           shape.filter(ImageFilter.MinFilter(2 * outer + 1)))
                if tile.size != want.size or not band.getbbox():
                    self.fault(f"{n}: not the tile its puzzle's layout gives")
                    continue
                changed = ImageChops.difference(tile, want).convert("L").point(lambda v: 255 if v > 30 else 0)
                share = self.count(ImageChops.multiply(changed, band)) / self.count(band)
                if share > MAX_TILE_EDGE_CHANGE:
                    self.fault(f"{n}: something crosses the tile's edge ({share:.1%} of its edge band "
                               f"differs from the scene)")

    def sources_listed(self):
        """res/SOURCES.tsv names, for every picture made from outside drawings, its
        package, the source files and the licence; every hidden object is listed."""
        from content import sources
        path = os.path.join(self.res, "SOURCES.tsv")
        if not os.path.isfile(path):
            self.fault("SOURCES.tsv: missing")
            return
        listed = {}
        with open(path, encoding="utf-8") as f:
            header = f.readline().rstrip("\n").split("\t")
            if header != ["file", "package", "source", "licence", "changes"]:
                self.fault(f"SOURCES.tsv: header {header}")
            for k, line in enumerate(f, start=2):
                cols = line.rstrip("\n").split("\t")
                if len(cols) != 5 or not all(cols):
                    self.fault(f"SOURCES.tsv line {k}: {cols}")
                    continue
                name, package, srcs, _, _ = cols
                if not os.path.isfile(os.path.join(self.res, name)):
                    self.fault(f"SOURCES.tsv line {k}: no file {name} in res/")
                for src in srcs.split(" "):
                    if not os.path.exists(sources.listed_file(src)):
                        self.fault(f"SOURCES.tsv line {k}: no source {src}")
                listed.setdefault(name, set()).add(package)
        for lv, places in T.OBJECT_PLACES.items():
            for i in range(1, len(places) + 1):
                n = f"HbObject_Item{lv}_Number{i}.png"
                if not listed.get(n, set()) & {"openclipart-svg", "tuxpaint-stamps-default", sources.OWN_PACKAGE}:
                    self.fault(f"SOURCES.tsv: {n} is not listed with its drawing")
        from content import languages
        for prefix in [""] + [lang + "/" for lang in languages.LANGS[1:]]:
            sharp = os.path.join(self.res, prefix, "2x")
            for copy in sorted(os.listdir(sharp)) if os.path.isdir(sharp) else []:
                ordinary = prefix + os.path.splitext(copy)[0] + ".png"
                if listed.get(f"{prefix}2x/{copy}", set()) != listed.get(ordinary, set()):
                    self.fault(f"SOURCES.tsv: {prefix}2x/{copy} is not listed with the packages of {ordinary}")

    def whole(self):
        """Drawings that stand alone are whole: nothing opaque on their picture's edge,
        where it would be cut off flat."""
        names = ["MainChar.png", "MainTitle.png"] + [
            f"{kind}_Item{lv}_Number{i}.png" for lv, places in T.OBJECT_PLACES.items()
            for i in range(1, len(places) + 1) for kind in ("HbObject", "HbPanel")]
        for n in names:
            with Image.open(os.path.join(self.res, n)) as im:
                a = im.convert("RGBA").getchannel("A")
            w, h = a.size
            edge = [a.getpixel((x, y)) for x in range(w) for y in (0, h - 1)] + \
                   [a.getpixel((x, y)) for y in range(h) for x in (0, w - 1)]
            if max(edge) > 64:
                self.fault(f"{n}: opaque at its picture's edge, cut off flat")

    def hint_glow(self):
        """The hint marks the object without hiding it: an additive burst of 1.5..2.5 s
        whose texture is clear in the middle, so that at the scene's scale the rings
        start round an object rather than on it."""
        path = os.path.join(self.res, "hint.plist")
        with open(path, "rb") as fh:
            cfg = plistlib.load(fh)
        if cfg.get("additive") is not True:
            self.fault("hint.plist: not additive, so it paints over the object")
        shown = cfg.get("duration", 0) + cfg.get("life", 0) + cfg.get("life_var", 0)
        if not 1.5 <= shown <= 2.5:
            self.fault(f"hint.plist: shows for {shown:.2f} s, not 1.5..2.5 s")
        if abs(cfg.get("spread_x", 0)) > 6 or abs(cfg.get("spread_y", 0)) > 6 or abs(cfg.get("speed", 0)) > 10:
            self.fault("hint.plist: its particles wander off the hinted object")
        with Image.open(os.path.join(self.res, cfg.get("texture", ""))) as im:
            a = im.convert("RGBA").getchannel("A")
        c = (a.width / 2, a.height / 2)
        clear = min((math.hypot(u + 0.5 - c[0], v + 0.5 - c[1]) for v in range(a.height)
                     for u in range(a.width) if a.getpixel((u, v)) > 24), default=0)
        if clear < 0.3 * a.width:
            self.fault(f"{cfg['texture']}: opaque {clear:.0f} px from its centre; the hint would hide the object")
        smallest = cfg.get("size_start", 0) - abs(cfg.get("size_start_var", 0))
        clear_px = clear / a.width * smallest * HINT_SCALE
        if clear_px < HINT_CLEAR:
            self.fault(f"hint.plist: its first rings are clear only {clear_px:.0f} px round the object, "
                       f"needs {HINT_CLEAR}")
        if max(cfg.get("size_start", 0), cfg.get("size_end", 0)) * HINT_SCALE > 300:
            self.fault("hint.plist: its rings grow past 300 px, far from the object")

    def backgrounds(self):
        for n in [f"Hb_Background{lv}.png" for lv in T.LEVELS] + FULL_SCREEN:
            if self.size(n) != (1024, 768):
                self.fault(f"{n}: {self.size(n)}, must be 1024x768")

    def pieces(self):
        for p, homes in T.PIECE_HOMES.items():
            for i in range(1, len(homes) + 1):
                names = [f"Puzzle{p}Part{i}.png", f"PuzzleItem{p}Part{i}.png"]
                if T.four_pieces(p):
                    names.append(f"Puzzle{p}Shadow{i}.png")
                for n in names[1:]:
                    if self.size(n)[0] > 240:
                        self.fault(f"{n}: {self.size(n)[0]} wide, at most 240")
                if T.four_pieces(p) and self.size(names[2]) != self.size(names[0]):
                    self.fault(f"{names[2]}: not the size of {names[0]}")

    def opaque_at(self, name, x, y):
        """The picture's opaque pixels on a window-sized canvas, centred at design (x, y)."""
        with Image.open(os.path.join(self.res, name)) as im:
            a = im.convert("RGBA").getchannel("A").point(lambda v: 255 if v > 32 else 0)
        canvas = Image.new("L", (1024 + 2 * 400, 768 + 2 * 400), 0)
        canvas.paste(a, (400 + int(math.floor(x - a.width / 2)), 400 + int(math.floor(768 - y - a.height / 2))))
        return canvas

    @staticmethod
    def count(mask):
        return mask.histogram()[255]

    def waiting(self):
        """Loose pieces at their waiting places: inside the window with a margin, and
        clear of the other loose pieces of their column."""
        for p, homes in T.PIECE_HOMES.items():
            waits = T.wait_places(p)
            shown = {}
            for i in range(1, len(homes) + 1):
                n = f"PuzzleItem{p}Part{i}.png"
                x0, y0, x1, y1 = self.box(n, *waits[i - 1])
                m = WINDOW_MARGIN
                if x0 < m or y0 < m or x1 > 1024 - m or y1 > 768 - m:
                    self.fault(f"{n}: at its waiting place {waits[i - 1]} it reaches "
                               f"({x0:.1f}, {y0:.1f})-({x1:.1f}, {y1:.1f}), outside the window less {m} px")
                shown[i] = self.opaque_at(n, *waits[i - 1])
            for a in shown:
                for b in shown:
                    if a < b and (waits[a - 1][0] < 512) == (waits[b - 1][0] < 512):
                        both = self.count(ImageChops.multiply(shown[a], shown[b]))
                        least = min(self.count(shown[a]), self.count(shown[b]))
                        if both > MAX_COLUMN_OVERLAP * least:
                            self.fault(f"puzzle {p}: loose pieces {a} and {b} overlap by {both} px in their column")

    def joining(self):
        """Placed pieces at their home places make one picture: centred on whole
        pixels and inside the frame. Puzzles 1..24: each piece's opaque pixels
        centred on its home, big enough to grab, and mostly showing under the later
        ones (puzzle_picture checks they tile the picture). Puzzles 25..30 are four equal tiles not covering each other."""
        bounds = None
        for p, homes in T.PIECE_HOMES.items():
            shown = []
            for i, (hx, hy) in enumerate(homes, start=1):
                n = f"Puzzle{p}Part{i}.png"
                w, h = self.size(n)
                if (hx - w / 2) % 1 or (hy - h / 2) % 1:
                    self.fault(f"{n}: {w}x{h} centred on ({hx}, {hy}) falls between pixels")
                shown.append(self.opaque_at(n, hx, hy))
            boxes = [m.getbbox() for m in shown]
            if None in boxes:
                self.fault(f"puzzle {p}: a piece has no opaque pixels")
                continue
            if not T.four_pieces(p):
                for i, ((hx, hy), b) in enumerate(zip(homes, boxes), start=1):
                    cx, cy = (b[0] + b[2]) / 2 - 400, 768 - ((b[1] + b[3]) / 2 - 400)
                    if abs(cx - hx) > MAX_PIECE_OFF_CENTRE or abs(cy - hy) > MAX_PIECE_OFF_CENTRE:
                        self.fault(f"puzzle {p}: piece {i} shows around ({cx:.1f}, {cy:.1f}), not its home ({hx}, {hy})")
                    if max(b[2] - b[0], b[3] - b[1]) < MIN_PIECE_SIDE:
                        self.fault(f"puzzle {p}: piece {i} is {b[2] - b[0]}x{b[3] - b[1]}, "
                                   f"under {MIN_PIECE_SIDE} on its longer side")
                for a in range(len(shown)):
                    cover = Image.new("L", shown[a].size, 0)
                    for later in shown[a + 1:]:
                        cover = ImageChops.lighter(cover, later)
                    left = self.count(ImageChops.subtract(shown[a], cover))
                    if left < MIN_PIECE_SHOWING * self.count(shown[a]):
                        self.fault(f"puzzle {p}: later pieces hide most of piece {a + 1}")
            else:
                for a in range(len(shown)):
                    for b in range(a + 1, len(shown)):
                        both = self.count(ImageChops.multiply(shown[a], shown[b]))
                        if both > 0.01 * min(self.count(shown[a]), self.count(shown[b])):
                            self.fault(f"puzzle {p}: placed pieces {a + 1} and {b + 1} cover each other ({both} px)")
                sizes = {(b[2] - b[0], b[3] - b[1]) for b in boxes}
                if max(w for w, _ in sizes) - min(w for w, _ in sizes) > 1 or \
                        max(h for _, h in sizes) - min(h for _, h in sizes) > 1:
                    self.fault(f"puzzle {p}: the four tiles differ in size: {sorted(sizes)}")
            for b in boxes:
                bounds = b if bounds is None else (min(bounds[0], b[0]), min(bounds[1], b[1]),
                                                   max(bounds[2], b[2]), max(bounds[3], b[3]))
        if bounds:
            self.frame_holds(tuple(v - 400 for v in bounds))

    def rgba_at(self, name, x, y):
        """The picture on a window-sized canvas, centred at design (x, y)."""
        with Image.open(os.path.join(self.res, name)) as im:
            pic = im.convert("RGBA")
        canvas = Image.new("RGBA", (1024, 768), (0, 0, 0, 0))
        canvas.alpha_composite(pic, (int(math.floor(x - pic.width / 2)), int(math.floor(768 - y - pic.height / 2))))
        return canvas

    @staticmethod
    def one_region(alpha):
        """True when the pixels of alpha above half make one 4-connected region."""
        from PIL import ImageDraw
        m = alpha.point(lambda v: 255 if v > 127 else 0)
        box = m.getbbox()
        if not box:
            return False
        y = box[1]
        x = next(x for x in range(box[0], box[2]) if m.getpixel((x, y)) == 255)
        ImageDraw.floodfill(m, (x, y), 128)
        return m.point(lambda v: 255 if v == 255 else 0).getbbox() is None

    def puzzle_pictures(self, puzzles=T.LEVELS):
        """Each puzzle is one picture, cut: the placed pieces cover it and do not lie
        on each other, each piece shows as one region, the pieces put together at
        their homes are the puzzle's picture and the guide is that picture's ghost,
        and each loose piece's picture (its touch box) ends where it stops showing
        and reaches over no other waiting piece."""
        import shutil
        import tempfile
        from content import stamps
        cache = tempfile.mkdtemp(prefix="check-stamps-")
        stamps.set_cache_dir(cache)
        try:
            for p in puzzles:
                self.puzzle_picture(p)
        finally:
            shutil.rmtree(cache, ignore_errors=True)

    def puzzle_picture(self, p):
        """puzzle_pictures for puzzle p."""
        from content import puzzle_art, puzzle_cut
        homes, waits = T.PIECE_HOMES[p], T.wait_places(p)
        if not T.four_pieces(p):
            source, whole, _, _ = puzzle_art.cut_scene(p)
            cuts = puzzle_cut.masks(p, 1)[0]
        else:
            tiles, cuts = puzzle_art.quad_scene(p)
            source = puzzle_art.whole_picture(tiles)
            whole = source.getchannel("A")
        area = whole.point(lambda v: 255 if v > 127 else 0)
        total = self.count(area)
        placed = [self.rgba_at(f"Puzzle{p}Part{i}.png", *h) for i, h in enumerate(homes, start=1)]
        shown = [c.getchannel("A").point(lambda v: 255 if v > 127 else 0) for c in placed]
        union = Image.new("L", area.size, 0)
        for m in shown:
            union = ImageChops.lighter(union, m)
        cover = self.count(ImageChops.multiply(union, area)) / total
        overlap = (sum(self.count(m) for m in shown) - self.count(union)) / total
        if cover < MIN_PICTURE_COVER:
            self.fault(f"puzzle {p}: the placed pieces cover {cover:.1%} of the picture, "
                       f"under {MIN_PICTURE_COVER:.0%}")
        if overlap > MAX_PICTURE_OVERLAP:
            self.fault(f"puzzle {p}: {overlap:.1%} of the picture lies under two placed pieces")
        for i, c in enumerate(placed, start=1):
            if not self.one_region(c.getchannel("A")):
                self.fault(f"puzzle {p}: piece {i} shows as more than one region")
        # away from the cuts, where each piece has its light rim
        band = Image.new("L", area.size, 0)
        for m in cuts:
            hard = m.point(lambda v: 255 if v > 127 else 0)
            band = ImageChops.lighter(band, ImageChops.subtract(
                hard.filter(ImageFilter.MaxFilter(2 * CUT_BAND + 1)), hard.filter(ImageFilter.MinFilter(2 * CUT_BAND + 1))))
        inner = ImageChops.subtract(area.filter(ImageFilter.MinFilter(2 * CUT_BAND + 1)), band)
        together = Image.new("RGBA", area.size, (0, 0, 0, 0))
        for c in placed:
            together.alpha_composite(c)
        if self.mean_difference(together, source, inner) > MAX_PICTURE_CHANGE:
            self.fault(f"puzzle {p}: the pieces put together at their homes are not the puzzle's picture "
                       f"(they differ by {self.mean_difference(together, source, inner):.1f})")
        guide = self.rgba_at(f"Puzzle{p}Guide.png", 512, 384)
        if self.mean_difference(guide, puzzle_art.ghost(source), inner) > MAX_GUIDE_CHANGE:
            self.fault(f"Puzzle{p}Guide.png: not the ghost of the puzzle's picture "
                       f"(they differ by {self.mean_difference(guide, puzzle_art.ghost(source), inner):.1f})")
        loose = []
        for i, w in enumerate(waits, start=1):
            n = f"PuzzleItem{p}Part{i}.png"
            with Image.open(os.path.join(self.res, n)) as im:
                a = im.convert("RGBA").getchannel("A")
            l, t, r, b = a.point(lambda v: 255 if v > 32 else 0).getbbox() or (0, 0, 0, 0)
            if max(l, t, a.width - r, a.height - b) > MAX_TOUCH_MARGIN:
                self.fault(f"{n}: its touch box reaches {max(l, t, a.width - r, a.height - b)} px past what shows")
            loose.append((self.box(n, *w), self.opaque_at(n, *w)))
        for a, (box, _) in enumerate(loose, start=1):
            x0, y0, x1, y1 = box
            touch = Image.new("L", (1024 + 800, 768 + 800), 0)
            touch.paste(255, (int(400 + x0), int(400 + 768 - y1), int(400 + x1), int(400 + 768 - y0)))
            for b, (_, other) in enumerate(loose, start=1):
                if a != b and self.count(ImageChops.multiply(touch, other)):
                    self.fault(f"puzzle {p}: loose piece {a}'s touch box reaches over loose piece {b}")

    def mean_difference(self, a, b, where):
        """Mean colour difference (0..255) of two pictures over the mask `where`."""
        diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).convert("L")
        n = self.count(where)
        return ImageStat.Stat(diff, where).sum[0] / n if n else 255.0

    def frame_holds(self, pictures):
        """Pv_Frame.png's opaque border runs round the pictures, close to them."""
        with Image.open(os.path.join(self.res, "Pv_Frame.png")) as im:
            a = im.convert("RGBA").getchannel("A")
        cx, cy = (pictures[0] + pictures[2]) // 2, (pictures[1] + pictures[3]) // 2
        def edge(dx, dy):
            x, y = cx, cy
            while 0 <= x < 1024 and 0 <= y < 768 and a.getpixel((x, y)) < 250:
                x, y = x + dx, y + dy
            return x if dx else y
        inner = (edge(-1, 0) + 1, edge(0, -1) + 1, edge(1, 0), edge(0, 1))
        names = ("left", "top", "right", "bottom")
        for k in range(4):
            gap = (pictures[k] - inner[k]) if k < 2 else (inner[k] - pictures[k])
            if gap < 0:
                self.fault(f"Pv_Frame.png: its {names[k]} side cuts into the puzzle pictures")
            elif gap > MAX_FRAME_GAP:
                self.fault(f"Pv_Frame.png: its {names[k]} side stands {gap} px off the pictures")

    def apart(self, title, placed):
        """No two pictures of one screen overlap at their places."""
        boxes = [(n, self.box(n, x, y, s)) for n, x, y, s in placed]
        for a in range(len(boxes)):
            for b in range(a + 1, len(boxes)):
                (na, A), (nb, B) = boxes[a], boxes[b]
                if A[0] < B[2] and B[0] < A[2] and A[1] < B[3] and B[1] < A[3]:
                    self.fault(f"{title}: {na} overlaps {nb}")

    def inside(self, title, outer, inner):
        for n, (x0, y0, x1, y1) in inner:
            if x0 < outer[0] or y0 < outer[1] or x1 > outer[2] or y1 > outer[3]:
                self.fault(f"{title}: {n} sticks out")

    def layout(self):
        self.apart("main menu", [("Hb_Play.png", *T.MENU_PLAY_AT, 1), ("Hb_Share.png", *T.MENU_SHARE_AT, 1),
                                 ("Hb_SoundOn.png", *T.MENU_SOUND_AT, 1), ("Hb_RateUs.png", *T.MENU_RATE_AT, 1),
                                 ("MainTitle.png", *T.MENU_TITLE_AT, 1), ("MainChar.png", *T.MENU_CHAR_AT, 1)])
        self.inside("main menu", (0, 0, 1024, 768), [
            (n, self.box(n, *at)) for n, at in (("Hb_Play.png", T.MENU_PLAY_AT), ("Hb_RateUs.png", T.MENU_RATE_AT),
                                                ("Hb_SoundOn.png", T.MENU_SOUND_AT), ("MainTitle.png", T.MENU_TITLE_AT))])
        self.apart("quit popup", [("MainScreenExit.png", *T.QUIT_EXIT_AT, 1),
                                  ("MainScreenKeepPlay.png", *T.QUIT_KEEP_AT, 1)])
        self.inside("quit popup", self.box("MainExitPopup.png", 512, 384),
                    [(n, self.box(n, *at)) for n, at in (("MainScreenExit.png", T.QUIT_EXIT_AT),
                                                         ("MainScreenKeepPlay.png", T.QUIT_KEEP_AT))])
        w, h = self.size("MainExitPopup.png")
        if w * 1.3 > 1024 or h * 1.3 > 768:
            self.fault("MainExitPopup.png: grown to 1.3 it leaves the window")
        self.apart("pause popup", [("Hb_Replay.png", *T.POPUP_REPLAY_AT, 1), ("Hb_MEnu.png", *T.POPUP_MENU_AT, 1),
                                   ("Hb_Play.png", *T.POPUP_PLAY_AT, 1)])
        self.apart("time-up popup", [("Hb_PopupFail.png", *T.POPUP_BANNER_AT, 1),
                                     ("Hb_Replay.png", *T.POPUP_REPLAY_AT, 1), ("Hb_MEnu.png", *T.POPUP_MENU_AT, 1)])
        self.apart("level-complete popup", [("Hb_PopupReady.png", *T.COMPLETE_BANNER_AT, 1),
                                            ("Hb_MEnu.png", *T.COMPLETE_MENU_AT, 1),
                                            ("Hb_Play.png", *T.COMPLETE_PLAY_AT, 0.5)])
        self.apart("puzzle popup", [("Hb_PopupCompete.png", *T.PUZZLE_BANNER_AT, 1),
                                    ("Hb_MEnu.png", *T.PUZZLE_MENU_AT, 1), ("Hb_Replay.png", *T.PUZZLE_REPLAY_AT, 1),
                                    ("Hb_Home.png", *T.PUZZLE_HOME_AT, 1)])
        self.apart("play strip", [("Hb_Pause.png", *T.PAUSE_AT, 1), ("hintdummy.png", *T.HINT_AT, 1)] +
                   [(f"HbPanel_Item1_Number{i + 1}.png", x, y, 1) for i, (x, y) in enumerate(T.PANEL_SLOTS)])
        for p in T.PAGES:
            self.apart(f"map page {p}", [(f"Level_Select{p}.png", 512, 384, 1),
                                         ("LevelNext.png", *T.MAP_NEXT_AT, 1), ("LevelNext.png", *T.MAP_PREV_AT, 1),
                                         ("Hb_Home.png", *T.MAP_HOME_AT, 1)])
        self.apart("level view", [(f"LevelSub{k + 1}.png", x, y, 1) for k, (x, y) in enumerate(T.LEVEL_SLOTS)] +
                   [("Hb_Home.png", *T.MAP_HOME_AT, 1)])

    def colourfulness(self, name):
        """Mean spread between the strongest and weakest channel over opaque pixels."""
        with Image.open(os.path.join(self.res, name)) as im:
            px = [p for p in im.convert("RGBA").getdata() if p[3] > 128]
        return sum(max(p[:3]) - min(p[:3]) for p in px) / max(1, len(px))

    def wayfinding(self):
        """Menu is drawn calmer than Play, the hint's count sits on a badge its white
        digits stand out from, and the hint's touch box shows a button."""
        play, menu = self.colourfulness("Hb_Play.png"), self.colourfulness("Hb_MEnu.png")
        if menu > MAX_CALM_SHARE * play:
            self.fault(f"Hb_MEnu.png: as colourful as Play ({menu:.0f} against {play:.0f}); it draws the eye first")
        with Image.open(os.path.join(self.res, "Hb_ScorePanel.png")) as im:
            panel = im.convert("RGBA")
        px, py = T.SCORE_PANEL_AT
        ox, oy = px - panel.width / 2, py + panel.height / 2     # panel's top-left on the canvas

        def lum(c):
            def lin(v):
                v /= 255
                return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
            return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2])
        bx, by = T.HINT_COUNT_AT[0] - ox, oy - T.HINT_COUNT_AT[1]
        badge = panel.getpixel((int(bx), int(by)))
        contrast = 1.05 / (lum(badge) + 0.05)
        if badge[3] < 250 or contrast < MIN_BADGE_CONTRAST:
            self.fault(f"Hb_ScorePanel.png: the hint count's badge {badge} gives white digits a contrast "
                       f"of {contrast:.1f}, below {MIN_BADGE_CONTRAST}")
        hw, hh = self.size("hintdummy.png")
        hx, hy = T.HINT_AT[0] - ox, oy - T.HINT_AT[1]
        ground = panel.getpixel((int(hx - hw / 2) - 8, int(hy)))
        drawn = total = 0
        for y in range(int(hy - hh / 2), int(hy + hh / 2)):
            for x in range(int(hx - hw / 2), int(hx + hw / 2)):
                if 0 <= y < panel.height:
                    total += 1
                    p = panel.getpixel((x, y))
                    drawn += max(abs(p[k] - ground[k]) for k in range(3)) > 40
        if drawn < MIN_HINT_DRAWN * total:
            self.fault(f"Hb_ScorePanel.png: only {drawn / max(1, total):.0%} of the hint's touch box shows a button")

    @staticmethod
    def sharp_names():
        """The pictures of res/ that must have a double-density copy in res/2x."""
        from content import album_art, level_art, puzzle_art, ui_art
        return level_art.sharp_names() + puzzle_art.sharp_names() + ui_art.sharp_names() + album_art.sharp_names()

    def sharp_copies(self):
        """res/2x holds a copy of every picture sharp_names() lists, and each language
        folder's 2x/ a copy of every picture of that folder, as <stem>.png or
        <stem>.webp (one of the two), each exactly twice its ordinary copy's size (the
        game takes its size in design units as half its pixels) and the same picture:
        brought down to the ordinary size it differs from the ordinary copy by little.
        Nothing there lacks an ordinary copy."""
        from content import languages
        self.sharp_folder("", self.sharp_names())
        for lang in languages.LANGS[1:]:
            folder = os.path.join(self.res, lang)
            self.sharp_folder(lang + "/", [n for n in sorted(os.listdir(folder)) if n.endswith(".png")])

    def sharp_folder(self, prefix, expected):
        """The 2x/ of res/<prefix>: `expected` (ordinary names) all there, and alike."""
        folder = os.path.join(self.res, prefix, "2x")
        have = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        stems = {}
        for n in have:
            stem, ext = os.path.splitext(n)
            if ext not in (".png", ".webp"):
                self.fault(f"{prefix}2x/{n}: neither .png nor .webp")
                continue
            if stem in stems:
                self.fault(f"{prefix}2x/{n}: {prefix}2x/{stems[stem]} is a copy of the same picture")
                continue
            stems[stem] = n
        for n in expected:
            if os.path.splitext(n)[0] not in stems:
                self.fault(f"{prefix}2x/{n}: missing")
        for stem, n in sorted(stems.items()):
            ordinary = prefix + stem + ".png"
            if not os.path.isfile(os.path.join(self.res, ordinary)):
                self.fault(f"{prefix}2x/{n}: no ordinary copy {ordinary}")
                continue
            with Image.open(os.path.join(folder, n)) as im:
                big = im.convert("RGBA")
            w, h = self.size(ordinary)
            if big.size != (2 * w, 2 * h):
                self.fault(f"{prefix}2x/{n}: {big.width} x {big.height}, not twice {w} x {h}")
                continue
            with Image.open(os.path.join(self.res, ordinary)) as im:
                small = im.convert("RGBA")
            # softened first: fine lines are drawn a little differently at each size
            soft = ImageFilter.GaussianBlur(1.5)
            diff = sharp_difference(big.resize((w, h), Image.BOX).filter(soft), small.filter(soft))
            if diff > MAX_SHARP_DIFFERENCE:
                self.fault(f"{prefix}2x/{n}: unlike {ordinary} (mean difference {diff:.1f})")

    def total_size(self):
        total = sum(os.path.getsize(os.path.join(dp, f)) for dp, _, fs in os.walk(self.res) for f in fs)
        if total >= MAX_RES_BYTES:
            self.fault(f"res/ holds {total / 1e6:.1f} MB, more than {MAX_RES_BYTES / 1e6:.0f} MB")

    def voice_clips(self):
        """Every voice line in res/ and the language folders, as paths under res/."""
        out = []
        for folder in ["."] + sorted(LANGUAGE_FOLDERS):
            path = os.path.join(self.res, folder)
            if not os.path.isdir(path):
                continue
            for n in sorted(os.listdir(path)):
                if n.endswith(".mp3") and (n.startswith(("HbName_", "appriciate")) or n == "Try again.mp3"):
                    out.append(os.path.normpath(os.path.join(folder, n)))
        return out

    def read_sound(self, name):
        from content import loudness
        return loudness.read(os.path.join(self.res, name))

    def loudness(self):
        """Every voice line at the voices' loudness, every effect at the effects', the
        music at its own; none reaches full scale once decoded, no true peak passes
        the ceiling."""
        from concurrent.futures import ThreadPoolExecutor
        from content import loudness as L
        targets = [(n, L.VOICE_LUFS) for n in self.voice_clips()]
        targets += [(n, L.EFFECT_LUFS) for n in EFFECTS if os.path.isfile(os.path.join(self.res, n))]
        targets.append(("BackgroundSound.mp3", L.MUSIC_LUFS))

        def measure(item):
            name, target = item
            x, rate = self.read_sound(name)
            return name, target, L.integrated(x, rate), L.true_peak(x), float(abs(x).max()) if len(x) else 0.0

        with ThreadPoolExecutor(4) as pool:
            for name, target, lufs, peak, top in pool.map(measure, targets):
                if not abs(lufs - target) <= MAX_LOUDNESS_MISS:
                    self.fault(f"{name}: {lufs:.1f} LUFS, the target is {target:.0f} (within {MAX_LOUDNESS_MISS} dB)")
                if top >= FULL_SCALE:
                    self.fault(f"{name}: decoded samples reach full scale")
                if peak > L.PEAK_CEILING:
                    self.fault(f"{name}: true peak {peak:.2f} dBFS, over {L.PEAK_CEILING} dBFS")

    def voice_band(self):
        """The voice keeps its s and sh: the spectrum of a word full of them reaches
        high enough in every language."""
        from content import languages, loudness as L
        for level, names in languages.hidden_names().items():
            if SIBILANT_WORD in names:
                clip = f"HbName_Item{level}_Number{names.index(SIBILANT_WORD) + 1}.mp3"
                break
        else:
            self.fault(f"no hidden object \"{SIBILANT_WORD}\" to measure the voice band on")
            return
        for folder in ["."] + sorted(LANGUAGE_FOLDERS):
            name = os.path.normpath(os.path.join(folder, clip))
            if os.path.isfile(os.path.join(self.res, name)):
                edge = L.band_edge(*self.read_sound(name))
                if edge < MIN_VOICE_BAND:
                    self.fault(f"{name} (\"{SIBILANT_WORD}\"): the voice band ends at {edge:.0f} Hz, "
                               f"below {MIN_VOICE_BAND} Hz")

    def praise_after_chime(self):
        """The chime and a praise start in the same frame: the praise's speech waits
        until the chime has faded, so both are heard."""
        from content import loudness as L
        chime = self.read_sound("ObjectTap.mp3")
        for name in self.voice_clips():
            if not os.path.basename(name).startswith("appriciate"):
                continue
            start = L.onset(*self.read_sound(name))
            if start < MIN_PRAISE_LEAD:
                self.fault(f"{name}: speech begins {start:.2f} s in, before {MIN_PRAISE_LEAD} s")
            chime_left = L.level_from(*chime, start)
            if chime_left > -MIN_CHIME_FALL:
                self.fault(f"{name}: when its speech begins the chime is only {-chime_left:.1f} dB down "
                           f"(needs {MIN_CHIME_FALL} dB)")

    def picture_words(self):
        """Every word drawn into a picture fits its box at the size the picture was
        designed for, in every language (a word that had to shrink is a fault)."""
        from content import draw as d, languages, translations, ui_art
        squeezed = []
        fit = d.text_fit

        def fitting(img, s, max_w, size, centre, **kw):
            if d.font(size).getlength(s) > max_w:
                squeezed.append((s, size, max_w))
            return fit(img, s, max_w, size, centre, **kw)

        d.text_fit = fitting
        try:
            for lang in languages.LANGS:
                start = len(squeezed)
                word = lambda english: translations.word_in(english, lang)  # noqa: E731
                ui_art.quit_popup_pictures(word)
                ui_art.popup_banners(word)
                for level in T.LEVELS:
                    languages.theme_plate(level, lang, self.res)
                w = ui_art.SIZES["MainTitle.png"][0]
                for line in translations.TITLE[lang]:
                    if d.font(TITLE_SIZE).getlength(line) > w - 70:
                        squeezed.append((line, TITLE_SIZE, w - 70))
                for s, size, max_w in squeezed[start:]:
                    self.fault(f"{lang}: \"{s}\" is wider than its {max_w:.0f} px box at its size {size}")
        finally:
            d.text_fit = fit

    def particle_textures(self):
        for n in ("sparkles.plist", "fruit.plist", "hint.plist"):
            path = os.path.join(self.res, n)
            if os.path.isfile(path):
                text = open(path, encoding="utf-8").read()
                for tex in re.findall(r"<key>texture</key><string>([^<]+)</string>", text):
                    self.size(tex)


def asset_names():
    with open(os.path.join(HERE, "content", "asset_names.txt"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--res", required=True)
    a = ap.parse_args()
    if not os.path.isdir(a.res):
        print(f"check_content: no folder {a.res}; build the 'content' target first", file=sys.stderr)
        return 1
    c = Checker(a.res)
    listed = asset_names() + EXTRA
    c.names(listed)
    c.decode(listed)
    if not c.faults:
        c.objects()
        c.objects_in_view()
        c.kinds()
        c.book()
        c.scenes_differ()
        c.findable()
        rows = c.placement_rows()
        c.composed(rows)
        c.above_the_line(rows)
        c.crowd_curve(rows)
        c.no_look_alikes(rows)
        c.variety(rows)
        c.no_letters()
        c.quad_tiles()
        c.sizes_agree()
        c.sources_listed()
        c.whole()
        c.hint_glow()
        c.backgrounds()
        c.pieces()
        c.waiting()
        c.joining()
        c.puzzle_pictures()
        c.layout()
        c.wayfinding()
        c.particle_textures()
        c.sharp_copies()
        c.loudness()
        c.voice_band()
        c.praise_after_chime()
        c.picture_words()
    c.total_size()
    for f in c.faults:
        print(f)
    print(f"check_content: {len(listed)} files, {len(c.faults)} faults")
    return 1 if c.faults else 0


if __name__ == "__main__":
    sys.exit(main())
