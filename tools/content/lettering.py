"""Finding letters that show in a drawing: its text elements, and the paths its
drawing program made from text (they keep an id "text..."), each tried by rendering
the drawing with and without it. Text outside the page or under other shapes
does not count; text that changes the picture does."""

import re
import subprocess
import xml.etree.ElementTree as ET
from io import BytesIO

from PIL import Image, ImageChops

SVG_NS = "http://www.w3.org/2000/svg"
WIDTH = 256            # px the drawing is tried at
MIN_CHANGED = 12       # px that must change for the letters to count as showing


def _render(svg_text):
    out = subprocess.run(["rsvg-convert", "--width", str(WIDTH), "--keep-aspect-ratio"],
                         input=svg_text.encode("utf-8"), check=True, capture_output=True).stdout
    return Image.open(BytesIO(out)).convert("RGBA")


def _is_lettering(el):
    tag = el.tag.split("}")[-1]
    if tag in ("text", "flowRoot"):
        return bool("".join(el.itertext()).strip())
    return tag == "path" and re.match(r"text\d", el.get("id") or "") is not None


def _label(el):
    text = "".join(el.itertext()).strip()
    return repr(text[:24]) if text else f"path {el.get('id')}"


def showing_letters(svg_text):
    """The letters (their text, or the id of the path made from them) that show in
    the drawing, in document order."""
    root = ET.fromstring(svg_text)
    parents = {child: parent for parent in root.iter() for child in parent}
    found = [el for el in root.iter() if _is_lettering(el) and not _inside_defs(el, parents)]
    if not found:
        return []
    whole = _render(ET.tostring(root, encoding="unicode"))
    showing = []
    for el in found:
        parent = parents[el]
        k = list(parent).index(el)
        parent.remove(el)
        without = _render(ET.tostring(root, encoding="unicode"))
        parent.insert(k, el)
        if without.size != whole.size:
            showing.append(_label(el))
            continue
        diff = ImageChops.difference(whole, without).convert("L").point(lambda v: 255 if v > 40 else 0)
        if sum(1 for v in diff.getdata() if v) >= MIN_CHANGED:
            showing.append(_label(el))
    return showing


def _inside_defs(el, parents):
    while el in parents:
        el = parents[el]
        if el.tag.split("}")[-1] in ("defs", "metadata"):
            return True
    return False
