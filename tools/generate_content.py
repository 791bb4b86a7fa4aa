#!/usr/bin/python3
"""Writes the game's complete res/ folder (pictures, sounds, particle files, font,
CREDITS) from Debian packages, and contact sheets to look at.

    python3 tools/generate_content.py --out build/res [--sheets build/contact-sheets] [--jobs N]

The build runs this when res/ is missing or a generator file changed. Output is
deterministic: the same installed packages give the same bytes. Everything is
written into a temporary folder beside --out and renamed into place at the end,
so a failed run never leaves a half set. A missing source package stops the run
with a message naming the package and exit status 2.
"""

import os
import sys

# The generator needs Debian's PIL, cairo and numpy; a Python of its own (a version
# manager's shim, say) may lack them, so fall back to the system one.
try:
    import PIL  # noqa: F401
    import cairo  # noqa: F401
    import numpy  # noqa: F401
except ImportError:
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

import argparse
import multiprocessing
import shutil
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from content import sources  # noqa: E402
from content.licences import LicenceError  # noqa: E402
from content.tables import LEVELS, four_pieces  # noqa: E402
from content.sources import MissingSource  # noqa: E402


def stamp_jobs(cache):
    from content import puzzle_art, stamps, themes
    small = sorted({n for t in themes.THEMES.values() for n in t["objects"] + t["extras"]})
    big = sorted({n for p in LEVELS if four_pieces(p) for srcs in puzzle_art.quad_drawings(p) for n in srcs})
    return [(n, stamps.CACHE_SIDE, cache) for n in small] + [(n, stamps.BIG_SIDE, cache) for n in big]


def init_worker(cache):
    from content import mends, stamps
    stamps.set_cache_dir(cache)
    mends.set_folder(os.path.join(os.path.dirname(cache), "mended"))


def write_credits(out):
    """res/CREDITS, from res/SOURCES.tsv: each source package with its holders and
    licence, and the licences' texts, which travel with the files."""
    from content import licences, ui_art
    holders, _ = licences.project_licence(os.path.join(ROOT, "LICENSE"))
    made_from = set(licences.SOURCE_LICENCES)
    tools = [pkg for pkg, _ in sources.CREDITED if pkg not in made_from]
    text = licences.credits_file(os.path.join(out, "SOURCES.tsv"), ui_art.GAME_NAME, holders, tools)
    with open(os.path.join(out, "CREDITS"), "w", encoding="utf-8") as f:
        f.write(text)


def write_sources(out):
    """res/SOURCES.tsv: for every file made from outside art or sound, the package
    and the files inside it it was made from, and the licence."""
    from content import provenance
    rows = provenance.rows(out)
    lines = ["file\tpackage\tsource\tlicence\tchanges"]
    for name, package, srcs in rows:
        lines.append("\t".join([name, package, " ".join(srcs), sources.licence_summary(package),
                                 provenance.changes(name, package, srcs)]))
    with open(os.path.join(out, "SOURCES.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


PLACEMENT_COLUMNS = ["level", "drawing", "word", "place", "kind", "foot_x", "foot_y",
                     "left", "top", "right", "bottom"]


def placements_path(res):
    """Where the placement record of a res/ folder lies: beside it, since the game
    does not load it."""
    res = os.path.abspath(res)
    return os.path.join(os.path.dirname(res), os.path.basename(res) + "-placements.tsv")


def write_placements(path, rows):
    """The crowd's placement record: for every crowd drawing of every level, the
    scene place it was laid in (its number in the scene's layout and its kind), its
    foot and its opaque box in picture pixels (y down). The checks read it."""
    lines = ["\t".join(PLACEMENT_COLUMNS)]
    for r in rows:
        lines.append("\t".join(str(v) for v in (r["level"], r["drawing"], r["word"], r["place"], r["kind"],
                                                 *r["foot"], *r["box"])))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def generate(out, sheets, jobs):
    from content import (album_art, contact_sheets, guide_art, languages, level_art, particles, puzzle_art,
                         sounds, stamps, ui_art)

    sources.check()
    out = os.path.abspath(out)
    parent = os.path.dirname(out) or "."
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".res-", dir=parent)
    res = os.path.join(work, "res")
    cache = os.path.join(work, "stamps")
    tmp = os.path.join(work, "tmp")
    for p in (res, cache, tmp):
        os.makedirs(p)
    try:
        t0 = time.time()
        with multiprocessing.Pool(jobs, initializer=init_worker, initargs=(cache,)) as pool:
            sound_tasks = pool.map_async(sounds.make_sounds, [
                (os.path.join(tmp, w), res, w) for w in ("music", "voices", "effects")])
            voice_tasks = pool.map_async(languages.make_language,
                                         languages.tasks(languages.hidden_names(), tmp, res))
            corner = pool.map_async(languages.make_corner_art, [(tmp, res)])
            pool.map(stamps.render_to_cache, stamp_jobs(cache))
            ui = pool.map_async(ui_art.make_ui, [(res,)])
            made = pool.map(level_art.make_level, [(lv, res) for lv in LEVELS])
            # What the finished backgrounds make is queued before the puzzles, so no
            # worker waits alone on a long last task at the end
            guide = pool.apply_async(guide_art.make_guide_pictures, ((res, ui_art.PAGE_COLOURS),))
            pictures = pool.map_async(languages.make_pictures, [(lang, res) for lang in languages.LANGS])
            pool.map(puzzle_art.make_puzzle, [(p, res) for p in LEVELS])
            album = pool.map_async(album_art.make_album, [(res, tmp)])
            pool.apply(particles.make_particles, ((res,),))
            guide.get()
            pictures.get()
            ui.get()
            album.get()
            sound_tasks.get()
            voice_tasks.get()
            corner.get()
            shutil.copyfile(sources.GAME_FONT, os.path.join(res, "Marker Felt.ttf"))
            write_sources(res)
            write_credits(res)
            record = os.path.join(work, "placements.tsv")
            write_placements(record, [row for _, rows in made for row in rows])
            if sheets:
                sheet_dir = os.path.join(work, "sheets")
                os.makedirs(sheet_dir)
                tasks = [("level", lv, res, sheet_dir) for lv in LEVELS] + \
                        [(k, 0, res, sheet_dir) for k in ("puzzles", "menus", "map")]
                pool.map(contact_sheets.make_sheet, tasks)
        # into place: the old set goes only once the new one is complete
        if os.path.exists(out):
            shutil.rmtree(out)
        os.rename(res, out)
        os.replace(record, placements_path(out))
        if sheets:
            sheets = os.path.abspath(sheets)
            if os.path.exists(sheets):
                shutil.rmtree(sheets)
            os.makedirs(os.path.dirname(sheets) or ".", exist_ok=True)
            shutil.move(sheet_dir, sheets)
        print(f"content: wrote {len(os.listdir(out))} files to {out} in {time.time() - t0:.1f} s")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def usable_cores():
    """The cores this process may run on (a build pinned with taskset gets that many
    workers, not one per core of the machine)."""
    try:
        return len(os.sched_getaffinity(0)) or 1
    except (AttributeError, OSError):
        return os.cpu_count() or 2


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True, help="the res/ folder to write")
    ap.add_argument("--sheets", help="folder for the contact sheets (none if left out)")
    ap.add_argument("--jobs", type=int, default=usable_cores(),
                    help="worker processes (default: the cores this process may run on)")
    ap.add_argument("--stamp", help="touch this file after a successful run")
    a = ap.parse_args()
    try:
        generate(a.out, a.sheets, max(1, a.jobs))
    except (MissingSource, LicenceError) as e:
        print(f"content: {e}", file=sys.stderr)
        return 2
    if a.stamp:
        with open(a.stamp, "w") as f:
            f.write("generated\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
