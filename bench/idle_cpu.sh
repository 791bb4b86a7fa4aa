#!/bin/bash
# Idle CPU of the game's window against a trivial SDL window (bench_trivial_window: the
# same renderer, cleared and presented 60 times a second). Under Xvfb (no sound card:
# SDL's dummy audio driver) it starts the window, lets the splash and the menu's
# slide-in pass, and reads the process's CPU time (user + system, /proc/PID/stat) over
# SECONDS seconds: on the menu, then in level 1 (reached by clicks: the menu's play
# button, the map's page, the level), then the trivial window.
# Usage: bench/idle_cpu.sh [build dir] [seconds] [window WxH]   (defaults: build-bench, 10, 1024x768)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build-bench"}
seconds=${2:-10}
size=${3:-1024x768}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/measure.sh" <<'INNER'
set -eu
game=$1 trivial=$2 seconds=$3 size=$4 data=$5
w=${size%x*} h=${size#*x}
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU share of one core of process $1 over the next $seconds seconds.
share() {
    local before after
    before=$(ticks "$1")
    sleep "$seconds"
    after=$(ticks "$1")
    awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.1f", 100 * t / hz / s}'
}
# A click at a point of the 1024 x 768 canvas (origin bottom left).
click() {
    local x y
    x=$(awk -v p="$1" -v w="$w" 'BEGIN {printf "%d", p * w / 1024}')
    y=$(awk -v p="$2" -v h="$h" 'BEGIN {printf "%d", (768 - p) * h / 768}')
    xdotool mousemove --window "$window" "$x" "$y" mousedown 1
    sleep 0.1
    xdotool mouseup 1
}
SDL_AUDIODRIVER=dummy "$game" --window "$size" --data-dir "$data" --ads off >/dev/null 2>&1 &
pid=$!
sleep 4  # splash, then the menu's slide-in
window=$(xdotool search --sync --pid "$pid" | head -1)
menu=$(share "$pid")
click 767 255  # play
sleep 2
click 512 384  # the page's picture
sleep 1
click 295 509.5  # level 1
sleep 4
level=$(share "$pid")
kill "$pid"
wait "$pid" 2>/dev/null || true
"$trivial" --size "$size" >/dev/null 2>&1 &
pid=$!
sleep 2
trivial=$(share "$pid")
kill "$pid"
wait "$pid" 2>/dev/null || true
awk -v m="$menu" -v l="$level" -v t="$trivial" 'BEGIN {
    printf "menu %.1f %%, level %.1f %%, trivial window %.1f %% of one core; menu %.1fx, level %.1fx the trivial window\n",
           m, l, t, (t > 0 ? m / t : 0), (t > 0 ? l / t : 0) }'
INNER
echo "window $size, $seconds s each: $(xvfb-run -a -s "-screen 0 2560x1600x24" bash "$work/measure.sh" "$build/hidden-objects" "$build/bench/bench_trivial_window" "$seconds" "$size" "$work/data")"
