#!/usr/bin/python3
"""Checks that every hidden object of the picture book has its name in the five
other languages, and every word drawn into a picture or spoken has all five.

    python3 tools/check_translations.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from content import languages, translations  # noqa: E402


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
    for f in faults:
        print(f)
    print(f"check_translations: {len(names)} names, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
