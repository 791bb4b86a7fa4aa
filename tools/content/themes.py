"""One theme per level, read from the picture book: the drawings hidden in it,
the drawings that crowd its background and the kind of scene drawn behind them.

Drawings are named "oc/<path>" (openclipart-svg) or "tp/<path>" (Tux Paint's
stamps); see book.py.
"""

import math

from .book import BOOK

THEMES = {
    lv: dict(name=b["name"], scene=b["scene"],
             objects=[src for _, _, src in b["hidden"]],
             extras=[src for _, _, src in b["crowd"]])
    for lv, b in BOOK.items()
}

# Everyday name and size in the world of every drawing the book lists.
NAME = {}
WORLD_CM = {}
for _b in BOOK.values():
    for _word, _cm, _src in _b["hidden"] + _b["crowd"]:
        NAME.setdefault(_src, _word)
        WORLD_CM.setdefault(_src, _cm)

# Kinds of thing a small child should not meet in a picture book: frightening
# animals, weapons, medicine with needles, anything about death. A name or a file
# name holding one of these words is left out of the book.
LEFT_OUT = ("spider", "wasp", "hornet", "bat", "snake", "skull", "skeleton", "ghost",
            "dinosaur", "shark", "crocodile", "alligator", "scorpion", "wolf", "gun",
            "rifle", "pistol", "sword", "knife", "grenade", "bullet", "bomb", "tank",
            "military", "army", "hummer", "syringe", "needle", "scalpel", "dead",
            "blood", "gallows", "cigar", "smoke", "beer", "wine", "cocktail", "martini",
            "insecticide", "roar", "angry", "mean")


def left_out_word(src):
    """The frightening or grown-up word in a drawing's name or file name, if any."""
    import re
    words = set(re.split(r"[^a-z]+", (NAME.get(src, "") + " " + src.rsplit("/", 1)[-1]).lower()))
    for w in LEFT_OUT:
        if w in words:
            return w
    return None


def kind(src):
    """What a child calls the drawing: two drawings of one kind are look-alikes."""
    if src in NAME:
        return NAME[src]
    base = src.rsplit("/", 1)[-1].rsplit(".", 1)[0]
    return base.replace("_", " ")


# How long the longer side of a drawing is, in pixels, for its size in the world:
# on a log scale from a ladybird (1 cm) to a whale or a rocket (30 m), within the
# object size rule (56..120) and a little inside it for the sticker rim.
SMALLEST_CM, LARGEST_CM = 1.0, 3000.0
SMALLEST_PX, LARGEST_PX = 68, 116


def drawn_side(src):
    cm = WORLD_CM.get(src, 40)
    f = (math.log(cm) - math.log(SMALLEST_CM)) / (math.log(LARGEST_CM) - math.log(SMALLEST_CM))
    f = min(1.0, max(0.0, f))
    return int(round(SMALLEST_PX + f * (LARGEST_PX - SMALLEST_PX)))


# Kinds of look-alike: things a child takes for one another at a glance. No crowd
# drawing of a level is of a kind of one of its hidden things, so "find the cup"
# has one cup and no glass beside it.
LOOK_ALIKES = {
    "bottle": "bottle, baby bottle, milk, lemonade",
    "carton": "orange juice, juice box, milk",
    "cup": "cup, mug, glass, drink",
    "can": "drink, can",
    "sun": "sun, sun and cloud",
    "cloud": "cloud, rain cloud, snow cloud, sun and cloud",
    "balloon": "balloon, hot-air balloon",
    "flower": "flower, flowers, rose, roses, blossom, white flower, daisy, daffodil, tulips, "
              "water lily, sunflower, flower pot",
    "dish": "satellite, satellite dish",
    "berry": "strawberry, raspberry, blueberries, cherries",
    "green fruit": "pear, lime, lime half",
    "yellow fruit": "lemon, lime, lime half",
    "orange": "orange, peach, peach half",
    "red fruit": "apple, tomatoes",
    "plum": "plum, plums",
    "melon": "watermelon, melon",
    "pencil": "pencil, note",
    "bird": "bird, little bird, dove, pigeon",
    "hat": "hat, cap, sun hat, party hat, magic hat, bobble hat, Santa hat, elf hat, hard hat",
    "shoe": "shoe, boot, trainers, flip-flops, ice skate",
    "ball": "ball, beach ball, football, baseball",
    "fir tree": "Christmas tree, fir tree",
    "house": "house, cottage, farm, hut, flats, shed, barn, school, town hall, fire station, fishing hut",
    "car": "car, jeep",
    "bag": "handbag, shopping bag",
    "cake": "cake, birthday cake, cupcake, muffin, pudding",
    "music": "music note, treble clef, bass clef",
    "lamp": "lamp, light bulb, lantern",
    "clock": "clock, stopwatch, alarm clock",
    "brush": "toothbrush, brush, broom",
    "chips": "crisps, fries",
    "scissors": "scissors, shears, loppers",
    "seal": "seal, walrus",
    "present": "present, gift",
    "star": "star, stars",
    "rocket": "rocket",
    "umbrella": "umbrella, beach umbrella",
}
_ALIKE = {}
for _k, _words in LOOK_ALIKES.items():
    for _w in _words.split(","):
        _ALIKE.setdefault(_w.strip(), set()).add(_k)


def look_alike_kinds(src):
    """The kinds a drawing may be taken for: its own name and its look-alike kinds."""
    return {kind(src)} | _ALIKE.get(kind(src), set())
