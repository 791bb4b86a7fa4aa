#!/usr/bin/env python3
"""The game is built with the layout header made from the content tool's tables:
the header the build used is the one the tables give now, byte for byte, and moving
one place in the tables moves it in the header.

    check_layout_header.py SOURCE_DIR BUILT_HEADER
"""

import copy
import os
import sys


def main():
    source, built = sys.argv[1], sys.argv[2]
    sys.path.insert(0, os.path.join(source, "tools"))
    import layout_header
    from content import tables as T

    failures = []
    with open(built, encoding="utf-8") as f:
        if f.read() != layout_header.header():
            failures.append(f"{built} is not what tools/content/tables.py gives: "
                            "it was edited by hand or the build did not write it again")

    moves = [
        ("OBJECT_PLACES", lambda t: t[7], 3, "{%sf, %sf}"),
        ("PIECE_HOMES", lambda t: t[26], 1, "{%sf, %sf}"),
        ("PANEL_SLOTS", lambda t: t, 2, "{%sf, %sf}"),
        ("LEVEL_SLOTS", lambda t: t, 0, "{%sf, %sf}"),
    ]
    before = layout_header.header()
    for name, rows, index, form in moves:
        saved = copy.deepcopy(getattr(T, name))
        places = rows(getattr(T, name))
        x, y = places[index]
        places[index] = (x + 20, y)
        after = layout_header.header()
        setattr(T, name, saved)
        old, new = form % (float(x), float(y)), form % (float(x + 20), float(y))
        gone = before.count(old) - after.count(old)
        came = after.count(new) - before.count(new)
        if before == after or gone != 1 or came != 1:
            failures.append(f"moving {name} place {index} by 20 units did not move exactly that place in the header")

    saved = T.MAP_NEXT_AT
    T.MAP_NEXT_AT = (saved[0], saved[1] + 20)
    if "kMapNextAt{%sf, %sf}" % (float(saved[0]), float(saved[1] + 20)) not in layout_header.header():
        failures.append("moving MAP_NEXT_AT did not move kMapNextAt")
    T.MAP_NEXT_AT = saved

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
