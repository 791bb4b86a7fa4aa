#!/usr/bin/env python3
"""Names the web build's files by their contents and writes the lists that load them.

Usage: tools/web_files.py DIST

DIST holds the program, the data packages (start, start-2x, start-CODE and
start-CODE-2x for each language's words, levelN, levelN-2x, each a .data and its .js)
and the page's files. Every file the page loads by a hashed address
(name?v=HASH) is listed in files.json with its size; index.html gets the hashed
addresses of its style and loader; sw.js is written from web/page/sw.js with the
version, which is a hash of every file's contents, so an unchanged rebuild has the same
version and any change gives a new one.
"""

import hashlib
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WORKER_TEMPLATE = os.path.join(HERE, "..", "web", "page", "sw.js")
ENTRY = ["./", "index.html", "files.json", "manifest.webmanifest", "icon-192.png", "icon-512.png"]
LEVEL_PACK = re.compile(r"^level(\d+)(-2x)?\.data$")
LANGUAGE_PACK = re.compile(r"^start-([a-z]{2})(-2x)?\.data$")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:16]


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: web_files.py DIST", file=sys.stderr)
        return 2
    dist = argv[1]

    def file_entry(name):
        path = os.path.join(dist, name)
        return {"name": name, "url": f"{name}?v={digest(path)}", "size": os.path.getsize(path)}

    def pack(stem):
        entry = file_entry(stem + ".data")
        entry["script"] = file_entry(stem + ".js")["url"]
        return entry

    names = sorted(os.listdir(dist))
    levels = {}
    languages = {}
    for name in names:
        m = LEVEL_PACK.match(name)
        if m:
            level = levels.setdefault(int(m.group(1)), {"level": int(m.group(1)), "packs": [], "sharpPacks": []})
            level["sharpPacks" if m.group(2) else "packs"].append(pack(name[: -len(".data")]))
        m = LANGUAGE_PACK.match(name)
        if m:
            words = languages.setdefault(m.group(1), {"packs": [], "sharpPacks": []})
            words["sharpPacks" if m.group(2) else "packs"].append(pack(name[: -len(".data")]))
    for required in ["hidden-objects.wasm", "hidden-objects.js", "start.data", "start.js", "index.html", "page.css",
                     "loader.js", "manifest.webmanifest", "icon-192.png", "icon-512.png"]:
        if required not in names:
            print(f"web_files.py: {required} is missing from {dist}", file=sys.stderr)
            return 1

    page = {name: file_entry(name)["url"] for name in ["page.css", "loader.js"]}
    index_path = os.path.join(dist, "index.html")
    with open(index_path, encoding="utf-8") as f:
        index = f.read()
    for name, url in page.items():
        index = re.sub(r'"%s(\?v=[0-9a-f]+)?"' % re.escape(name), f'"{url}"', index)
    with open(index_path, "w", encoding="utf-8") as f:
        f.write(index)

    listing = {
        "program": {"wasm": file_entry("hidden-objects.wasm"), "script": file_entry("hidden-objects.js")["url"]},
        "start": [pack("start")],
        "sharpStart": [pack("start-2x")] if "start-2x.data" in names else [],
        "levels": [levels[n] for n in sorted(levels)],
        # Each language's words but English's (the common files hold those).
        "languages": languages,
    }
    hashed = [*page.values(), listing["program"]["wasm"]["url"], listing["program"]["script"]]
    start_files = list(hashed)
    for p in listing["start"]:
        start_files += [p["url"], p["script"]]
    everything = list(start_files)
    for p in listing["sharpStart"]:
        everything += [p["url"], p["script"]]
    for part in listing["levels"] + [languages[code] for code in sorted(languages)]:
        for p in part["packs"] + part["sharpPacks"]:
            everything += [p["url"], p["script"]]

    with open(WORKER_TEMPLATE, encoding="utf-8") as f:
        worker = f.read()
    version = hashlib.sha256()
    for name in everything + [n for n in ENTRY if n not in ("./", "files.json")]:
        version.update(name.encode())
        version.update(digest(os.path.join(dist, name.split("?")[0])).encode())
    version.update(worker.encode())
    listing["version"] = version.hexdigest()[:16]
    with open(os.path.join(dist, "files.json"), "w", encoding="utf-8") as f:
        json.dump(listing, f, indent=1, sort_keys=True)
        f.write("\n")

    worker = (worker.replace("@VERSION@", listing["version"])
              .replace("@ENTRY@", json.dumps(ENTRY))
              .replace("@START@", json.dumps(start_files))
              .replace("@ALL@", json.dumps(everything)))
    with open(os.path.join(dist, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
