#!/usr/bin/env bash
# Starts the game in a real window under Xvfb, clicks into it, screenshots the window
# and checks that the picture is not blank; then closes it and expects status 0.
# usage: window_test.sh HIDDEN_OBJECTS WINDOW_PROBE ASSETS_ROOT
set -uo pipefail
. "$(dirname "$0")/window_common.sh"

exe=$1
probe=$2
assets=$3

run_inside_xvfb "$0" "$@"

start_scratch

# Without generated content the game draws placeholders, which still is not blank.
if [ ! -d "$assets/res" ]; then
  mkdir -p "$work/assets/res"
  assets="$work/assets"
fi

# No adverts: the menu, not a full-window advert, is what the screenshot shows.
SDL_AUDIODRIVER=dummy "$exe" --assets "$assets" --data-dir "$work/data" --window 800x600 --ads off \
  >"$work/game.log" 2>&1 &
game=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name "Peek & Find!" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared within 20 s"

# The window belongs to its menu entry: its class is the application id (the entry's
# StartupWMClass), and it carries the entry's icon.
props=$(xprop -id "$window" WM_CLASS _NET_WM_ICON 2>/dev/null | cut -c1-200)
grep -q '^WM_CLASS(STRING) = .*"org.hiddenobjects.hiddenobjects"' <<<"$props" ||
  fail "the window's class is not the application id: $(grep WM_CLASS <<<"$props")"
grep -q '^_NET_WM_ICON(CARDINAL) = ' <<<"$props" || fail "the window has no icon (_NET_WM_ICON)"

shows_something() {
  for _ in $(seq 1 50); do
    kill -0 "$game" 2>/dev/null || fail "the game exited early"
    if import -window "$window" "$work/shot.png" 2>/dev/null && "$probe" "$work/shot.png"; then return 0; fi
    sleep 0.2
  done
  return 1
}

shows_something || fail "the window stayed blank"
xdotool mousemove --window "$window" 400 300 click 1 || fail "xdotool could not click"
shows_something || fail "the window was blank after the click"

# SDL turns SIGTERM into a quit request, as closing the window does.
kill -TERM "$game"
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "the game exited with status $status after closing"
# Without --seed a window launch is not seeded with 1 (the same praises and gate code
# every launch).
seed=$(sed -n 's/.*random seed \([0-9]*\) .*/\1/p' "$work/game.log" | head -n 1)
[ -n "$seed" ] || fail "the game did not log its random seed"
[ "$seed" != 1 ] || fail "the window launch was seeded with 1"
echo "PASS: the window (class and icon those of its menu entry) showed the game, took a click and closed with status 0"
