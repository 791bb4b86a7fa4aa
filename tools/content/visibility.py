"""How well a hidden object stands out from the scene behind it."""

import math

from PIL import Image, ImageChops, ImageStat

# The mean colour difference between an object's pixels and the scene's pixels
# under them, 0..255. A pale trowel on pale clover (the weakest hidden object of
# the earlier art) measured about 30.
CONTRAST_FLOOR = 33.0


def contrast(obj, background, x, y):
    """Mean per-pixel colour distance (0..255, averaged over R, G, B) between the
    object's opaque pixels and the background under them, with the object's picture
    centred at design point (x, y) on the 1024 x 768 background."""
    obj = obj.convert("RGBA")
    bg = background.convert("RGB")
    left = int(math.floor(x - obj.width / 2))
    top = int(math.floor(768 - y - obj.height / 2))
    under = Image.new("RGB", obj.size)
    under.paste(bg.crop((left, top, left + obj.width, top + obj.height)))
    opaque = obj.getchannel("A").point(lambda v: 255 if v > 128 else 0)
    if not opaque.getbbox():
        return 0.0
    diff = ImageChops.difference(obj.convert("RGB"), under)
    return sum(ImageStat.Stat(diff, opaque).mean) / 3
