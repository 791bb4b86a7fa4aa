#!/bin/bash
# Start-up and peak memory of the real executable, headless.
#  - start-up: wall time from fork/exec of `hidden-objects --headless` to its exit after
#    the script's first frame (bench/scripts/first_frame.txt), and with that frame drawn
#    in software and written as PNG (first_frame_shot.txt); the median of N runs. Exit
#    is included, so this is an upper bound of start-up to the first frame.
#  - peak memory: the maximum resident set size (/usr/bin/time -v) of a run through the
#    whole loop, menu -> map -> level 1 -> its puzzle -> map -> menu -> quit.
# Usage: bench/startup.sh [build dir] [runs]   (defaults: build-bench, 21)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build-bench"}
runs=${2:-21}
exe="$build/hidden-objects"
loop="$here/../tests/scripts/whole_loop.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median_ms() {  # script -> median wall ms over $runs runs
    local script=$1 times=()
    "$exe" --headless --script "$script" --data-dir "$work/data" --shots "$work" >/dev/null  # warm the page cache
    for ((i = 0; i < runs; i++)); do
        rm -rf "$work/data"
        local t0 t1
        t0=$(date +%s%N)
        "$exe" --headless --script "$script" --data-dir "$work/data" --shots "$work" >/dev/null
        t1=$(date +%s%N)
        times+=($(((t1 - t0) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

echo "start-up to first frame (ticked):      $(median_ms "$here/scripts/first_frame.txt") ms (median of $runs)"
echo "start-up to first frame drawn + PNG:   $(median_ms "$here/scripts/first_frame_shot.txt") ms (median of $runs)"
rm -rf "$work/data"
/usr/bin/time -v "$exe" --headless --script "$loop" --data-dir "$work/data" --shots "$work" >"$work/trace" 2>"$work/time"
echo "whole loop: $(grep -c . "$work/trace") trace lines, last: $(tail -1 "$work/trace")"
echo "peak memory of the whole loop:         $(awk -F: '/Maximum resident/ {printf "%.1f", $2/1024}' "$work/time") MB"
