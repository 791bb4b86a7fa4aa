"""Where the source packages put their files, and the check that they are all there."""

import os
import shutil

# CONTENT_STAMP_ROOT lets a test point the generator at a broken stamp folder.
STAMP_ROOT = os.environ.get("CONTENT_STAMP_ROOT", "/usr/share/tuxpaint/stamps")
CLIPART_ROOT = os.environ.get("CONTENT_CLIPART_ROOT", "/usr/share/openclipart/svg")
TEXT_FONT = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
GAME_FONT = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"


class MissingSource(Exception):
    def __init__(self, package, path):
        super().__init__(f"missing {path}: install the Debian package '{package}' "
                         f"(tools/install-deps.sh installs everything the generator needs)")
        self.package = package
        self.path = path

    def __reduce__(self):
        return (MissingSource, (self.package, self.path))


FILES = [
    ("tuxpaint-stamps-default", os.path.join(STAMP_ROOT, "animals")),
    ("openclipart-svg", os.path.join(CLIPART_ROOT, "animals")),
    ("fonts-comic-neue", TEXT_FONT),
    ("fonts-comfortaa", GAME_FONT),
    ("fluid-soundfont-gm", SOUNDFONT),
    ("festvox-us-slt-hts", "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts"),
    ("festvox-italp16k", "/usr/share/festival/voices/italian/lp_diphone"),
]

PROGRAMS = [
    ("librsvg2-bin", "rsvg-convert"),
    ("pngquant", "pngquant"),
    ("espeak-ng", "espeak-ng"),
    ("sox", "sox"),
    ("lame", "lame"),
    ("fluidsynth", "fluidsynth"),
    ("festival", "festival"),
]

# Packages named in CREDITS, with the files their licence text is read from.
CREDITED = [
    ("openclipart-svg", "vector drawings (Open Clip Art Library) used for the hidden "
     "objects, the background crowds and the puzzle pictures"),
    ("tuxpaint-stamps-default", "vector and cartoon stamps used for the hidden objects, "
     "the background crowds and the puzzle pictures"),
    ("fonts-comic-neue", "lettering drawn into the pictures"),
    ("fonts-comfortaa", "the game font, shipped as \"Marker Felt.ttf\""),
    ("fluid-soundfont-gm", "instruments of the background music"),
    ("fluidsynth", "renders the background music"),
    ("espeak-ng", "the voice of the names of things, the praises and \"Try again\" in French, German, "
     "Spanish and Portuguese"),
    ("festival", "speaks the English and Italian voice lines"),
    ("festvox-us-slt-hts", "the English voice (names of things, praises, \"Try again\")"),
    ("festvox-italp16k", "the Italian voice (names of things, praises, \"Try again\")"),
    ("sox", "sound effects and mixing"),
    ("lame", "MP3 encoding"),
    ("librsvg2-bin", "renders SVG stamps"),
]


# Drawings made for this game, where the packages hold none that reads at once: small
# SVGs in the packages' flat style, dedicated to the public domain like the clip art.
OWN_PACKAGE = "hidden-objects"
OWN_DRAWINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drawings")
REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The packages a drawing's name points into.
DRAWING_PACKAGES = {"oc": ("openclipart-svg", CLIPART_ROOT),
                    "tp": ("tuxpaint-stamps-default", STAMP_ROOT),
                    "gd": (OWN_PACKAGE, OWN_DRAWINGS)}


def drawing_path(src):
    """The file of a drawing named "oc/<path>" or "tp/<path>", and its package."""
    prefix, _, rel = src.partition("/")
    if prefix not in DRAWING_PACKAGES or not rel:
        raise ValueError(f"not a drawing name: {src!r}")
    package, root = DRAWING_PACKAGES[prefix]
    return os.path.join(root, rel), package


def is_drawing(src):
    """True for a vector drawing or one of Tux Paint's cartoon stamps; Tux Paint's
    other PNG stamps are photographs, which the book never uses."""
    prefix, _, rel = src.partition("/")
    if rel.endswith(".svg"):
        return prefix in DRAWING_PACKAGES
    return prefix == "tp" and rel.endswith(".png") and "/cartoon/" in "/" + rel


def check():
    """Raise MissingSource for the first package whose files are absent."""
    try:
        import PIL  # noqa: F401
    except ImportError:
        raise MissingSource("python3-pil", "the Python module PIL")
    try:
        import cairo  # noqa: F401
    except ImportError:
        raise MissingSource("python3-cairo", "the Python module cairo")
    try:
        import numpy  # noqa: F401
    except ImportError:
        raise MissingSource("python3-numpy", "the Python module numpy")
    for pkg, path in FILES:
        if not os.path.exists(path):
            raise MissingSource(pkg, path)
    for pkg, prog in PROGRAMS:
        if shutil.which(prog) is None:
            raise MissingSource(pkg, "the program " + prog)


# Licences of packages whose copyright file names it only in prose.
PROSE_LICENCES = {"fluid-soundfont-gm": ("MIT", "MIT license"),
                  "openclipart-svg": ("public domain", "Public Domain Dedication"),
                  "espeak-ng": ("GPL-3+", "GNU General Public License"),
                  "espeak-ng-data": ("GPL-3+", "GNU General Public License"),
                  "festival": ("X11-style (free to use and distribute)", "Permission is hereby granted"),
                  "festvox-us-slt-hts": ("EST-2003 (free to use and distribute)", "License: EST-2003"),
                  "festvox-italp16k": ("GPL-2+", "GNU General Public License")}


def listed_path(path):
    """A source file as SOURCES.tsv names it: a drawing of this game by its place in
    the repository, so that the list does not depend on where the tree lies."""
    if path.startswith(REPO_ROOT + os.sep):
        return os.path.relpath(path, REPO_ROOT)
    return path


def listed_file(src):
    """The file a SOURCES.tsv source names."""
    return src if os.path.isabs(src) else os.path.join(REPO_ROOT, src)


def licence_summary(package):
    """The licence of a package's main files, read from its Debian copyright file."""
    if package == OWN_PACKAGE:
        return "public domain"
    path = f"/usr/share/doc/{package}/copyright"
    if not os.path.exists(path):
        raise MissingSource(package, path)
    text = open(path, encoding="utf-8", errors="replace").read()
    if package in PROSE_LICENCES:
        name, phrase = PROSE_LICENCES[package]
        if phrase in text:
            return name
    in_main = False
    for line in text.splitlines():
        if line.startswith("Files:"):
            in_main = line.split(":", 1)[1].strip() == "*"
        elif in_main and line.startswith("License:"):
            return line.split(":", 1)[1].strip()
    return f"see {path}"
