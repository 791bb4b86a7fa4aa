#!/usr/bin/python3
"""Writes the data package's machine-readable copyright file (DEP-5) from
res/SOURCES.tsv: a paragraph for the files made from each set of source packages,
with their holders and licences, and every licence's text.

    python3 tools/write_copyright.py build/res/SOURCES.tsv OUT

A package of SOURCES.tsv with no licence entry, or a source package whose copyright
file no longer says what is read from it, stops it with a message (exit status 2).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from content import licences  # noqa: E402


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    sources_tsv, out = sys.argv[1:]
    try:
        holders, text = licences.project_licence(os.path.join(ROOT, "LICENSE"))
        content = licences.copyright_file(sources_tsv, holders, text)
    except (licences.LicenceError, OSError) as e:
        print(f"write_copyright: {e}", file=sys.stderr)
        return 2
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(content)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
