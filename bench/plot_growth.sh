#!/bin/sh
# Runs the growth benchmarks (10 to 10,000 animated sprites: one frame's update, and
# the software draw at 1024x768) and plots the median time per sprite against the
# count into bench/growth.png, with the numbers in bench/growth.dat.
# Usage: bench/plot_growth.sh [build dir]   (default: build-bench)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build-bench"}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
flags="--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_out_format=json"
"$build/bench/bench_engine_update" $flags --benchmark_out="$out/update.json" >/dev/null
"$build/bench/bench_software_draw" $flags --benchmark_filter=AnimatedSprites --benchmark_out="$out/draw.json" >/dev/null
python3 - "$out/update.json" "$out/draw.json" "$here/growth.dat" <<'PY'
import json, sys
def medians(path):
    rows = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        count = int(b["run_name"].split("/")[1])
        unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
        rows[count] = b["real_time"] * unit  # microseconds
    return rows
update, draw = medians(sys.argv[1]), medians(sys.argv[2])
fixed = draw.get(0, 0.0)  # the empty frame: clear and hand-over, paid once a frame
with open(sys.argv[3], "w") as f:
    f.write("# sprites  update_us  draw_us  update_ns_per_sprite  draw_ns_per_sprite(empty frame %.1f us taken off)\n" % fixed)
    for n in sorted(k for k in update if k > 0):
        f.write("%d %.3f %.3f %.2f %.2f\n" % (n, update[n], draw[n], update[n] / n * 1e3, (draw[n] - fixed) / n * 1e3))
PY
gnuplot <<GP
set terminal pngcairo size 800,500 noenhanced
set output "$here/growth.png"
set title "Cost per sprite, animated sprites (median of 5)"
set logscale x
set xlabel "sprites"
set ylabel "draw: ns per sprite"
set y2label "update: ns per sprite"
set yrange [0:*]
set y2range [0:*]
set ytics nomirror
set y2tics
set key top right
set grid
plot "$here/growth.dat" using 1:4 axes x1y2 with linespoints title "update (director tick), right axis", \
     "$here/growth.dat" using 1:5 with linespoints title "software draw 1024x768 minus the empty frame, left axis"
GP
cat "$here/growth.dat"
