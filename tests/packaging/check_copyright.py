#!/usr/bin/python3
"""The data package's copyright file against res/SOURCES.tsv: it parses as DEP-5 (the
debian.copyright parser, strict), every file made from a source package is covered by
a paragraph of its own (not the catch-all one) that names each of its packages, has
holders, and whose licences all have a stand-alone paragraph with a text; and
write_copyright.py refuses a SOURCES.tsv naming a package it knows no licence for.

usage: check_copyright.py COPYRIGHT SOURCES.TSV WRITE_COPYRIGHT.PY
"""

import os
import re
import subprocess
import sys
import tempfile

try:
    from debian import copyright as dep5
except ImportError:
    print("FAIL: python3-debian is missing (tools/install-deps.sh test installs it)")
    sys.exit(1)

faults = []


def fault(text):
    if len(faults) < 20:
        print("FAIL: " + text)
    faults.append(text)


def main():
    path, sources_tsv, writer = sys.argv[1:4]
    with open(path, encoding="utf-8") as f:
        try:
            parsed = dep5.Copyright(f, strict=True)
        except Exception as e:  # the parser's own errors name the line
            print(f"FAIL: {path} is not a valid DEP-5 copyright file: {e}")
            return 1
    licences = {}
    for para in parsed.all_license_paragraphs():
        licences[para.license.synopsis] = para.license.text
    catch_all = parsed.find_files_paragraph("no-such-file-anywhere")

    rows = {}
    with open(sources_tsv, encoding="utf-8") as f:
        next(f)
        for line in f:
            name, package = line.rstrip("\n").split("\t")[:2]
            rows.setdefault(name, set()).add(package)
    packages_seen = set()
    for name, packages in sorted(rows.items()):
        para = parsed.find_files_paragraph("res/" + name)
        if para is None or para is catch_all:
            fault(f"res/{name} (made from {', '.join(sorted(packages))}) has no paragraph of its own")
            continue
        comment = para.comment or ""
        for package in packages:
            if not re.search(r"(^|[\s,(])" + re.escape(package) + r"\b", comment):
                fault(f"the paragraph of res/{name} does not name its source package {package}")
        packages_seen |= packages
        if not (para.copyright or "").strip():
            fault(f"the paragraph of res/{name} names no copyright holders")
        for term in re.split(r"\s+(?:and|or)\s+", para.license.synopsis):
            if term not in licences and not para.license.text.strip():
                fault(f"res/{name}: the licence {term} has no stand-alone paragraph")
    for name, text in licences.items():
        if len(text.split()) < 20:
            fault(f"the licence paragraph {name} has no real text ({len(text.split())} words)")
    print(f"{path}: {len(list(parsed.all_files_paragraphs()))} files paragraphs, licences {sorted(licences)}, "
          f"{len(rows)} files of {len(packages_seen)} source packages covered")

    # A package the licence table does not know stops the writer with its name.
    with tempfile.TemporaryDirectory() as tmp:
        fixture = os.path.join(tmp, "SOURCES.tsv")
        with open(sources_tsv, encoding="utf-8") as src, open(fixture, "w", encoding="utf-8") as out:
            out.write(src.read())
            out.write("Extra.png\tsome-new-clipart\t/usr/share/some-new-clipart/a.svg\tCC-BY-4.0\n")
        run = subprocess.run([sys.executable, writer, fixture, os.path.join(tmp, "copyright")],
                             capture_output=True, text=True)
        if run.returncode == 0 or "some-new-clipart" not in run.stderr:
            fault(f"write_copyright.py accepted a package with no licence entry (status {run.returncode}, "
                  f"'{run.stderr.strip()}')")
        if os.path.exists(os.path.join(tmp, "copyright")):
            fault("write_copyright.py left a copyright file after refusing")
    if faults:
        print(f"{len(faults)} faults")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
