"""Which outside files each file of res/ is made from, for res/SOURCES.tsv."""

import os

from . import draw as d
from . import mends
from . import sources
from .puzzle_art import quad_drawings, scene_things
from .tables import LEVELS, OBJECT_COUNTS, PIECE_HOMES, four_pieces
from .themes import THEMES
from .level_art import distractor_pool

# Pictures with lettering drawn into them (the text font is outside art too).
LETTERED = ["MainTitle.png", "SplashScreen.png", "Hb_PopupReady.png", "Hb_PopupFail.png",
            "Hb_PopupCompete.png", "MainScreenExit.png", "MainScreenKeepPlay.png",
            "MainExitPopup.png", "HouseAd_home.png", "HouseAd_gameover.png"]


def drawing(src):
    path, package = sources.drawing_path(src)
    return package, sources.listed_path(path)


def _add(table, name, package, path):
    table.setdefault(name, {}).setdefault(package, [])
    if path not in table[name][package]:
        table[name][package].append(path)


def changes(name, package, paths):
    """What was changed in the drawings a file of res/ is made from, for SOURCES.tsv:
    the mends of its package drawings, or "none"."""
    done = []
    for src in sorted(mends.MENDS):
        path, pkg = sources.drawing_path(src)
        if pkg == package and sources.listed_path(path) in paths:
            done.append(f"{os.path.basename(path)}: {mends.notes(src)}")
    if package == sources.OWN_PACKAGE:
        done.append("drawn for this game")
    return "; ".join(done) or "none"


def rows(res):
    """(file, package, [source files]) for every file of `res` made from outside
    art or sound, one row per file and package, in file order."""
    t = {}
    font = ("fonts-comic-neue", sources.TEXT_FONT)
    for lv in LEVELS:
        bg = f"Hb_Background{lv}.png"
        for src in distractor_pool(lv):
            _add(t, bg, *drawing(src))
        _add(t, bg, *font)
        for i in range(1, OBJECT_COUNTS[lv] + 1):
            src = THEMES[lv]["objects"][i - 1]
            # the album's silhouette is made from the thing's own sticker
            for n in (f"HbObject_Item{lv}_Number{i}.png", f"HbPanel_Item{lv}_Number{i}.png",
                      f"Album_Shadow_Item{lv}_Number{i}.png"):
                _add(t, n, *drawing(src))
        # the level's button and its map page are made from its finished background
        for made in (f"LevelSub{lv}.png", f"Level_Select{(lv - 1) // 3 + 1}.png"):
            for src in distractor_pool(lv):
                _add(t, made, *drawing(src))
            _add(t, made, *font)
    for p, homes in PIECE_HOMES.items():
        srcs = scene_things(p) if not four_pieces(p) else None
        for i in range(1, len(homes) + 1):
            # piece i of a five-piece puzzle shows the things of pieces 1..i
            used = srcs[:i] if srcs else quad_drawings(p)[i - 1]
            for n in (f"Puzzle{p}Part{i}.png", f"PuzzleItem{p}Part{i}.png"):
                for src in used:
                    _add(t, n, *drawing(src))
    for n in LETTERED + [f"Hb_Theme{lv}.png" for lv in LEVELS]:
        _add(t, n, *font)
    _add(t, "Marker Felt.ttf", "fonts-comfortaa", sources.GAME_FONT)
    _add(t, "BackgroundSound.mp3", "fluid-soundfont-gm", sources.SOUNDFONT)
    # A language's pictures are made from what the common ones are made from; its voice
    # lines come from its voice (languages.py).
    from . import languages
    for lang in languages.LANGS[1:]:
        for name in list(t):
            if "/" not in name and os.path.exists(os.path.join(res, lang, name)):
                for package, paths in t[name].items():
                    for path in paths:
                        _add(t, f"{lang}/{name}", package, path)
    # A double-density copy is drawn from what its ordinary copy is drawn from.
    for prefix in [""] + [lang + "/" for lang in languages.LANGS[1:]]:
        sharp = os.path.join(res, prefix, d.SHARP_FOLDER)
        for copy in sorted(os.listdir(sharp)) if os.path.isdir(sharp) else []:
            name = prefix + os.path.splitext(copy)[0] + ".png"
            for package, paths in t.get(name, {}).items():
                for path in paths:
                    _add(t, f"{prefix}2x/{copy}", package, path)
    for name, package, path in languages.voice_sources(res):
        _add(t, name, package, path)
    out = []
    for name in sorted(t):
        if not os.path.exists(os.path.join(res, name)):
            continue
        for package in sorted(t[name]):
            out.append((name, package, t[name][package]))
    return out
