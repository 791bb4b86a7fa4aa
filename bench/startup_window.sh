#!/bin/bash
# Start-up of the game's window to its first presented frame, against a trivial SDL
# window (bench_trivial_window) on the same display. Under Xvfb (SDL's dummy audio
# driver), each program is launched RUNS times with bench_first_present preloaded: it
# lets the first SDL_RenderPresent finish, notes the wall clock and ends the process.
# The time is from just before the launch to that moment; the median is printed.
#  - first launch: the renderer answer's cache file removed before each run (as on a
#    machine the game has never run on);
#  - second launch: the cache file left from an earlier run.
# Each run has its own fresh data folder; XDG_CACHE_HOME points at a folder of the
# script's own, so the user's cache is not touched.
# Usage: bench/startup_window.sh [build dir] [runs] [window WxH]   (defaults: build-bench, 21, 1024x768)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build-bench"}
runs=${2:-21}
size=${3:-1024x768}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/measure.sh" <<'INNER'
set -eu
game=$1 trivial=$2 shim=$3 runs=$4 size=$5 work=$6
export SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$work/cache"
# median_ms FRESH PROGRAM ARGS...: the median launch-to-first-present time in ms;
# FRESH=1 removes the cache folder before each run.
median_ms() {
    local fresh=$1 times=() i t0 t1
    shift
    LD_PRELOAD="$shim" HO_FIRST_PRESENT_FILE="$work/present" "$@" >/dev/null 2>&1 || true  # warm the page cache, fill the answer's cache
    for ((i = 0; i < runs; i++)); do
        [ "$fresh" = 1 ] && rm -rf "$work/cache"
        rm -rf "$work/data" "$work/present"
        t0=$(date +%s%N)
        LD_PRELOAD="$shim" HO_FIRST_PRESENT_FILE="$work/present" "$@" >/dev/null 2>&1 || true
        t1=$(cat "$work/present" 2>/dev/null || echo "$t0")
        times+=($(((t1 - t0) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}
game_first=$(median_ms 1 "$game" --window "$size" --data-dir "$work/data" --ads off)
game_second=$(median_ms 0 "$game" --window "$size" --data-dir "$work/data" --ads off)
trivial_first=$(median_ms 1 "$trivial" --size "$size")
trivial_second=$(median_ms 0 "$trivial" --size "$size")
echo "first launch: game $game_first ms, trivial window $trivial_first ms"
echo "second launch: game $game_second ms, trivial window $trivial_second ms;" \
     "$(awk -v g="$game_second" -v t="$trivial_second" 'BEGIN {printf "%.2fx", g / t}') the trivial window"
INNER
echo "window $size, median of $runs:"
xvfb-run -a -s "-screen 0 2560x1600x24" bash "$work/measure.sh" "$build/hidden-objects" \
    "$build/bench/bench_trivial_window" "$build/bench/first_present/libbench_first_present.so" "$runs" "$size" "$work"
