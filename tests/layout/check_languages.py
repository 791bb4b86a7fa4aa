#!/usr/bin/env python3
"""The game's language table (app/language_table.h) and the content generator's
language list (tools/content/translations.py, English first) name the same codes in
the same order, so each language's pictures and voices land in the folder the game
searches for it.

    check_languages.py SOURCE_DIR
"""

import os
import re
import sys


def main():
    source = sys.argv[1]
    sys.path.insert(0, os.path.join(source, "tools"))
    from content import translations

    with open(os.path.join(source, "app", "language_table.h"), encoding="utf-8") as f:
        table = f.read()
    start = table.index("kLanguageTable")
    body = table[start:table.index("});", start)]
    game = re.findall(r'\{"([a-z]{2})",', body)
    generator = ["en"] + list(translations.LANGUAGES)
    if not game:
        print("app/language_table.h: no language rows found")
        return 1
    if game != generator:
        print(f"the game's languages {game} are not the generator's {generator}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
