"""Package drawings mended before they are rendered: letters taken out, a part that
does not belong dropped, colours that do not read at game size changed, a missing
part drawn in. A mended drawing keeps its package name ("oc/..." or "tp/..."); the
generator renders the mended copy, and SOURCES.tsv says what was changed.

A mend names the elements it drops by their id, or, where the drawing gives them
none, by their number among the drawing's <path> elements in document order.
Colours are changed wherever they appear (fills, strokes, gradient stops). Added
parts are SVG markup in the drawing's own coordinates, drawn over it ("over") or
under it ("under").
"""

import os
import re
import tempfile
import xml.etree.ElementTree as ET
from dataclasses import dataclass, field

from .sources import drawing_path

SVG_NS = "http://www.w3.org/2000/svg"
OUTLINE = "#2b2118"     # the dark outline of the parts this game draws in


@dataclass(frozen=True)
class Mend:
    note: str
    drop_ids: tuple = ()
    drop_text: bool = False     # every text element of the drawing
    drop_paths: tuple = ()
    colours: dict = field(default_factory=dict)
    over: str = ""
    under: str = ""
    into: str = ""          # the id of the element "over" is drawn into (its coordinates)
    styles: dict = field(default_factory=dict)   # id -> style properties added to it
    canvas: tuple = ()      # (width, height) of a page made larger for added parts, in px


MENDS = {
    "oc/tools/drill_peterm_.svg": Mend(
        "the letters on the drill's body and their shadow removed",
        drop_ids=("text6664", "path1344")),
    "oc/buildings/firestation_mimooh_01.svg": Mend(
        "the number on the sign removed", drop_text=True),
    "oc/recreation/music/CD_Player/rca_stereo_cd_player_jo_r.svg": Mend(
        "the words on the buttons removed", drop_text=True),
    "oc/recreation/music/vinyl_disc_philippe_coli_01.svg": Mend(
        "the name on the front removed", drop_text=True),
    "oc/transportation/vehicles/trawler_01.svg": Mend(
        "the registration on the bow removed", drop_text=True),
    "tp/household/recyclingbox.svg": Mend(
        "the words on the box removed", drop_ids=("text2783",)),
    "oc/recreation/toys/robot_ganson.svg": Mend(
        "the letters on the robot's chest removed; white parts coloured tin blue, dials red",
        drop_paths=(920, 921, 922, 923),
        colours={"#ffffff": "#9cc3e6", "#000000": "#1d2a3a"}),
    "oc/animals/bugs/caterpillar_david_wislon_01.svg": Mend(
        "the knife and fork in the caterpillar's hands removed",
        drop_ids=("path1383", "path1387", "path1391")),
    "oc/recreation/holiday/rainbow_linda_kim_01.svg": Mend(
        "the pale thin bands coloured red, orange, yellow and green and drawn broader",
        colours={"#fc7859": "#e53935", "#ffb8b8": "#fb8c00", "#ffde76": "#fdd835", "#d7fca2": "#43a047"},
        styles={"_x31_st_Beam": "stroke:#e53935;stroke-width:7", "_x32_nd_Beam": "stroke:#fb8c00;stroke-width:7",
                "_x33_rd_Beam": "stroke:#fdd835;stroke-width:7", "_x34_th_Beam": "stroke:#43a047;stroke-width:7"}),
    "tp/household/fridge.svg": Mend(
        "lilac coloured white; the two bars replaced by a handle on each door",
        drop_ids=("rect10112", "rect10114"),
        colours={"#e4d8ee": "#f6f8fa"},
        into="g11019",
        over='<rect x="530" y="300" width="26" height="260" rx="12" fill="#8a96a3" stroke="#000" stroke-width="6"/>'
             '<rect x="530" y="750" width="26" height="130" rx="12" fill="#8a96a3" stroke="#000" stroke-width="6"/>'),
    "oc/food/breads_and_carbs/garlic_toast.svg": Mend(
        "the green garlic top coloured golden toast, its crust brown, the herb specks removed",
        drop_paths=tuple(range(3, 53)),
        colours={"#d3d848": "#f2c261", "#eeefa3": "#c9822f"}),
    "oc/food/vegetables/onion_joerg_rosenbauer_01.svg": Mend(
        "the brown skin coloured golden, as an onion's",
        colours={"#a1613f": "#e0a03a", "#b3815e": "#f3c56a", "#482b1c": "#9a6414", "#734151": "#b8781e",
                 "#ecd9cf": "#fbeac0", "#98887f": "#d8b878"}),
    "oc/animals/mammals/happy_monkey_benji_park_01.svg": Mend(
        "the monkey's head given a body, arms, legs and a curly tail, drawn under it in its colours",
        canvas=(227, 350),
        under='<g transform="translate(0 -40)" stroke="#2b2118" stroke-width="5" stroke-linejoin="round" '
              'stroke-linecap="round">'
              '<path d="M150 335 C215 335 228 262 196 252 C176 246 168 270 186 274" fill="none" stroke-width="16"/>'
              '<path d="M150 335 C215 335 228 262 196 252 C176 246 168 270 186 274" fill="none" stroke="#ac4607" stroke-width="7"/>'
              '<path d="M66 220 C28 250 26 300 44 330" fill="none" stroke-width="24"/>'
              '<path d="M66 220 C28 250 26 300 44 330" fill="none" stroke="#ac4607" stroke-width="14"/>'
              '<path d="M146 220 C184 250 186 300 168 330" fill="none" stroke-width="24"/>'
              '<path d="M146 220 C184 250 186 300 168 330" fill="none" stroke="#ac4607" stroke-width="14"/>'
              '<ellipse cx="106" cy="275" rx="60" ry="78" fill="#ac4607"/>'
              '<ellipse cx="106" cy="290" rx="36" ry="50" fill="#ffd8a7"/>'
              '<ellipse cx="70" cy="355" rx="30" ry="18" fill="#ac4607"/>'
              '<ellipse cx="142" cy="355" rx="30" ry="18" fill="#ac4607"/>'
              '<ellipse cx="60" cy="368" rx="20" ry="11" fill="#ffd8a7"/>'
              '<ellipse cx="152" cy="368" rx="20" ry="11" fill="#ffd8a7"/>'
              '<circle cx="44" cy="334" r="13" fill="#ffd8a7"/>'
              '<circle cx="168" cy="334" r="13" fill="#ffd8a7"/></g>'),
    "oc/recreation/holiday/christmas/fatherchristmas_01.svg": Mend(
        "the grey-blue face coloured as skin; the head given a red coat, belt, arms and boots, drawn under it",
        colours={"#50a9c1": "#f4c3a0", "#7f7f7f": "#d48f72"},
        canvas=(794, 1420),
        under='<g stroke="#2b2118" stroke-width="12" stroke-linejoin="round" stroke-linecap="round">'
              '<path d="M250 1300 L250 1385 L350 1385 L350 1300 Z M444 1300 L444 1385 L544 1385 L544 1300 Z" fill="#2b2118"/>'
              '<path d="M226 1385 Q226 1350 270 1350 L350 1350 L350 1395 L226 1395 Z" fill="#2b2118"/>'
              '<path d="M568 1385 Q568 1350 524 1350 L444 1350 L444 1395 L568 1395 Z" fill="#2b2118"/>'
              '<path d="M300 700 C150 760 120 980 100 1060" fill="none" stroke-width="110"/>'
              '<path d="M300 700 C150 760 120 980 100 1060" fill="none" stroke="#e02b20" stroke-width="86"/>'
              '<path d="M494 700 C644 760 674 980 694 1060" fill="none" stroke-width="110"/>'
              '<path d="M494 700 C644 760 674 980 694 1060" fill="none" stroke="#e02b20" stroke-width="86"/>'
              '<path d="M250 690 Q397 640 544 690 L610 1290 L184 1290 Z" fill="#e02b20"/>'
              '<path d="M178 1240 L616 1240 L626 1320 L168 1320 Z" fill="#ffffff"/>'
              '<path d="M372 700 L422 700 L422 1240 L372 1240 Z" fill="#ffffff"/>'
              '<path d="M196 1050 L598 1050 L606 1130 L188 1130 Z" fill="#2b2118"/>'
              '<rect x="350" y="1040" width="94" height="100" rx="10" fill="#fdd835"/>'
              '<path d="M50 1040 L150 1040 L150 1100 L50 1100 Z M644 1040 L744 1040 L744 1100 L644 1100 Z" fill="#ffffff"/>'
              '<circle cx="96" cy="1140" r="52" fill="#2b2118"/>'
              '<circle cx="698" cy="1140" r="52" fill="#2b2118"/></g>'),
    "oc/animals/mammals/cartoon_squirrel_mike_sm1.svg": Mend(
        "the grey fur coloured a red squirrel's russet",
        colours={"#b2b2b2": "#c8642a", "#ededed": "#f6d2a8", "#4e4e4e": "#7a3a14"}),
    "oc/tools/stefan_graubner_stefan_g_01.svg": Mend(
        "the see-through ruler filled wooden yellow",
        styles={"rect4712": "fill:#f7cf45"}),
    "oc/food/breads_and_carbs/potato_chips.svg": Mend(
        "the pale crisps coloured golden",
        colours={"#e4e877": "#f5c542"}),
    "oc/people/alien_peterm_01.svg": Mend(
        "the alien's head given a green body, arms and legs, drawn under it in its colours",
        canvas=(794, 1010),
        under='<g stroke="#000000" stroke-width="12" stroke-linejoin="round" stroke-linecap="round">'
              '<path d="M300 650 C220 690 190 760 170 820" fill="none" stroke-width="62"/>'
              '<path d="M300 650 C220 690 190 760 170 820" fill="none" stroke="#46eb0f" stroke-width="38"/>'
              '<path d="M430 650 C510 690 540 760 560 820" fill="none" stroke-width="62"/>'
              '<path d="M430 650 C510 690 540 760 560 820" fill="none" stroke="#46eb0f" stroke-width="38"/>'
              '<path d="M320 840 L300 960 M410 840 L430 960" fill="none" stroke-width="62"/>'
              '<path d="M320 840 L300 960 M410 840 L430 960" fill="none" stroke="#46eb0f" stroke-width="38"/>'
              '<ellipse cx="365" cy="720" rx="112" ry="150" fill="#46eb0f"/>'
              '<ellipse cx="280" cy="975" rx="56" ry="26" fill="#18f30f"/>'
              '<ellipse cx="450" cy="975" rx="56" ry="26" fill="#18f30f"/>'
              '<circle cx="170" cy="830" r="30" fill="#18f30f"/>'
              '<circle cx="560" cy="830" r="30" fill="#18f30f"/></g>'),
    "oc/animals/mammals/pecora_architetto_france_01.svg": Mend(
        "the sheep's head given a woolly body and legs behind it, drawn under it in its colours",
        canvas=(450, 310),
        under='<g stroke="#2b2118" stroke-width="5" stroke-linejoin="round" stroke-linecap="round">'
              '<rect x="180" y="240" width="22" height="62" rx="6" fill="#666666"/>'
              '<rect x="240" y="248" width="22" height="56" rx="6" fill="#666666"/>'
              '<rect x="320" y="246" width="22" height="58" rx="6" fill="#666666"/>'
              '<rect x="376" y="236" width="22" height="66" rx="6" fill="#666666"/>'
              '<circle cx="150" cy="120" r="50" fill="#f4f8f8"/><circle cx="210" cy="95" r="55" fill="#f4f8f8"/><circle cx="280" cy="92" r="55" fill="#f4f8f8"/><circle cx="350" cy="100" r="52" fill="#f4f8f8"/><circle cx="400" cy="140" r="46" fill="#f4f8f8"/><circle cx="395" cy="200" r="44" fill="#f4f8f8"/><circle cx="330" cy="225" r="48" fill="#f4f8f8"/><circle cx="255" cy="228" r="50" fill="#f4f8f8"/><circle cx="180" cy="215" r="48" fill="#f4f8f8"/><circle cx="150" cy="170" r="46" fill="#f4f8f8"/>'
              '<path d="M150 80 L400 100 L390 230 L160 230 Z" fill="#f4f8f8" stroke="none"/></g>'),
}


def is_mended(name):
    return name in MENDS


def notes(name):
    """What was changed in a drawing, or "" for one used as its package has it."""
    m = MENDS.get(name)
    return m.note if m else ""


def _fragment(markup):
    """SVG markup (elements without namespace prefixes) as elements of the SVG namespace."""
    wrapper = ET.fromstring(f'<svg xmlns="{SVG_NS}">{markup}</svg>')
    return list(wrapper)


def mended_svg(name):
    """The mended drawing's SVG text."""
    m = MENDS[name]
    path, _ = drawing_path(name)
    for prefix, uri in re.findall(r'xmlns:?([\w-]*)="([^"]+)"', open(path, encoding="utf-8", errors="replace").read()):
        ET.register_namespace(prefix, uri)
    tree = ET.parse(path)
    root = tree.getroot()
    parents = {child: parent for parent in root.iter() for child in parent}
    paths = [el for el in root.iter() if el.tag == f"{{{SVG_NS}}}path"]
    doomed = [el for el in root.iter() if el.get("id") in m.drop_ids]
    doomed += [paths[k] for k in m.drop_paths]
    if m.drop_text:
        doomed += [el for el in root.iter() if el.tag.split("}")[-1] in ("text", "flowRoot")]
    missing = set(m.drop_ids) - {el.get("id") for el in doomed}
    if missing:
        raise ValueError(f"{name}: no element {sorted(missing)} to drop")
    for el in doomed:
        parents[el].remove(el)
    if m.under:
        first = next((k for k, el in enumerate(root) if el.tag.split("}")[-1] not in
                      ("defs", "metadata", "title", "desc", "namedview")), len(root))
        for k, el in enumerate(_fragment(m.under)):
            root.insert(first + k, el)
    host = next((el for el in root.iter() if el.get("id") == m.into), None) if m.into else root
    if host is None:
        raise ValueError(f"{name}: no element {m.into} to draw into")
    for el in _fragment(m.over):
        host.append(el)
    for el in root.iter():
        if el.get("id") in m.styles:
            el.set("style", ";".join(s for s in (el.get("style"), m.styles[el.get("id")]) if s))
    if m.canvas:
        w, h = m.canvas
        root.set("width", str(w))
        root.set("height", str(h))
        root.set("viewBox", f"0 0 {w} {h}")
    text = ET.tostring(root, encoding="unicode")
    if m.colours:
        wanted = {k.lower(): v for k, v in m.colours.items()}

        def swap(match):
            c = match.group(0).lower()
            if len(c) == 4:
                c = "#" + "".join(ch * 2 for ch in c[1:])
            return wanted.get(c, match.group(0))
        text = re.sub(r"#[0-9a-fA-F]{6}\b|#[0-9a-fA-F]{3}\b", swap, text)
    return text


_written = {}
_folder = {"root": None, "own": None}


def set_folder(root):
    """Mended copies go under `root` (the generator's work folder, removed with it)."""
    _folder["root"] = root


def _process_folder():
    # one folder per process, so that workers never write the same file; without a
    # root (a tool run on its own) a temporary folder removed when the process ends
    if _folder["root"]:
        path = os.path.join(_folder["root"], str(os.getpid()))
        os.makedirs(path, exist_ok=True)
        return path
    if _folder["own"] is None:
        _folder["own"] = tempfile.TemporaryDirectory(prefix="mended-")
    return _folder["own"].name


def mended_file(name):
    """A file holding the mended drawing, written once per process."""
    if name not in _written:
        folder = _process_folder()
        path = os.path.join(folder, name.replace("/", "__"))
        with open(path, "w", encoding="utf-8") as f:
            f.write(mended_svg(name))
        _written[name] = path
    return _written[name]
