"""Where things belong: the kind of place each drawing of the book stands, hangs,
swims or flies in, and the places each scene offers. The crowd is laid only where
its kind belongs, its foot on the surface's line; the checks read the same tables.

Kinds of place:
  ground  stands on the ground out of doors (animals, trees, houses, vehicles)
  floor   stands on a floor indoors (furniture, a bin, a person)
  table   sits on a shelf or a table (small things: a cup, a fruit, a tool)
  wall    hangs on a wall (a picture, a clock, bunting)
  water   swims or floats in water (fish, a diver, a boat)
  sky     flies or floats in the sky (birds in flight, clouds, balloons, the sun)

Scene places are in picture pixels (y down, 1024 x 768, the frieze above row 90).
"""

from dataclasses import dataclass

GROUND, FLOOR, TABLE, WALL, WATER, SKY = "ground", "floor", "table", "wall", "water", "sky"
KINDS = (GROUND, FLOOR, TABLE, WALL, WATER, SKY)

# The kinds of place each thing belongs in, by its everyday name (the book's word).
# The first kind is where the crowd puts it when a scene offers more than one.
_G, _F, _T, _W, _A, _S = GROUND, FLOOR, TABLE, WALL, WATER, SKY
BELONGS = {}


def _add(kinds, words):
    for w in words.split(","):
        w = w.strip()
        if w:
            BELONGS[w] = kinds


_add((_G,), """cow, pig, sheep, horse, rooster, turkey, tractor, hen, goat, farm, cottage,
    fruit tree, tree, fir tree, autumn tree, palm tree, bush, ladder, wheelbarrow, flower, flowers,
    roses, rose, blossom, white flower, daffodil, tulips, toadstool, rake, spade, shed, broom, well,
    car, bus, truck, bulldozer, motorbike, bike, fire engine, ambulance, forklift, van, road sign,
    parking sign, traffic lights, street sign, flats, fire station, school, town hall, carrot, corn,
    onion, chilli, radishes, potato, pumpkin, rabbit, scarecrow, seedling, fern, lion, elephant,
    zebra, rhino, monkey, kangaroo, flamingo, tiger, cheetah, ostrich, lizard, jeep, rock, moon rock, hut,
    swan, snail, grasshopper, caterpillar, ant, clover, daisy, ladybird, snowman, sledge, igloo,
    penguin, castle, house, fountain, tower, tent, circus, church, windmill, gate, barn, stone, deer,
    bear, mushroom, raccoon, campfire, acorn, squirrel, lighthouse, pier, fishing hut, school bus,
    dump truck, cement mixer, tow truck, reindeer, beach umbrella, net, sun hat,
    surfboard, golfer, target, frog, pond, goose, donkey, giraffe, camel, hippo, parrot tree,
    hedgehog, fox, sunflower, cactus, snow tree, scooter, flag,
    bench, hay bale, lamp post, mailbox, skater, post box, puffin, pigeon""")
_add((_G, _F), """boy, girl, lady, man, police officer, runner, jumping lady, stretching lady,
    roller skater, teacher, sailor, princess, ballerina, Father Christmas, Christmas tree, basket, box, barrel,
    suitcase, bin, cat, dog, tortoise, paper bag, shopping bag, backpack, sleeping bag, bucket, gloves""")
_add((_F,), """fridge, washing machine, vacuum cleaner, sofa, piano, drums, harp, microphone,
    jukebox, chair, table, cupboard, ironing board, recycling box, cage, scratching post,
    pet basket, wagon, toy truck, train, rocking horse, dolls house, armchair, wardrobe""")
_add((_F, _T), """teddy bear, robot, blocks, xylophone, beach ball, ball, football, radio,
    stereo, gramophone, printer, tv, TV, lamp, globe, guitar, violin, wool, dice, cube,
    piggy bank, magic hat, game, cards, baseball, puzzle piece, boomerang, helmet, trainers, boot, shoe,
    handbag, baseball glove, tennis racket, trophy, present, Santa hat, elf hat, bobble hat,
    mitten, ice skate, flip-flops""")
_add((_F, _T, _W), """jeans, T-shirt, shorts, jacket, hat, dress, shirt, trousers,
    top and skirt, hanger""")
_add((_T, _W), "socks")
_add((_T,), """apple, bananas, pear, grapes, strawberry, orange, pineapple, cherries, lemon,
    watermelon, plum, lime, tomatoes, raspberry, melon, blueberries, plums, peach, garlic, till,
    coins, frying pan, cup, fork, spoon, bottle, microwave, bread, cheese, teapot, cupcake,
    juice box, milk, baby bottle, can, glass, plate, sugar jar, spaghetti, honey, coffee machine,
    hand fork, trowel, loppers, shears, rubber duck, birthday cake, party hat, lollipop,
    ice cream, sweet, crown, drink, fries, candle, bow, sunglasses, bow tie, button, necklace,
    pancakes, croissant, egg, sausages, toast, mug, orange juice, muffin, bowl, pretzel, bacon,
    compass, lantern, leaf, stopwatch, ribbon, ping-pong bats, iron, phone, laptop, camera,
    toothbrush, light bulb, key, headphones, CD, brush, ship in a bottle, ice lolly, cake,
    cherry pie, cookie, pudding, waffle, toffee apples, pencil, scissors, book, paints, calculator,
    ruler, rubber, magnifying glass, stapler, sticky tape, envelope, paper clip, paper, clipboard,
    folder, hourglass, pizza, burger, hot dog, sandwich, crisps, roast chicken, soup, lemonade,
    apple pie, trumpet, maracas, horn, flute, record, records, record player, goldfish, binoculars,
    telescope, hammer, screwdriver, brick, paint roller, paintbrush, drill, saw, pliers,
    tape measure, rope, cog, cogs, screws, hard hat, baubles, candy cane, bells, ice, cap,
    gold chain, diamond, treasure chest, shell, starfish, bag of sweets, jam, salt, jug,
    alarm clock, cake stand, gift, flower pot, tealight""")
_add((_W,), """picture, bunting, streamers, wreath, icicles, clock, music note, treble clef,
    bass clef, drawing pin, mirror, poster, calendar, garland, stocking""")
_add((_A,), """orange fish, seahorse, dolphin, whale, seal, submarine, mermaid, angelfish,
    pink fish, big fish, green fish, stripy fish, diver, puffin fish, jellyfish, octopus, turtle,
    sailing boat, boat, walrus, crab""")
_add((_S,), """cloud, hot-air balloon, sun, moon, star, plane, kite, balloon, bird, little bird,
    dove, seagull, eagle, owl, rain cloud, rainbow, lightning, snowflake, raindrop, butterfly,
    dragonfly, bee, paper plane, rocket, satellite, Saturn, planet, earth, comet, astronaut, alien,
    heart, stars, helicopter, flying saucer""")
_add((_G, _A), "duck, frog")
_add((_G, _S), "umbrella")

# Small things that also lie about out of doors: tools on a building site or in a
# vegetable patch, treasure on the sea floor, a boomerang on the grass.
for _w in ("hand fork", "trowel", "loppers", "shears", "tomatoes", "garlic", "pliers", "tape measure",
           "cog", "cogs", "screws", "rope", "gold chain", "coins", "diamond", "compass", "key", "ice",
           "boomerang"):
    BELONGS[_w] = BELONGS[_w] + (_G,)
# A stall's table holds bags and boxes; a stage's floor the music lying about on it.
for _w in ("basket", "box", "paper bag", "shopping bag"):
    BELONGS[_w] = BELONGS[_w] + (_T,)
for _w in ("flute", "record", "records", "record player", "CD", "headphones"):
    BELONGS[_w] = BELONGS[_w] + (_F,)
BELONGS["table"] = (_F, _G)

# Things on the sea bed lie on the sea floor, so they stand on its ground too.
for _w in ("lobster", "shipwreck", "anchor", "treasure chest", "shell", "starfish", "crab"):
    BELONGS[_w] = (_G, _A)


def belongs(word):
    """The kinds of place of a thing by its word; a word the table lacks belongs nowhere."""
    return BELONGS.get(word, ())


@dataclass(frozen=True)
class Band:
    """A surface seen from above: a thing's foot anywhere in rows y0..y1, drawn at
    `far` of its size on row y0 (further off) and whole on row y1."""
    kind: str
    y0: float
    y1: float
    x0: float = 0
    x1: float = 1024
    far: float = 0.6
    near: float = 1.0

    def holds_foot(self, x, y, slack=2):
        return self.x0 - slack <= x <= self.x1 + slack and self.y0 - slack <= y <= self.y1 + slack

    def scale_at(self, y):
        t = min(1.0, max(0.0, (y - self.y0) / max(1.0, self.y1 - self.y0)))
        return self.far + (self.near - self.far) * t


@dataclass(frozen=True)
class Line:
    """A shelf or table top: a thing's foot on row y between x0 and x1."""
    kind: str
    y: float
    x0: float
    x1: float

    def holds_foot(self, x, y, slack=3):
        return self.x0 - slack <= x <= self.x1 + slack and abs(y - self.y) <= slack

    def scale_at(self, y):
        return 1.0


@dataclass(frozen=True)
class Area:
    """A wall, the water or the sky: a thing lies wholly inside the rectangle."""
    kind: str
    x0: float
    y0: float
    x1: float
    y1: float

    def holds_box(self, box, slack=2):
        l, t, r, b = box
        return l >= self.x0 - slack and r <= self.x1 + slack and t >= self.y0 - slack and b <= self.y1 + slack

    def scale_at(self, y):
        return 1.0


@dataclass(frozen=True)
class Layout:
    """A scene's places. `line` is its horizon out of doors, or where its floor meets
    the wall indoors (None under water): above it only `above` kinds stand."""
    line: float
    above: tuple
    places: tuple


def holds(place, foot, box):
    """True when a thing with its foot at `foot` and its opaque box `box` lies in `place`."""
    if isinstance(place, Area):
        return place.holds_box(box)
    return place.holds_foot(*foot)


def _outdoor(line, far=0.55, bottom=690, extra=()):
    """Sky down to the horizon `line`, the ground from it to the bottom."""
    return Layout(line, (SKY,), (Area(SKY, 0, 94, 1024, line - 4), Band(GROUND, line + 6, bottom, far=far)) + tuple(extra))


def _indoor(line, shelves=(), wall=None, far=0.8, bottom=690, extra=()):
    """A wall down to `line` with shelves (y, x0, x1) on it, the floor below."""
    places = tuple(Line(TABLE, y, x0, x1) for y, x0, x1 in shelves)
    if wall:
        places += tuple(Area(WALL, *w) for w in wall)
    return Layout(line, (WALL, TABLE, SKY), places + (Band(FLOOR, line + 6, bottom, far=far),) + tuple(extra))


# Each scene's places, matching what scenes.py draws there.
LAYOUTS = {
    "farmyard": _outdoor(250),
    "market": Layout(236, (SKY, WALL), (Area(SKY, 0, 94, 1024, 150), Band(TABLE, 250, 690, far=0.75))),
    "garden": _outdoor(186),
    "kitchen": _indoor(440, shelves=((150, 40, 420), (300, 40, 420), (150, 600, 980), (300, 600, 980), (440, 0, 1024)),
                       bottom=690),
    # the pavements between the two roads and along them; nothing of the crowd stands in a road
    "street": Layout(180, (SKY,), (Area(SKY, 0, 94, 1024, 176), Band(GROUND, 186, 238, far=0.5, near=0.58),
                                   Band(GROUND, 334, 448, far=0.68, near=0.8), Band(GROUND, 586, 690, far=0.9))),
    "seabed": Layout(560, (WATER,), (Area(WATER, 0, 94, 1024, 640), Band(GROUND, 566, 690, far=0.8))),
    "allotment": _outdoor(190),
    "savanna": _outdoor(228, far=0.5),
    "park": _outdoor(252),
    "space": Layout(470, (SKY,), (Area(SKY, 0, 94, 1024, 466), Band(GROUND, 480, 690, far=0.6))),
    "meadow": _outdoor(260, far=0.5),
    "toyroom": _indoor(340, shelves=((220, 60, 360), (180, 660, 960))),
    "snow": _outdoor(232),
    "party": _indoor(440, shelves=((420, 200, 820), (300, 30, 300), (300, 724, 1000)), wall=((0, 160, 1024, 280),)),
    "bedroom": _indoor(440, shelves=((160, 40, 300), (360, 650, 970)), wall=((560, 100, 1010, 320),)),
    "village": _outdoor(206, far=0.5),
    "breakfast": Layout(300, (WALL, TABLE, SKY), (Area(WALL, 0, 94, 1024, 290), Band(TABLE, 310, 690, far=0.8))),
    "forest": _outdoor(216),
    "sports": _outdoor(218, far=0.5),
    "livingroom": _indoor(360, shelves=((190, 360, 660), (300, 20, 340), (300, 680, 1010)),
                          wall=((0, 100, 350, 280), (670, 100, 1024, 280))),
    "harbour": Layout(180, (SKY,), (Area(SKY, 0, 94, 1024, 176), Area(WATER, 0, 186, 1024, 560),
                                    Band(GROUND, 580, 690, far=0.85))),
    "sweetshop": _indoor(470, shelves=((140, 60, 960), (280, 60, 960), (450, 0, 1024))),
    "classroom": _indoor(480, shelves=((390, 270, 750), (300, 10, 240), (300, 784, 1014), (570, 130, 410),
                                       (570, 610, 890)),
                         wall=((0, 100, 250, 280), (770, 100, 1024, 280))),
    "picnic": _outdoor(232, extra=(Band(TABLE, 480, 690, x0=160, x1=780, far=0.9),)),
    "stage": _indoor(250, wall=((0, 100, 1024, 240),), far=0.7),
    "pets": _indoor(340, shelves=((180, 70, 290), (260, 70, 290)), wall=((320, 100, 620, 330),)),
    "beach": Layout(340, (SKY, WATER), (Area(SKY, 0, 94, 1024, 240), Area(WATER, 0, 252, 1024, 330),
                                         Band(GROUND, 350, 690, far=0.6))),
    "site": _outdoor(175, far=0.5),
    "christmas": _indoor(340, shelves=((214, 100, 440), (300, 660, 880), (450, 640, 980)),
                         wall=((460, 100, 650, 330), (890, 100, 1024, 330))),
    "sky": Layout(620, (SKY,), (Area(SKY, 0, 94, 1024, 600), Band(GROUND, 640, 700, far=0.8))),
}


def layout(scene):
    return LAYOUTS[scene]


def places_for(scene, kinds):
    """The scene's places that take a thing of one of `kinds`."""
    return [p for p in LAYOUTS[scene].places if p.kind in kinds]
