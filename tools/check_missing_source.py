#!/usr/bin/python3
"""Runs the generator against missing sources and checks that it stops with a
message naming the package to install, exits with status 2, and leaves an
existing res/ exactly as it was, with no temporary folder behind.

    python3 tools/check_missing_source.py
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "generate_content.py")
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def run_case(title, stamp_root, faults, variable="CONTENT_STAMP_ROOT",
             package="tuxpaint-stamps-default"):
    with tempfile.TemporaryDirectory() as top:
        out = os.path.join(top, "res")
        os.makedirs(out)
        with open(os.path.join(out, "old.txt"), "w") as f:
            f.write("the previous set\n")
        if stamp_root == "partial":
            stamp_root = os.path.join(top, "stamps")
            os.makedirs(os.path.join(stamp_root, "animals"))   # passes the first look, lacks every stamp
        env = dict(os.environ, **{variable: stamp_root})
        r = subprocess.run([PYTHON, GENERATOR, "--out", out, "--jobs", "2"], env=env,
                           capture_output=True, text=True, timeout=300)
        if r.returncode != 2:
            faults.append(f"{title}: exit status {r.returncode}, expected 2\n{r.stderr}")
        if package not in r.stderr:
            faults.append(f"{title}: message does not name the package: {r.stderr!r}")
        if sorted(os.listdir(out)) != ["old.txt"]:
            faults.append(f"{title}: res/ was changed: {sorted(os.listdir(out))[:5]}")
        left = [n for n in os.listdir(top) if n.startswith(".res-")]
        if left:
            faults.append(f"{title}: temporary folder left behind: {left}")


def main():
    faults = []
    run_case("stamp folder absent", "/nonexistent/stamps", faults)
    run_case("stamp files absent", "partial", faults)
    run_case("clipart folder absent", "/nonexistent/svg", faults, "CONTENT_CLIPART_ROOT", "openclipart-svg")
    for f in faults:
        print(f)
    print(f"check_missing_source: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
