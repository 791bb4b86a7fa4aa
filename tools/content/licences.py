"""Who holds the copyright of each source package res/ is made from, and the texts of
their licences, read from the packages' own Debian copyright files; and the copyright
file (machine-readable, DEP-5) and res/CREDITS written from res/SOURCES.tsv."""

import html
import os
import re

DOC = os.environ.get("CONTENT_DOC_ROOT", "/usr/share/doc")
COMMON = "/usr/share/common-licenses"
FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


class LicenceError(Exception):
    pass


def copyright_text(package):
    path = os.path.join(DOC, package, "copyright")
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        raise LicenceError(f"missing {path}: install the Debian package '{package}'")


def paragraphs(text):
    """A deb822 file as a list of {field: value} (continuation lines kept, their one
    leading space removed)."""
    out, cur, field = [], {}, None
    for line in text.splitlines() + [""]:
        if not line.strip():
            if cur:
                out.append(cur)
            cur, field = {}, None
        elif line[0] in " \t" and field:
            cur[field] += "\n" + line[1:]
        elif ":" in line:
            field, _, value = line.partition(":")
            cur[field] = value.strip()
    return out


def dep5_field(package, field):
    """A field of the header or of the `Files: *` paragraph of a DEP-5 copyright file."""
    for para in paragraphs(copyright_text(package)):
        if ("Format" in para or para.get("Files") == "*") and field in para:
            return para[field]
    raise LicenceError(f"{package}: no {field} for its files in its copyright file")


def dep5_licence_text(package, name):
    """The text of a licence in a DEP-5 file: its stand-alone paragraph, else the body
    under the first line of a Files paragraph's License field."""
    paras = paragraphs(copyright_text(package))
    for para in paras:
        if "Files" not in para and para.get("License", "").split("\n")[0].strip() == name:
            body = para["License"].partition("\n")[2]
            if body.strip():
                return body
    for para in paras:
        first, _, body = para.get("License", "").partition("\n")
        if first.strip() == name and body.strip():
            return body
    raise LicenceError(f"{package}: no text of {name} in its copyright file")


def prose_block(package, start, end=None):
    """The lines of a prose copyright file from the line holding `start` up to the
    line holding `end` (included), or up to the next empty line."""
    lines = copyright_text(package).splitlines()
    for i, line in enumerate(lines):
        if start in line:
            out = []
            for later in lines[i:]:
                if end is None and not later.strip() and out:
                    break
                out.append(later)
                if end is not None and end in later:
                    return dedent(out)
            if end is None:
                return dedent(out)
            break
    raise LicenceError(f"{package}: its copyright file has no '{start}' any more")


def dedent(lines):
    body = [ln.expandtabs() for ln in lines]
    indent = min((len(ln) - len(ln.lstrip()) for ln in body if ln.strip()), default=0)
    return "\n".join(ln[indent:].rstrip() for ln in body)


def holder_lines(text, drop_prefix=""):
    out = []
    for line in text.splitlines():
        line = line.strip()
        if drop_prefix and line.startswith(drop_prefix):
            line = line[len(drop_prefix):].strip()
        line = re.sub(r"^(Copyright\s*)?(©|\(C\))\s*", "", line, flags=re.I).strip()
        if line:
            out.append(" ".join(line.split()))
    return out


def metadata_name(raw):
    """A name as a drawing's metadata holds it: XML entities, sometimes escaped twice,
    and now and then UTF-8 read as Latin-1 on the way."""
    name = html.unescape(html.unescape(raw))
    try:
        name = name.encode("latin-1").decode("utf-8")
    except (UnicodeEncodeError, UnicodeDecodeError):
        pass
    return " ".join(name.split())


def clipart_authors(files):
    """The authors the drawings name in their metadata (each drawing of the clip-art
    collection carries its author there)."""
    names = set()
    unsigned = 0
    for path in files:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        m = re.search(r"<dc:creator>\s*<cc:Agent>\s*<dc:title>([^<]*)</dc:title>", text)
        name = metadata_name(m.group(1)) if m else ""
        if name:
            names.add(name)
        else:
            unsigned += 1
    # by name whatever its case; names that differ only in case in a fixed order too (a set's order changes from run to run)
    lines = ["The drawings' authors, who dedicated them to the public domain:"] + sorted(names, key=lambda n: (n.casefold(), n))
    if unsigned:
        lines.append(f"and the authors of {unsigned} unsigned drawings")
    return lines


# Each source package: its licence (a DEP-5 short name), where its holders and its
# licence text are read from, and what res/ takes from it. A package of SOURCES.tsv
# that is not here stops the copyright file with a message.
def _holders(package, files):
    if package == "hidden-objects":
        return ["the drawers of this game's own drawings, who dedicated them to the public domain"]
    if package == "openclipart-svg":
        return clipart_authors(files)
    if package == "espeak-ng-data":
        return holder_lines(prose_block(package, "Copyright Holders:"), "Copyright Holders:")
    if package == "festvox-italp16k":
        return holder_lines(prose_block(package, "Copyright: (C)").replace("Copyright:", ""))
    if package == "fluid-soundfont-gm":
        block = prose_block(package, "Copyright ©")
        return holder_lines(block)
    return holder_lines(dep5_field(package, "Copyright"))


SOURCE_LICENCES = {
    "openclipart-svg": "public-domain",
    "tuxpaint-stamps-default": "GPL-2",
    "fonts-comic-neue": "OFL-1.1",
    "fonts-comfortaa": "OFL-1.1",
    "fluid-soundfont-gm": "MIT",
    "espeak-ng-data": "GPL-3+",
    "festvox-us-slt-hts": "EST-2003",
    "festvox-italp16k": "GPL-2+",
    "hidden-objects": "public-domain",
}

SOURCE_USE = {
    "openclipart-svg": "drawings of the hidden objects, crowds and puzzle pictures",
    "tuxpaint-stamps-default": "stamps among the hidden objects, crowds and puzzle pictures",
    "fonts-comic-neue": "lettering drawn into the pictures",
    "fonts-comfortaa": "the game font (\"Marker Felt.ttf\")",
    "fluid-soundfont-gm": "instruments of the background music",
    "espeak-ng-data": "voice lines in French, German, Spanish and Portuguese",
    "festvox-us-slt-hts": "the English voice lines",
    "festvox-italp16k": "the Italian voice lines",
    "hidden-objects": "drawings made for this game (tools/content/drawings) where the packages hold none "
                      "that reads at once",
}

GPL_POINTER = "On Debian systems, the complete text of the GNU General Public License\nversion {v} can be found in \"/usr/share/common-licenses/GPL-{v}\"."


def licence_text(name):
    """The text of a licence as the copyright file and CREDITS carry it: the notice of
    the GPL versions (their full texts are in /usr/share/common-licenses), the full
    text of the others."""
    if name == "public-domain":
        return prose_block("openclipart-svg", "Public Domain Dedication", "conceived.")
    if name == "GPL-2":
        return dep5_licence_text("tuxpaint-stamps-default", "GPL-2")
    if name == "GPL-2+":
        notice = prose_block("festvox-italp16k", "This program is free software", "any later version.")
        return notice + "\n\n" + GPL_POINTER.format(v=2)
    if name == "GPL-3+":
        notice = prose_block("espeak-ng-data", "This package is free software", "for more details.")
        return notice + "\n\n" + GPL_POINTER.format(v=3)
    if name == "OFL-1.1":
        # The font's own copy starts with its reserved name; the licence proper
        # starts at its banner.
        text = dep5_licence_text("fonts-comfortaa", "OFL-1.1").split("\n")
        start = next(i for i, ln in enumerate(text) if "SIL OPEN FONT LICENSE" in ln)
        return "\n".join(text[max(0, start - 1):])
    if name == "MIT":
        return prose_block("fluid-soundfont-gm", "Permission is hereby granted", "OTHER DEALINGS IN THE SOFTWARE.")
    if name == "EST-2003":
        return dep5_licence_text("festvox-us-slt-hts", "EST-2003")
    raise LicenceError(f"no text for the licence {name}")


def read_sources(path):
    """SOURCES.tsv as {file: {package: [source files]}}."""
    table = {}
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        if header[:3] != ["file", "package", "source"]:
            raise LicenceError(f"{path}: not a SOURCES.tsv (header {header})")
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) >= 3:
                table.setdefault(cols[0], {}).setdefault(cols[1], []).extend(cols[2].split())
    return table


def source_packages(table):
    """Every package of the table, each with the source files res/ takes from it."""
    out = {}
    for packages in table.values():
        for package, files in packages.items():
            out.setdefault(package, set()).update(files)
    for package in out:
        if package not in SOURCE_LICENCES:
            raise LicenceError(f"res/SOURCES.tsv names the package {package}, which has no licence "
                               f"entry in tools/content/licences.py: add its licence, holders and use")
    return out


def field(name, value):
    """A deb822 field; a value of several lines continues on lines starting with a
    space, an empty line of it written as ' .'."""
    lines = value.split("\n")
    out = [f"{name}: {lines[0]}".rstrip()]
    out += [" " + ln if ln.strip() else " ." for ln in lines[1:]]
    return "\n".join(out)


def file_pattern(name):
    # Fields split at white space: a space in a file name is matched by '?'.
    return "res/" + re.sub(r"\s", "?", name)


def licence_expression(packages):
    names = sorted({SOURCE_LICENCES[p] for p in packages})
    return " and ".join(names)


def project_licence(path):
    """(holders, licence text) of the project's LICENSE: its 'Copyright (c) ...' line
    and the text under it."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        m = re.match(r"Copyright \(c\) (.+)", line)
        if m:
            return m.group(1).strip(), "\n".join(lines[i + 1:]).strip("\n")
    raise LicenceError(f"{path}: no 'Copyright (c) ...' line")


def copyright_file(sources_tsv, own_holders, own_licence_text):
    """The DEP-5 copyright file of the data package: the generator's own work under
    the project's licence, then one paragraph for the files made from each set of
    source packages (most made from one), then every licence in full."""
    table = read_sources(sources_tsv)
    used = source_packages(table)
    holders = {p: _holders(p, sorted(files)) for p, files in used.items()}
    groups = {}
    for name, packages in table.items():
        groups.setdefault(tuple(sorted(packages)), []).append(name)
    paras = ["\n".join([
        field("Format", FORMAT),
        "Upstream-Name: hidden-objects",
        field("Comment", "The pictures, sounds and font in /usr/share/games/hidden-objects/res (res/\n"
              "below) are made at build time by the project's content generator from\n"
              "the Debian packages named below; res/SOURCES.tsv lists, for every file\n"
              "made from outside art or sound, its package and the source files."),
    ])]
    paras.append("\n".join([
        "Files: *",
        field("Copyright", own_holders),
        "License: Zlib",
        field("Comment", "The interface art, the scenes behind the drawings, the particle textures,\n"
              "the sound effects and the music that the generator draws and composes itself."),
    ]))
    for packages in sorted(groups, key=lambda g: (len(g), g)):
        files = sorted(groups[packages])
        copyright_lines = []
        for p in packages:
            copyright_lines += [h for h in holders[p] if h not in copyright_lines]
        uses = "; ".join(f"{p} ({SOURCE_USE[p]})" for p in packages)
        paras.append("\n".join([
            field("Files", "\n".join(file_pattern(f) for f in files)),
            field("Copyright", "\n".join(copyright_lines)),
            field("License", licence_expression(packages)),
            field("Comment", f"Made from the Debian package{'s' if len(packages) > 1 else ''} {uses}."),
        ]))
    names = sorted({SOURCE_LICENCES[p] for p in used} | {"Zlib"})
    for name in names:
        text = own_licence_text if name == "Zlib" else licence_text(name)
        paras.append(field("License", name + "\n" + text.strip("\n")))
    return "\n\n".join(paras) + "\n"


def credits_file(sources_tsv, game_name, own_holders, tools):
    """res/CREDITS: for people, where the content comes from and under which terms,
    with the notices the licences ask to travel with the copies."""
    table = read_sources(sources_tsv)
    used = source_packages(table)
    counts = {p: sum(1 for packages in table.values() if p in packages) for p in used}
    out = [f"{game_name}: where the content comes from", "",
           "The files in this folder are made by the game's content generator from the",
           "Debian packages below; SOURCES.tsv names, for every file made from one of",
           "them, the package and its source files.", ""]
    for p in sorted(used):
        out += [f"{p}: {SOURCE_USE[p]} ({counts[p]} file{'s' if counts[p] != 1 else ''}).",
                f"  Licence: {SOURCE_LICENCES[p]}"]
        holders = _holders(p, sorted(used[p]))
        if p == "openclipart-svg":
            holders = [holders[0].rstrip(":") + ": " + ", ".join(holders[1:])]
        out += ["  Copyright: " + h for h in holders]
    out += ["", "Everything else here is drawn or composed by the generator itself:",
            f"Copyright {own_holders}, under the zlib licence (the game's LICENSE).", "",
            "Programs that made the content (their licences do not pass to it): "
            + ", ".join(tools) + ".", ""]
    for name in sorted({SOURCE_LICENCES[p] for p in used}):
        out += ["-" * 72, f"Licence {name}", "", licence_text(name).strip("\n"), ""]
    return "\n".join(out)
