#!/usr/bin/python3
"""Checks that every hidden object of the picture book has its name in the five
other languages, every word drawn into a picture or spoken has all five, and the
voices will say every name as a native speaker would: no espeak-ng voice switches to
English inside a name, and every Italian name spelt unlike Italian has a spoken form
or has been heard right.

    python3 tools/check_translations.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from content import languages, translations  # noqa: E402

# Italian names spelt unlike Italian (j, k, w, x, y, a word ending in a consonant)
# that the Italian voice was heard to say right as they are written.
ITALIAN_READ_RIGHT = {"l'ananas", "l'autobus", "il camion", "il camion dei pompieri", "il camion ribaltabile",
                      "il mais", "il robot", "lo xilofono", "lo scuolabus", "l'hot dog", "la tavola da surf"}
ITALIAN_LITTLE_WORDS = {"il", "in", "del", "dei", "per", "con", "un", "nel", "l", "d"}


def spelt_unlike_italian(name):
    import re
    words = [w for w in re.split(r"[ '\-]", name.lower()) if w and w not in ITALIAN_LITTLE_WORDS]
    return any(re.search(r"[jkwxy]", w) or re.search(r"[^aeiouàèéìòóù]$", w) for w in words)


def switches_language(lang, said):
    """The language espeak-ng moves to inside the line (its phonemes mark a switch as
    "(en)"), or None."""
    import re
    import subprocess
    out = subprocess.run(["espeak-ng", "-q", "-x", "-v", languages.ESPEAK_VOICES[lang], said],
                         capture_output=True, text=True, check=True).stdout
    found = re.search(r"\(([a-z]{2,3})\)", out)
    return found.group(1) if found else None


def spoken_faults():
    from concurrent.futures import ThreadPoolExecutor
    faults = []
    for lang, said in translations.SAID.items():
        column = {row[translations.LANGUAGES.index(lang)] for row in translations.NAMES.values()}
        for written in said:
            if written not in column:
                faults.append(f"SAID[\"{lang}\"][\"{written}\"]: no such {lang} name in translations.NAMES")
    lines = [(lang, english, translations.said_in(english, lang))
             for lang in languages.ESPEAK_VOICES for english in translations.NAMES]
    lines += [(lang, clip, row[translations.LANGUAGES.index(lang)])
              for lang in languages.ESPEAK_VOICES for clip, (_, row) in translations.SPOKEN.items()]
    with ThreadPoolExecutor(4) as pool:
        for (lang, english, said), other in zip(lines, pool.map(lambda l: switches_language(l[0], l[2]), lines)):
            if other:
                faults.append(f"{lang} \"{said}\" ({english}): the voice reads it as {other}; "
                              f"give it a spoken form in translations.SAID")
    for english in translations.NAMES:
        written = translations.name_in(english, "it")
        if spelt_unlike_italian(written) and written not in translations.SAID["it"] and \
                written not in ITALIAN_READ_RIGHT:
            faults.append(f"it \"{written}\" ({english}): spelt unlike Italian; give it a spoken form in "
                          f"translations.SAID (or, heard right, add it to ITALIAN_READ_RIGHT)")
    return faults


def main():
    faults = []
    names = [n for level in languages.hidden_names().values() for n in level]
    for name in translations.missing_names(names):
        faults.append(f"no translations for the hidden object \"{name}\" (add a row to translations.NAMES)")
    from content.themes import THEMES
    for theme in sorted({t["name"] for t in THEMES.values()} - set(translations.THEMES)):
        faults.append(f"no translations for the theme \"{theme}\" (add a row to translations.THEMES)")
    for table in ("NAMES", "WORDS", "THEMES"):
        for english, row in getattr(translations, table).items():
            if len(row) != len(translations.LANGUAGES) or not all(row):
                faults.append(f"{table}[\"{english}\"]: expected {len(translations.LANGUAGES)} words, got {row}")
    for clip, (english, row) in translations.SPOKEN.items():
        if len(row) != len(translations.LANGUAGES) or not all(row):
            faults.append(f"SPOKEN[\"{clip}\"]: expected {len(translations.LANGUAGES)} lines, got {row}")
    for lang in languages.LANGS:
        if lang not in translations.TITLE:
            faults.append(f"TITLE: no title for {lang}")
    faults += spoken_faults()
    for f in faults:
        print(f)
    print(f"check_translations: {len(names)} names, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
