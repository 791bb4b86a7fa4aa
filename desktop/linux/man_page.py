#!/usr/bin/env python3
"""Writes the manual page from a template and the game's own --help text, so the
options the page lists are always the ones the program takes.

usage: man_page.py HIDDEN_OBJECTS TEMPLATE OUT VERSION DATE
"""
import re
import subprocess
import sys


def roff(text):
    # Backslashes first, then the characters roff reads as commands or hyphens.
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text)


def option_words(usage):
    """'--seed N' -> bold option, italic argument."""
    name, _, arg = usage.partition(" ")
    out = "\\fB" + roff(name) + "\\fR"
    if arg:
        out += " \\fI" + roff(arg) + "\\fR"
    return out


def parse_help(text):
    lines = text.splitlines()
    usage = []
    i = 0
    while i < len(lines) and lines[i].strip():
        usage.append(lines[i].strip())
        i += 1
    synopsis = " ".join(usage)
    synopsis = re.sub(r"^usage:\s*\S+\s*", "", synopsis)
    options = []
    for line in lines[i:]:
        m = re.match(r"^  (-\S+(?: [^ ]+)?)\s{2,}(.*)$", line)
        if m:
            options.append([m.group(1), m.group(2).strip()])
        elif line.strip() and options:
            options[-1][1] += " " + line.strip()
    if not synopsis or not options:
        raise SystemExit("man_page.py: the --help text has no usage line or no options")
    return synopsis, options


def main():
    exe, template, out, version, date = sys.argv[1:6]
    help_text = subprocess.run([exe, "--help"], check=True, capture_output=True, text=True).stdout
    synopsis, options = parse_help(help_text)
    synopsis_roff = re.sub(r"\[([^\]]+)\]", lambda m: "[" + option_words(m.group(1)) + "]", synopsis)
    options_roff = "\n".join(".TP\n" + option_words(usage) + "\n" + roff(text) for usage, text in options)
    with open(template, encoding="utf-8") as f:
        page = f.read()
    page = (page.replace("@SYNOPSIS@", synopsis_roff).replace("@OPTIONS@", options_roff)
            .replace("@VERSION@", version).replace("@DATE@", date))
    with open(out, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
