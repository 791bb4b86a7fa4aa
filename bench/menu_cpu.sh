#!/bin/bash
# CPU of the game's window sitting on the main menu: starts hidden-objects in a window
# under Xvfb (no sound card: SDL's dummy audio driver), waits until the menu has slid
# in, then reads the process's CPU time (user + system, /proc/PID/stat) over the next
# SECONDS seconds and prints it as a share of one core.
# Usage: bench/menu_cpu.sh [build dir] [seconds] [window WxH]   (defaults: build-bench, 10, 1024x768)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build-bench"}
seconds=${2:-10}
size=${3:-1024x768}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/measure.sh" <<'INNER'
set -eu
exe=$1 seconds=$2 size=$3 data=$4
SDL_AUDIODRIVER=dummy "$exe" --window "$size" --data-dir "$data" --ads off >/dev/null 2>&1 &
pid=$!
sleep 4  # splash, then the menu's slide-in
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
kill "$pid"
wait "$pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.1f %% of one core\n", 100 * t / hz / s}'
INNER
echo "window $size on the menu, $seconds s: $(xvfb-run -a -s "-screen 0 2560x1600x24" bash "$work/measure.sh" "$build/hidden-objects" "$seconds" "$size" "$work/data")"
